# Assembles the installed stylesheet from its sources: pdml2html.xsl with
# page.css and the page script (the modules under page/, bundled) inlined,
# the Content-Security-Policy hashes of exactly those two blocks written
# in, and the ids and lengths of the DOM contract (page/dom.json) written
# out. Refuses, with a message naming the file, anything that would break
# the page once inlined or that the contract does not hold.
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

# The page script is ES modules under page/, one concern each, which the
# tests import as they are. The page gets them as one classic script: each
# module in a function of its own, in this order, which puts every module
# after those it imports. See bundle_module below for the forms of import
# and export it takes.
set(page_modules
  dom                                          # the DOM contract, from page/dom.json
  bytes filters json_reader multipart_reader part_names   # pure: bytes, filters, the readers of bodies
  model rebuilt_frame json_members             # the frame model; the page without the frame file; tshark's JSON members
  permalink byte_view tree panel search split  # the views and their input
  bodies header frame_check                    # what the page adds to the tree and the header
  main)                                        # start: wires the rest together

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

# The DOM contract (page/dom.json): for each section, the names it gives
# and what the page spells for each (an element id, a data-* attribute, a
# class, a length in hex digits), in contract_SECTION (the names),
# contract_SECTION_NAME (the spelling) and contract_SECTION_NAME_by (who
# writes it: stylesheet or script). Also contract_js, the same maps as a
# JavaScript object literal, which the page's script gets as its module
# dom (page/dom.js reads the file in node). Each spelling must have the
# form its section takes, since it goes into the script and the page.
function(read_contract file)
  read_block("${file}" json)
  set(js "{")
  foreach(section field form IN ZIP_LISTS contract_sections contract_fields contract_forms)
    string(JSON n ERROR_VARIABLE err LENGTH "${json}" ${section})
    if(err)
      message(FATAL_ERROR "${file}: ${err}")
    endif()
    set(names "")
    set(spellings "")
    set(map "")
    math(EXPR last "${n} - 1")
    foreach(i RANGE ${last})
      string(JSON name MEMBER "${json}" ${section} ${i})
      string(JSON value ERROR_VARIABLE err GET "${json}" ${section} ${name} ${field})
      if(err OR NOT name MATCHES "^[a-z][A-Za-z]*$" OR NOT value MATCHES "${form}")
        message(FATAL_ERROR "${file}: ${section}.${name}: wants a name in camelCase and a ${field} of the form ${form}")
      endif()
      string(JSON by ERROR_VARIABLE err GET "${json}" ${section} ${name} by)
      if(err)
        set(by stylesheet)
      elseif(NOT by MATCHES "^(stylesheet|script)$")
        message(FATAL_ERROR "${file}: ${section}.${name}: by is stylesheet or script, not ${by}")
      endif()
      # Two names for one id, attribute or class would be one element or
      # value taken for two.
      if(NOT section STREQUAL "lengths")
        if("${value}" IN_LIST spellings)
          message(FATAL_ERROR "${file}: ${section}.${name}: ${value} is another entry's too")
        endif()
        list(APPEND spellings "${value}")
      endif()
      list(APPEND names ${name})
      set(contract_${section}_${name} "${value}" PARENT_SCOPE)
      set(contract_${section}_${name}_by "${by}" PARENT_SCOPE)
      if(NOT map STREQUAL "")
        string(APPEND map ", ")
      endif()
      if(value MATCHES "^[0-9]+$")
        string(APPEND map "\"${name}\": ${value}")
      else()
        string(APPEND map "\"${name}\": \"${value}\"")
      endif()
    endforeach()
    set(contract_${section} "${names}" PARENT_SCOPE)
    if(NOT js STREQUAL "{")
      string(APPEND js ", ")
    endif()
    string(APPEND js "\"${section}\": {${map}}")
  endforeach()
  set(contract_js "${js}}" PARENT_SCOPE)
endfunction()
set(contract_sections ids attributes classes lengths)
set(contract_fields id name class hexDigits)
set(contract_forms "^[a-z]+$" "^data-[a-z]+$" "^[a-z]+$" "^[1-9][0-9]*$")

