# A page's script made smaller, when the build names a minifier.

# The bundled script in var minified by terser (Debian's package), when the
# build names it in JS_MINIFIER: compressed, its local names shortened,
# written as ASCII. What comes out is checked as every module is, since it
# is what the page gets; the page's hash is taken over it. Without
# JS_MINIFIER the script goes in as bundled: the same page, larger. The
# minifier's input and output are files scratch.script.js and
# scratch.script.min.js while it runs.
function(minify_script var scratch)
  if(NOT JS_MINIFIER)
    return()
  endif()
  # Debian's terser is a node script whose modules lie beside its package
  # (/usr/share/nodejs/terser/bin/terser), where a node of another build
  # does not look: it is told.
  get_filename_component(modules "${JS_MINIFIER}" REALPATH)
  foreach(up bin package modules)
    get_filename_component(modules "${modules}" DIRECTORY)
  endforeach()
  set(in "${scratch}.script.js")
  set(min "${scratch}.script.min.js")
  file(WRITE "${in}" "${${var}}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env "NODE_PATH=${modules}"
            "${JS_MINIFIER}" "${in}" --compress --mangle --format ascii_only=true -o "${min}"
    RESULT_VARIABLE status ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${JS_MINIFIER} on the page script: ${status}: ${err}")
  endif()
  read_block("${min}" text)
  refuse_in_script("${JS_MINIFIER}'s page script" "${text}")
  file(REMOVE "${in}" "${min}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()
