# Assembles the installed stylesheet from its sources: pdml2html.xsl with
# page.css and page.js inlined, and the Content-Security-Policy hashes of
# exactly those two blocks written in. Refuses, with a message naming the
# file, anything that would break the page once inlined.
#
#   cmake -DSRC_DIR=stylesheet -DOUT=build/stylesheet/pdml2html.xsl -P stylesheet/assemble.cmake
#
# Needs only CMake, so the by-hand build needs nothing else.
cmake_minimum_required(VERSION 3.22)

foreach(var SRC_DIR OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "assemble.cmake: pass -D${var}=...")
  endif()
endforeach()

# page.js holds a block, between these two comment lines, that lets node's
# require() load the script's pure helpers for the tests; the page does
# without it, so the build cuts it out (from the start of the first line to
# the end of the second).
set(hook_begin "  // ---- test hook:")
set(hook_end "  // ---- end of test hook")

# 0-63 to the base64 alphabet, four characters per three bytes.
set(b64 "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
function(hex_to_base64 hex out)
  string(LENGTH "${hex}" n)
  set(result "")
  set(i 0)
  while(i LESS n)
    math(EXPR left "${n} - ${i}")
    if(left GREATER_EQUAL 6)
      set(take 6)
    else()
      set(take ${left})
    endif()
    string(SUBSTRING "${hex}" ${i} ${take} group)
    # Pad the group to three bytes; the padding bytes become '='.
    if(take EQUAL 2)
      set(group "${group}0000")
    elseif(take EQUAL 4)
      set(group "${group}00")
    endif()
    math(EXPR v "0x${group}")
    set(chars "")
    foreach(shift 18 12 6 0)
      math(EXPR d "(${v} >> ${shift}) & 63")
      string(SUBSTRING "${b64}" ${d} 1 c)
      string(APPEND chars "${c}")
    endforeach()
    if(take EQUAL 2)
      string(SUBSTRING "${chars}" 0 2 chars)
      string(APPEND chars "==")
    elseif(take EQUAL 4)
      string(SUBSTRING "${chars}" 0 3 chars)
      string(APPEND chars "=")
    endif()
    string(APPEND result "${chars}")
    math(EXPR i "${i} + ${take}")
  endwhile()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# Reads an inline block's source and checks it can sit in the page as is.
function(read_block file out)
  # Printable ASCII, tab and newline only: the page is US-ASCII, and an
  # XML parser turns a carriage return into a newline, so a hash taken
  # here would no longer match the page. Checked on the raw bytes, since
  # CMake's text reading drops some of them.
  file(READ "${file}" hex HEX)
  string(REGEX MATCHALL ".." bytes "${hex}")
  set(bad ${bytes})
  list(FILTER bad EXCLUDE REGEX "^(09|0a|[2-6][0-9a-f]|7[0-9a-e])$")
  if(bad)
    list(GET bad 0 first)
    list(FIND bytes "${first}" at)
    message(FATAL_ERROR "${file}: byte ${at} (0x${first}) is not printable ASCII; write it as an escape (\\uXXXX in the script, \\XXXX in the style)")
  endif()
  file(READ "${file}" text)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# An HTML parser ends a raw-text element at the first "</name" in any case.
function(refuse_end_tag file text name)
  string(TOLOWER "${text}" lower)
  string(FIND "${lower}" "</${name}" at)
  if(at GREATER_EQUAL 0)
    message(FATAL_ERROR "${file}: byte ${at} starts \"</${name}\", which would end the page's <${name}> early")
  endif()
endfunction()

function(csp_hash text out)
  string(SHA256 hex "${text}")
  hex_to_base64("${hex}" b)
  set(${out} "sha256-${b}" PARENT_SCOPE)
endfunction()

set(xsl_file "${SRC_DIR}/pdml2html.xsl")
set(css_file "${SRC_DIR}/page.css")
set(js_file "${SRC_DIR}/page.js")

read_block("${css_file}" css)
refuse_end_tag("${css_file}" "${css}" style)
read_block("${js_file}" js)
string(FIND "${js}" "\n${hook_begin}" begin)
string(FIND "${js}" "\n${hook_end}" end)
if(begin LESS 0 OR end LESS begin)
  message(FATAL_ERROR "${js_file}: no test hook block (\"${hook_begin}\" ... \"${hook_end}\")")
endif()
string(SUBSTRING "${js}" 0 ${begin} head)
math(EXPR end "${end} + 1")
string(SUBSTRING "${js}" ${end} -1 tail)
string(FIND "${tail}" "\n" eol)
math(EXPR eol "${eol} + 1")
string(SUBSTRING "${tail}" ${eol} -1 tail)
set(js "${head}${tail}")
refuse_end_tag("${js_file}" "${js}" script)
# "<!--" inside a script can change where the HTML parser ends it.
string(FIND "${js}" "<!--" at)
if(at GREATER_EQUAL 0)
  message(FATAL_ERROR "${js_file}: byte ${at} starts \"<!--\", which changes how the page's <script> is parsed")
endif()

csp_hash("${js}" script_hash)
csp_hash("${css}" style_hash)

file(READ "${xsl_file}" xsl)

# The stylesheet's internal DTD names texts it uses in several places
# (<!ENTITY name "text">). They are written out where they are used and the
# DTD left out: libxml2 does more work for every element of a document that
# has one, and xsltproc parses the stylesheet on every run.
string(FIND "${xsl}" "<!DOCTYPE xsl:stylesheet [" dtd_begin)
if(dtd_begin GREATER_EQUAL 0)
  string(FIND "${xsl}" "\n]>\n" dtd_end)
  if(dtd_end LESS dtd_begin)
    message(FATAL_ERROR "${xsl_file}: the DOCTYPE does not end with a line \"]>\"")
  endif()
  math(EXPR dtd_length "${dtd_end} + 4 - ${dtd_begin}")
  string(SUBSTRING "${xsl}" ${dtd_begin} ${dtd_length} dtd)
  string(SUBSTRING "${xsl}" 0 ${dtd_begin} head)
  math(EXPR dtd_end "${dtd_end} + 4")
  string(SUBSTRING "${xsl}" ${dtd_end} -1 tail)
  set(xsl "${head}${tail}")
  # A CMake list is a string split at semicolons, and the texts hold
  # character references: they travel as @SEMICOLON@ until written out.
  string(REPLACE ";" "@SEMICOLON@" dtd "${dtd}")
  string(REGEX MATCHALL "<!ENTITY [a-z-]+ \"[^\"]*\">" entities "${dtd}")
  foreach(entity IN LISTS entities)
    string(REGEX REPLACE "^<!ENTITY ([a-z-]+) \"([^\"]*)\">$" "\\1" name "${entity}")
    string(REGEX REPLACE "^<!ENTITY ([a-z-]+) \"([^\"]*)\">$" "\\2" text "${entity}")
    string(REPLACE "@SEMICOLON@" ";" text "${text}")
    string(FIND "${xsl}" "&${name};" used)
    if(used LESS 0)
      message(FATAL_ERROR "${xsl_file}: entity ${name} is never used")
    endif()
    string(REPLACE "&${name};" "${text}" xsl "${xsl}")
  endforeach()
endif()
# Each placeholder is cut out and replaced once, so text inside the blocks
# is never taken for a placeholder.
function(splice name value)
  string(FIND "${xsl}" "@${name}@" at)
  if(at LESS 0)
    message(FATAL_ERROR "${xsl_file}: no @${name}@ placeholder")
  endif()
  string(SUBSTRING "${xsl}" 0 ${at} head)
  string(LENGTH "@${name}@" n)
  math(EXPR at "${at} + ${n}")
  string(SUBSTRING "${xsl}" ${at} -1 tail)
  set(xsl "${head}${value}${tail}" PARENT_SCOPE)
endfunction()
splice(SCRIPT_HASH "${script_hash}")
splice(STYLE_HASH "${style_hash}")
# The field type and identifier tables go in as they are, less their XML
# declarations.
file(READ "${SRC_DIR}/field_types.xml" types)
string(REGEX REPLACE "^<\\?xml[^>]*\\?>\n" "" types "${types}")
file(READ "${SRC_DIR}/identifiers.xml" identifiers)
string(REGEX REPLACE "^<\\?xml[^>]*\\?>\n" "" identifiers "${identifiers}")
# The identifier table's comments are its documentation: xsltproc would
# parse them on every run, so they stay in the source.
string(REGEX REPLACE "[ ]*<!--([^-]|-[^-])*-->\n?" "" identifiers "${identifiers}")
# Placeholders sit in this order in the stylesheet: hashes, style, script,
# field types, identifiers. Filling them from the last one back means the
# first match is always the stylesheet's own, never text inside a block
# already put in.
splice(IDENTIFIERS "${identifiers}")
splice(FIELD_TYPES "${types}")
# The blocks go in as escaped text rather than in CDATA sections: libxml2
# reads character data many times faster than a CDATA section, and xsltproc
# parses the stylesheet on every run. The page gets the same text.
function(xml_text text out)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
xml_text("${js}" js_text)
xml_text("${css}" css_text)
splice(PAGE_SCRIPT "${js_text}")
splice(PAGE_STYLE "${css_text}")

# Write beside, then rename: a reader never sees half a stylesheet.
file(WRITE "${OUT}.tmp" "${xsl}")
file(RENAME "${OUT}.tmp" "${OUT}")
