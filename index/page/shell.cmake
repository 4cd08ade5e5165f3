# Assembles the index page's shell from index.html, index.css and the ES
# modules beside it: the modules bundled into one script, script and style
# inlined and pinned by their hashes in the Content-Security-Policy.
#
#   cmake -DSRC_DIR=index/page -DOUT_HTML=build/index/page/index.html \
#         -DOUT_CC=build/generated/index/page/index_shell.cc -P index/page/shell.cmake
#
# OUT_HTML is the shell with its data marker still in; OUT_CC defines the two
# halves around the marker for pkt2html-index (index_shell.h). Needs only CMake.
cmake_minimum_required(VERSION 3.22)

foreach(var SRC_DIR OUT_HTML OUT_CC)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "shell.cmake: pass -D${var}=...")
  endif()
endforeach()

# Each module after the ones it imports.
set(modules ids data format groups search vlist ladder viewer main)
set(marker "<!--index-data-->")

# A source goes into the page as it is: printable ASCII, tab and newline
# only, so that the bytes hashed here are the bytes the browser hashes.
function(read_source file out)
  file(READ "${file}" hex HEX)
  string(REGEX REPLACE "(..)" " \\1" spaced "${hex}")
  string(REGEX MATCH " (0[0-8b-f]|1[0-9a-f]|7f|[89a-f][0-9a-f])" bad "${spaced}")
  if(bad)
    string(FIND "${spaced}" "${bad}" at)
    math(EXPR at "${at} / 3")
    message(FATAL_ERROR "${file}: byte ${at} (0x${CMAKE_MATCH_1}) is not printable ASCII; use an escape")
  endif()
  file(READ "${file}" text)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Text a block may not hold: what the HTML parser would take as the end of
# the block, and the shell's placeholders, which are replaced wherever
# they stand.
function(refuse file text)
  string(TOLOWER "${text}" lower)
  foreach(bad IN LISTS ARGN)
    string(FIND "${lower}" "${bad}" at)
    if(at GREATER_EQUAL 0)
      message(FATAL_ERROR "${file}: byte ${at} starts \"${bad}\", which may not stand in the page's <script> or <style>")
    endif()
  endforeach()
endfunction()

# A SHA-256 digest (64 hex digits) in base64, as a CSP source names it:
# three hex digits are twelve bits, two base64 digits; the last hex digit
# is padded to six bits, and one '=' makes 44 characters.
function(digest_base64 hex out)
  set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
  set(b64 "")
  foreach(at RANGE 0 60 3)
    string(SUBSTRING "${hex}" ${at} 3 three)
    math(EXPR bits "0x${three}")
    math(EXPR hi "${bits} >> 6")
    math(EXPR lo "${bits} & 63")
    string(SUBSTRING "${alphabet}" ${hi} 1 c1)
    string(SUBSTRING "${alphabet}" ${lo} 1 c2)
    string(APPEND b64 "${c1}${c2}")
  endforeach()
  string(SUBSTRING "${hex}" 63 1 last)
  math(EXPR bits "0x${last} << 2")
  string(SUBSTRING "${alphabet}" ${bits} 1 c)
  set(${out} "sha256-${b64}${c}=" PARENT_SCOPE)
endfunction()

# The bundle: each module a function run once in order, its exports the
# object it returns. A module imports and exports only in these forms, a
# line each: import { a, b } from "./name.js"; export function f(...);
# export const c = ...;
set(bundle "\"use strict\";\n(function () {\n")
set(seen "")
foreach(name IN LISTS modules)
  set(file "${SRC_DIR}/${name}.js")
  read_source("${file}" src)
  refuse("${file}" "${src}" "</script" "<!--" "@script" "@style")
  set(src "\n${src}")
  # Matched without their semicolons, which would split the list.
  string(REGEX MATCHALL "\nimport { [A-Za-z0-9_, ]+ } from \"\\./[a-z_]+\\.js\"" imports "${src}")
  foreach(line IN LISTS imports)
    string(REGEX MATCH "{ ([A-Za-z0-9_, ]+) } from \"\\./([a-z_]+)" _ "${line}")
    set(from "${CMAKE_MATCH_2}")
    if(NOT from IN_LIST seen)
      message(FATAL_ERROR "${file}: imports ${from}.js, which is not bundled before it (modules in shell.cmake)")
    endif()
    string(REPLACE "," ";" wanted "${CMAKE_MATCH_1}")
    set(vars "")
    foreach(w IN LISTS wanted)
      string(STRIP "${w}" w)
      if(NOT w IN_LIST exports_${from})
        message(FATAL_ERROR "${file}: ${from}.js exports no ${w}")
      endif()
      list(APPEND vars "${w} = m_${from}.${w}")
    endforeach()
    list(JOIN vars ", " vars)
    string(REPLACE "${line};" "\nvar ${vars};" src "${src}")
  endforeach()
  string(REGEX MATCHALL "\nexport (function|const) [A-Za-z_][A-Za-z0-9_]*" found "${src}")
  set(exports "")
  set(ret "")
  foreach(line IN LISTS found)
    string(REGEX REPLACE ".* " "" e "${line}")
    list(APPEND exports "${e}")
    list(APPEND ret "${e}: ${e}")
  endforeach()
  string(REGEX REPLACE "\nexport (function|const) " "\n\\1 " src "${src}")
  string(REGEX MATCH "\n(import|export)[^\n]*" bad "${src}")
  if(bad)
    string(STRIP "${bad}" bad)
    message(FATAL_ERROR "${file}: \"${bad}\": import as import { a, b } from \"./module.js\"; export only function and const declarations")
  endif()
  set(exports_${name} "${exports}")
  list(APPEND seen "${name}")
  list(JOIN ret ", " ret)
  string(APPEND bundle "// ---- ${name}.js\nvar m_${name} = (function () {${src}return { ${ret} };\n})();\n")