# A text written where a CMake list is read keeps its semicolons and
# square brackets (which would split it, or stop it from splitting) as
# these placeholders.
function(list_safe text out)
  string(REPLACE ";" "@SEMICOLON@" text "${text}")
  string(REPLACE "[" "@LBRACKET@" text "${text}")
  string(REPLACE "]" "@RBRACKET@" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
function(list_unsafe text out)
  string(REPLACE "@SEMICOLON@" ";" text "${text}")
  string(REPLACE "@LBRACKET@" "[" text "${text}")
  string(REPLACE "@RBRACKET@" "]" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# One module as the bundle holds it: a function run once, whose exports
# are the properties of the object it returns, kept as module_NAME. The
# module may use only these forms, each a line of its own:
#   import { a, b } from "./other.js";   (other: a module earlier in the order)
#   export function name(...)
#   export const name = ...;            (one name a line)
# An import becomes "var a = module_other.a, b = module_other.b;" and an
# export loses its keyword. The exports of each module bundled so far are
# in exports_NAME (in the caller's scope), and are checked against every
# import of them.
function(bundle_module dir name done out)
  set(file "${dir}/${name}.js")
  read_block("${file}" src)
  refuse_end_tag("${file}" "${src}" script)
  # "<!--" inside a script can change where the HTML parser ends it.
  string(FIND "${src}" "<!--" at)
  if(at GREATER_EQUAL 0)
    message(FATAL_ERROR "${file}: byte ${at} starts \"<!--\", which changes how the page's <script> is parsed")
  endif()
  set(src "\n${src}")
  list_safe("${src}" safe)
  string(REGEX MATCHALL "\n(import|export)[^\n]*" lines "${safe}")
  set(names "")
  foreach(line IN LISTS lines)
    list_unsafe("${line}" line)
    if(line MATCHES "^\nimport { ([A-Za-z0-9_$, ]+) } from \"\\./([a-z0-9_]+)\\.js\";$")
      set(from "${CMAKE_MATCH_2}")
      string(REPLACE "," ";" wanted "${CMAKE_MATCH_1}")
      if(NOT from IN_LIST done)
        message(FATAL_ERROR "${file}: imports ${from}.js, which does not come before it in the bundle (page_modules in assemble.cmake)")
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
      string(REPLACE "${line}" "\nvar ${decl};" src "${src}")
    elseif(line MATCHES "^\nexport (function|const) ([A-Za-z_$][A-Za-z0-9_$]*)[ (]")
      list(APPEND names "${CMAKE_MATCH_2}")
    else()
      string(STRIP "${line}" line)
      message(FATAL_ERROR "${file}: \"${line}\": the bundle takes only import { names } from \"./module.js\"; export function and export const")
    endif()
  endforeach()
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
    set(text "// ---- page/${name}.js\nvar module_${name} = (function () {\n${src}return { ${ret} };\n})();\n")
  else()
    set(text "// ---- page/${name}.js\n(function () {\n${src}})();\n")
  endif()
  set(exports_${name} "${names}" PARENT_SCOPE)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The page script: every module of page/, in the order of page_modules,
# in one function run at load.
function(bundle_script dir out)
  file(GLOB found RELATIVE "${dir}" "${dir}/*.js")
  foreach(f IN LISTS found)
    string(REGEX REPLACE "\\.js$" "" f "${f}")
    if(NOT f IN_LIST page_modules)
      message(FATAL_ERROR "${dir}/${f}.js: not bundled; add it to page_modules in assemble.cmake")
    endif()
  endforeach()
  set(done "")
  set(js "\"use strict\";\n(function () {\n")
  foreach(name IN LISTS page_modules)
    if(NOT EXISTS "${dir}/${name}.js")
      message(FATAL_ERROR "${dir}/${name}.js: no such module (page_modules in assemble.cmake names it)")
    endif()
    if(name STREQUAL "dom")
      # In node, dom.js reads dom.json; the page gets the maps themselves.
      set(text "// ---- page/dom.json\nvar module_dom = ${contract_js};\n")
      set(exports_dom ${contract_sections})
    else()
      bundle_module("${dir}" ${name} "${done}" text)
    endif()
    string(APPEND js "${text}")
    list(APPEND done ${name})
  endforeach()
  string(APPEND js "})();\n")
  set(${out} "${js}" PARENT_SCOPE)
endfunction()

set(xsl_file "${SRC_DIR}/pdml2html.xsl")
set(css_file "${SRC_DIR}/page.css")

set(contract_file "${SRC_DIR}/page/dom.json")
read_contract("${contract_file}")
read_block("${css_file}" css)
refuse_end_tag("${css_file}" "${css}" style)
bundle_script("${SRC_DIR}/page" js)
csp_hash("${js}" script_hash)
csp_hash("${css}" style_hash)

# The stylesheet's source is a list of includes, one file a concern under
# xsl/, as DocBook's is. Each part is written in where it is included, its
# prolog left out, so that the installed file is one stylesheet and
# xsltproc parses one file, as before the split. A part's body means the
# same in the one file only under the same xsl:stylesheet start tag (the
# namespaces, exclude-result-prefixes), so every part must have the top
# file's.
function(start_tag file text out)
  string(FIND "${text}" "<xsl:stylesheet " at)
  if(at LESS 0)
    message(FATAL_ERROR "${file}: no <xsl:stylesheet> element")
  endif()
  string(SUBSTRING "${text}" ${at} -1 rest)
  string(FIND "${rest}" ">" end)
  math(EXPR end "${end} + 1")
  string(SUBSTRING "${rest}" 0 ${end} tag)
  math(EXPR end "${at} + ${end}")
  set(${out} "${tag}" PARENT_SCOPE)
  set(${out}_end ${end} PARENT_SCOPE)
endfunction()
function(inline_parts top_file out)
  file(READ "${top_file}" top)
  start_tag("${top_file}" "${top}" top_tag)
  get_filename_component(dir "${top_file}" ABSOLUTE)
  get_filename_component(dir "${dir}" DIRECTORY)
  file(GLOB parts RELATIVE "${dir}" "${dir}/xsl/*.xsl")
  string(REGEX MATCHALL "<xsl:(include|import)[^>]*>" found "${top}")
  set(done "")
  foreach(inc IN LISTS found)
    if(NOT inc MATCHES "^<xsl:include href=\"(xsl/[a-z_]+\\.xsl)\"/>$")
      message(FATAL_ERROR "${top_file}: \"${inc}\": the build takes only <xsl:include href=\"xsl/NAME.xsl\"/>")
    endif()
    set(part "${CMAKE_MATCH_1}")
    if(part IN_LIST done)
      message(FATAL_ERROR "${top_file}: includes ${part} twice")
    endif()
    if(NOT part IN_LIST parts)
      message(FATAL_ERROR "${top_file}: includes ${part}, which does not exist")
    endif()
    list(APPEND done "${part}")
    set(part_file "${dir}/${part}")
    file(READ "${part_file}" text)
    start_tag("${part_file}" "${text}" tag)
    if(NOT tag STREQUAL top_tag)
      message(FATAL_ERROR "${part_file}: its <xsl:stylesheet> start tag is not the one of ${top_file}; a part must declare the same namespaces and exclude-result-prefixes")
    endif()
    string(FIND "${text}" "</xsl:stylesheet>\n" body_end REVERSE)
    string(LENGTH "${text}" n)
    math(EXPR tail_length "${n} - ${body_end}")
    if(body_end LESS 0 OR NOT tail_length EQUAL 18)
      message(FATAL_ERROR "${part_file}: does not end with a line \"</xsl:stylesheet>\"")
    endif()
    # The body: from the line after the start tag to the end tag's line.
    math(EXPR body_begin "${tag_end} + 1")
    math(EXPR body_length "${body_end} - ${body_begin}")
    string(SUBSTRING "${text}" ${body_begin} ${body_length} body)
    if(body MATCHES "<xsl:(include|import)")
      message(FATAL_ERROR "${part_file}: includes another file; only ${top_file} lists the parts")
    endif()
    string(REPLACE "  ${inc}\n" "${body}" top "${top}")
  endforeach()
  foreach(part IN LISTS parts)
    if(NOT part IN_LIST done)
      message(FATAL_ERROR "${dir}/${part}: not included; add <xsl:include href=\"${part}\"/> to ${top_file}")
    endif()
  endforeach()
  set(${out} "${top}" PARENT_SCOPE)
endfunction()
inline_parts("${xsl_file}" xsl)

# The ids, attributes and classes the stylesheet writes are the contract's:
# the source spells each id by its name there, and the page gets its short
# id; every data-* attribute it writes is one the contract gives to the
# stylesheet, and so is every class the script reads.
string(REGEX MATCHALL " id=\"[^\"]*\"" found "${xsl}")
foreach(f IN LISTS found)
  string(REGEX REPLACE "^ id=\"(.*)\"$" "\\1" name "${f}")
  if(NOT name IN_LIST contract_ids OR contract_ids_${name}_by STREQUAL "script")
    message(FATAL_ERROR "${xsl_file}: id \"${name}\" is not the name of an id the stylesheet writes in ${contract_file}")
  endif()
endforeach()
foreach(name IN LISTS contract_ids)
  if(contract_ids_${name}_by STREQUAL "stylesheet")
    string(FIND "${xsl}" " id=\"${name}\"" at)
    if(at LESS 0)
      message(FATAL_ERROR "${xsl_file}: no element with id \"${name}\" (${contract_file} says the stylesheet writes it)")
    endif()
    string(REPLACE " id=\"${name}\"" " id=\"${contract_ids_${name}}\"" xsl "${xsl}")
  endif()
endforeach()
set(stylesheet_attributes "")
foreach(name IN LISTS contract_attributes)
  if(contract_attributes_${name}_by STREQUAL "stylesheet")
    list(APPEND stylesheet_attributes "${contract_attributes_${name}}")
  endif()
endforeach()
string(REGEX MATCHALL "data-[a-z]+" found "${xsl}")
foreach(f IN LISTS found)
  if(NOT f IN_LIST stylesheet_attributes)
    message(FATAL_ERROR "${xsl_file}: attribute ${f} is not one ${contract_file} gives the stylesheet")
  endif()
endforeach()
foreach(a IN LISTS stylesheet_attributes)
  if(NOT a IN_LIST found)
    message(FATAL_ERROR "${xsl_file}: never writes ${a} (${contract_file} says it does)")
  endif()
endforeach()
foreach(name IN LISTS contract_classes)
  string(FIND "${xsl}" "class=\"${contract_classes_${name}}\"" at)
  if(at LESS 0)
    message(FATAL_ERROR "${xsl_file}: never writes class \"${contract_classes_${name}}\" (${name} in ${contract_file})")
  endif()
endforeach()

# The tree's parts name texts they share in xsl/texts.ent (<!ENTITY name
# "text">), which each part that uses one loads through its DOCTYPE. They
# are written out where they are used and no DTD goes into the installed
# file: libxml2 does more work for every element of a document that has
# one, and xsltproc parses the stylesheet on every run.
set(texts_file "${SRC_DIR}/xsl/texts.ent")
file(READ "${texts_file}" dtd)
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
    message(FATAL_ERROR "${texts_file}: entity ${name} is never used")
  endif()
  string(REPLACE "&${name};" "${text}" xsl "${xsl}")
endforeach()
# What is left are XML's own references; any other name is one that
# texts.ent does not define (or a part's own DTD, which the build drops).
string(REGEX REPLACE "&(amp|lt|gt|quot|apos|#[0-9]+|#x[0-9A-Fa-f]+);" "" rest "${xsl}")
string(REGEX MATCH "&[A-Za-z_][A-Za-z0-9._-]*" ref "${rest}")
if(ref)
  message(FATAL_ERROR "${xsl_file}: the parts use ${ref}; which ${texts_file} does not define")
endif()
# The stylesheet's comments are its documentation, and xsltproc would
# parse them on every run: they stay in the source. A comment goes only
# where nothing but white space lies between it and the markup on either
# side, and the white space stays, so no text node changes (one beside
# text would join that text to the white space next to it). Repeated, as
# a comment that follows another is found only once that one is gone.
function(strip_comments var)
  set(text "${${var}}")
  set(before "")
  while(NOT text STREQUAL before)
    set(before "${text}")
    string(REGEX REPLACE "(>[ \n]*)<!--([^-]|-[^-])*-->([ \n]*<)" "\\1\\3" text "${text}")
  endwhile()
  set(${var} "${text}" PARENT_SCOPE)
endfunction()
strip_comments(xsl)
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
foreach(name IN LISTS contract_lengths)
  splice("length:${name}" "${contract_lengths_${name}}")
endforeach()
splice(STYLE_HASH "${style_hash}")
# The field type and identifier tables go in as they are, less their XML
# declarations.
file(READ "${SRC_DIR}/field_types.xml" types)
string(REGEX REPLACE "^<\\?xml[^>]*\\?>\n" "" types "${types}")
strip_comments(types)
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
