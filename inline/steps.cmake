# The inlining steps, for a page's build driver to include at once: each
# after the steps it uses.
foreach(step text csp blocks bundle minify)
  include("${CMAKE_CURRENT_LIST_DIR}/${step}.cmake")
endforeach()

# require_definitions(DRIVER VAR...): stops the driver, naming it, when the
# command line left out one of the -D definitions it needs.
function(require_definitions driver)
  foreach(var ${ARGN})
    if(NOT DEFINED ${var})
      message(FATAL_ERROR "${driver}: pass -D${var}=...")
    endif()
  endforeach()
endfunction()