endforeach()
string(APPEND bundle "})();\n")

# Stops at the first of `found` that is not in the list named `known`,
# with the message `format`, where NAME stands for it.
function(refuse_unknown found known format)
  list(REMOVE_ITEM found ${${known}})
  if(found)
    list(GET found 0 name)
    string(REPLACE "NAME" "${name}" text "${format}")
    message(FATAL_ERROR "${text}")
  endif()
endfunction()

# Every module is in the bundle.
file(GLOB found RELATIVE "${SRC_DIR}" "${SRC_DIR}/*.js")
list(TRANSFORM found REPLACE "\\.js$" "")
refuse_unknown("${found}" modules "${SRC_DIR}/NAME.js: not bundled; add it to modules in shell.cmake")

read_source("${SRC_DIR}/index.css" css)
refuse("${SRC_DIR}/index.css" "${css}" "</style" "@script" "@style")
read_source("${SRC_DIR}/index.html" html)

# The markup's ids are those ids.js names, and each of those is in the markup.
file(STRINGS "${SRC_DIR}/ids.js" id_lines REGEX "^  [a-zA-Z]+: \"[a-zA-Z-]+\",?$")
set(ids "")
foreach(l IN LISTS id_lines)
  string(REGEX REPLACE "^  [a-zA-Z]+: \"([a-zA-Z-]+)\",?$" "\\1" id "${l}")
  list(APPEND ids "${id}")
  string(FIND "${html}" " id=\"${id}\"" at)
  if(at LESS 0)
    message(FATAL_ERROR "${SRC_DIR}/index.html: no element with id \"${id}\" (ids.js names it)")
  endif()
endforeach()
string(REGEX MATCHALL " id=\"[^\"]*\"" found "${html}")
list(TRANSFORM found REPLACE "^ id=\"(.*)\"$" "\\1")
refuse_unknown("${found}" ids "${SRC_DIR}/index.html: id \"NAME\" is not in ids.js")

string(SHA256 h "${bundle}")
digest_base64("${h}" script_hash)
string(SHA256 h "${css}")
digest_base64("${h}" style_hash)
foreach(name SCRIPT_HASH STYLE_HASH SCRIPT STYLE)
  string(FIND "${html}" "@${name}@" at)
  if(at LESS 0)
    message(FATAL_ERROR "${SRC_DIR}/index.html: no @${name}@")
  endif()
endforeach()
# Neither block holds a placeholder (refused above), so each is replaced
# only where the markup has it.
string(REPLACE "@SCRIPT_HASH@" "${script_hash}" html "${html}")
string(REPLACE "@STYLE_HASH@" "${style_hash}" html "${html}")
string(REPLACE "@SCRIPT@" "${bundle}" html "${html}")
string(REPLACE "@STYLE@" "${css}" html "${html}")

# The data goes where the marker is, once.
string(FIND "${html}" "${marker}" at)
string(FIND "${html}" "${marker}" again REVERSE)
if(at LESS 0 OR NOT at EQUAL again)
  message(FATAL_ERROR "${SRC_DIR}/index.html: wants the marker ${marker} exactly once")
endif()
string(SUBSTRING "${html}" 0 ${at} head)
string(LENGTH "${marker}" n)
math(EXPR at "${at} + ${n}")
string(SUBSTRING "${html}" ${at} -1 tail)

# Byte arrays rather than string literals: the halves are longer than the
# string literals a compiler must accept (-Woverlength-strings).
function(byte_array text out)
  string(HEX "${text}" hex)
  string(REGEX REPLACE "(..)" "0x\\1," hex "${hex}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n  " hex "${hex}")
  set(${out} "${hex}" PARENT_SCOPE)
endfunction()
byte_array("${head}" head_bytes)
byte_array("${tail}" tail_bytes)
set(cc "// Generated by index/page/shell.cmake from index/page/: the index page's
// shell in two halves around its data (index_shell.h).
#include \"index/page/index_shell.h\"

namespace pkt2html {
namespace {
constexpr char kHead[] = {
  ${head_bytes}};
constexpr char kTail[] = {
  ${tail_bytes}};
}  // namespace

const std::string_view kIndexShellHead(kHead, sizeof kHead);
const std::string_view kIndexShellTail(kTail, sizeof kTail);

}  // namespace pkt2html
")

# Written beside, then renamed: a reader never sees half of either.
foreach(pair "OUT_HTML;html" "OUT_CC;cc")
  list(GET pair 0 out)
  list(GET pair 1 var)
  get_filename_component(dir "${${out}}" DIRECTORY)
  file(MAKE_DIRECTORY "${dir}")
  file(WRITE "${${out}}.tmp" "${${var}}")
  file(RENAME "${${out}}.tmp" "${${out}}")
endforeach()
