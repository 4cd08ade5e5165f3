# The inlining steps, for a page's build driver to include at once: each
# after the steps it uses.
foreach(step text csp blocks bundle minify)
  include("${CMAKE_CURRENT_LIST_DIR}/${step}.cmake")
endforeach()
