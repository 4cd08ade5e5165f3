# Build rules of the index page: shell.cmake assembles index/page/ into the
# shell (index.html, kept in the build tree for the tests; its script
# minified as the packet page's is) and a C++ source holding it, the
# library pkt2html_index_shell that pkt2html-index links.
file(GLOB PKT2HTML_INDEX_PAGE_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/index/page/*.js ${PROJECT_SOURCE_DIR}/index/page/*.css
  ${PROJECT_SOURCE_DIR}/index/page/*.html)
set(PKT2HTML_INDEX_SHELL ${PROJECT_BINARY_DIR}/index/page/index.html)
set(PKT2HTML_INDEX_SHELL_CC ${PROJECT_BINARY_DIR}/generated/index/page/index_shell.cc)
add_custom_command(
  OUTPUT ${PKT2HTML_INDEX_SHELL} ${PKT2HTML_INDEX_SHELL_CC}
  COMMAND ${CMAKE_COMMAND} -DSRC_DIR=${PROJECT_SOURCE_DIR}/index/page
          -DOUT_HTML=${PKT2HTML_INDEX_SHELL} -DOUT_CC=${PKT2HTML_INDEX_SHELL_CC}
          -DJS_MINIFIER=${PKT2HTML_JS_MINIFIER}
          -P ${PROJECT_SOURCE_DIR}/index/page/shell.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/index/page/shell.cmake ${PKT2HTML_INDEX_PAGE_SOURCES} ${PKT2HTML_INLINE_STEPS}
  COMMENT "Assembling the index page's shell"
  VERBATIM)
add_custom_target(index_page_shell ALL DEPENDS ${PKT2HTML_INDEX_SHELL} ${PKT2HTML_INDEX_SHELL_CC})
add_library(pkt2html_index_shell STATIC ${PKT2HTML_INDEX_SHELL_CC})
add_dependencies(pkt2html_index_shell index_page_shell)
target_include_directories(pkt2html_index_shell PUBLIC ${PROJECT_SOURCE_DIR})
