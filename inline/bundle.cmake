# The ES-module bundler: a folder of modules as one classic script, in the
# order its driver lists them, each import checked against what its module
# exports.

# The handler of one import or export line (rewrite_matches), in
# bundle_module's scope: an import becomes its variables, an export's name
# goes into names; any other form stops the build.
macro(bundle_line)
  if(match MATCHES "^\nimport { ([A-Za-z0-9_$, ]+) } from \"\\./([a-z0-9_]+)\\.js\";$")
    set(from "${CMAKE_MATCH_2}")
    string(REPLACE "," ";" wanted "${CMAKE_MATCH_1}")
    if(NOT from IN_LIST done)
      message(FATAL_ERROR "${file}: imports ${from}.js, which does not come before it in the bundle (${order_var} in ${driver})")
    endif()
    set(decl "")
    foreach(w IN LISTS wanted)
      string(STRIP "${w}" w)
      if(NOT w IN_LIST exports_${from})
        message(FATAL_ERROR "${file}: imports ${w} from ${from}.js, which does not export it")
      endif()
      if(NOT decl STREQUAL "")
        string(APPEND decl ", ")
      endif()
      string(APPEND decl "${w} = module_${from}.${w}")
    endforeach()
    set(replacement "\nvar ${decl};")
  elseif(match MATCHES "^\nexport (function|const) ([A-Za-z_$][A-Za-z0-9_$]*)[ (]")
    list(APPEND names "${CMAKE_MATCH_2}")
    set(replacement "${match}")
  else()
    string(STRIP "${match}" match)
    message(FATAL_ERROR "${file}: \"${match}\": the bundle takes only import { names } from \"./module.js\"; export function and export const")
  endif()
endmacro()

# One module as the bundle holds it: a function run once, whose exports
# are the properties of the object it returns, kept as module_NAME. The
# module may use only these forms, each a line of its own:
#   import { a, b } from "./other.js";   (other: a module earlier in the order)
#   export function name(...)
#   export const name = ...;            (one name a line)
# An import becomes "var a = module_other.a, b = module_other.b;" and an
# export loses its keyword. The exports of each module bundled so far are
# in exports_NAME (in the caller's scope), and are checked against every
# import of them; the caller's folder, order_var and driver name them in
# the messages.
function(bundle_module dir name done out)
  set(file "${dir}/${name}.js")
  read_block("${file}" src)
  refuse_in_script("${file}" "${src}")
  # Each import or export line in turn, the text around them as it is.
  set(src "\n${src}")
  set(names "")
  rewrite_matches(src "\n(import|export)[^\n]*" bundle_line names)
  string(REGEX REPLACE "\nexport (function|const) " "\n\\1 " src "${src}")
  string(SUBSTRING "${src}" 1 -1 src)
  if(NOT names STREQUAL "")
    set(ret "")
    foreach(n IN LISTS names)
      if(NOT ret STREQUAL "")
        string(APPEND ret ", ")
      endif()
      string(APPEND ret "${n}: ${n}")
    endforeach()
    set(text "// ---- ${folder}/${name}.js\nvar module_${name} = (function () {\n${src}return { ${ret} };\n})();\n")
  else()
    set(text "// ---- ${folder}/${name}.js\n(function () {\n${src}})();\n")
  endif()
  set(exports_${name} "${names}" PARENT_SCOPE)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The script of a page: every module of dir, in the order of the list
# named order_var, which the driver's file `driver` sets, in one function
# run at load. A module whose data the page gets in place of the file it
# reads in node is made by the driver: its text in generated_module_NAME,
# its exports in generated_module_NAME_exports. Each module is headed by a
# comment naming it as FOLDER/NAME.js, FOLDER being dir's last part.
function(bundle_script dir order_var driver out)
  file(GLOB found RELATIVE "${dir}" "${dir}/*.js")
  foreach(f IN LISTS found)
    string(REGEX REPLACE "\\.js$" "" f "${f}")
    if(NOT f IN_LIST ${order_var})
      message(FATAL_ERROR "${dir}/${f}.js: not bundled; add it to ${order_var} in ${driver}")
    endif()
  endforeach()
  get_filename_component(folder "${dir}" NAME)
  set(done "")
  set(js "\"use strict\";\n(function () {\n")
  foreach(name IN LISTS ${order_var})
    if(NOT EXISTS "${dir}/${name}.js")
      message(FATAL_ERROR "${dir}/${name}.js: no such module (${order_var} in ${driver} names it)")
    endif()
    if(DEFINED generated_module_${name})
      set(text "${generated_module_${name}}")
      set(exports_${name} ${generated_module_${name}_exports})
    else()
      bundle_module("${dir}" ${name} "${done}" text)
    endif()
    string(APPEND js "${text}")
    list(APPEND done ${name})
  endforeach()
  string(APPEND js "})();\n")
  set(${out} "${js}" PARENT_SCOPE)
endfunction()
