# Assembles the installed stylesheet from its sources, in steps of one job
# each: the parts under xsl/ written into one stylesheet with the texts
# they share (assemble/parts.cmake), checked against the DOM contract
# page/dom.json (assemble/contract.cmake), its comments left out
# (assemble/comments.cmake); page.css and the page script, the modules
# under page/, inlined by the steps that every page of this project with
# inline blocks shares (../inline/: bundled, minified when the build names
# a minifier with -DJS_MINIFIER=terser, read only when they can sit in the
# page as they are, pinned by their Content-Security-Policy hashes); the
# tables and the outcome rules (assemble/outcomes.cmake) put in at their
# placeholders. Refuses, with a message naming the file, anything that
# would break the page once inlined or that the contract does not hold.
#
#   cmake -DSRC_DIR=stylesheet -DOUT=build/stylesheet/pdml2html.xsl \
#         -DROUTE_TEXT=build/generated/routes/route_text.xpath \
#         [-DCSS_FILE=build/stylesheet/page.css] [-DINLINE_DIR=inline] \
#         -P stylesheet/assemble.cmake
#
# Needs only CMake, so the by-hand build needs nothing else.
cmake_minimum_required(VERSION 3.22)

if(NOT DEFINED INLINE_DIR)
  set(INLINE_DIR "${CMAKE_CURRENT_LIST_DIR}/../inline")
endif()
include("${INLINE_DIR}/steps.cmake")
require_definitions(assemble.cmake SRC_DIR OUT ROUTE_TEXT)
foreach(step contract parts comments outcomes)
  include("${CMAKE_CURRENT_LIST_DIR}/assemble/${step}.cmake")
endforeach()

# The page script is ES modules under page/, one concern each, which the
# tests import as they are. The page gets them as one classic script: each
# module in a function of its own, in this order, which puts every module
# after those it imports. See bundle_module in inline/bundle.cmake for the
# forms of import and export it takes.
set(page_modules
  dom listen                                   # the DOM contract, from page/dom.json; listening to events
  bytes filters json_reader multipart_reader nas_names part_names nas_plain  # pure: bytes, filters, the readers of bodies and of NAS
  model rebuilt_frame json_members             # the frame model; the page without the frame file; tshark's JSON members
  fragment scroll byte_view compact tree panel search split  # the views and their input
  outcome_rules outcomes                       # the outcome rules, from rules/outcomes.json, and their lookups
  bodies header frame_check                    # what the page adds to the tree and the header
  main)                                        # start: wires the rest together

set(xsl_file "${SRC_DIR}/pdml2html.xsl")
# The style as the page gets it (compact_css.cmake's output), or as written.
if(DEFINED CSS_FILE)
  set(css_file "${CSS_FILE}")
else()
  set(css_file "${SRC_DIR}/page.css")
endif()
set(contract_file "${SRC_DIR}/page/dom.json")

# The blocks and their hashes.
read_contract("${contract_file}")
read_outcomes("${SRC_DIR}/rules/outcomes.json")
read_block("${css_file}" css)
refuse_end_tag("${css_file}" "${css}" style)
# In node, dom.js reads dom.json and outcome_rules.js reads
# rules/outcomes.json; the page gets the maps and the rules themselves.
set(generated_module_dom "// ---- page/dom.json\nvar module_dom = ${contract_js};\n")
set(generated_module_dom_exports ${contract_sections})
set(generated_module_outcome_rules "// ---- rules/outcomes.json\nvar module_outcome_rules = { rules: ${outcome_js} };\n")
set(generated_module_outcome_rules_exports rules)
bundle_script("${SRC_DIR}/page" page_modules assemble.cmake js)
minify_script(js "${OUT}")
csp_hash("${js}" script_hash)
csp_hash("${css}" style_hash)

# The stylesheet: one file, held to the contract, its texts and comments
# written out.
inline_parts("${xsl_file}" xsl)
apply_contract(xsl "${xsl_file}" "${contract_file}")
write_out_texts(xsl "${SRC_DIR}/xsl/texts.ent")
strip_comments(xsl)

# The field type and identifier tables go in as they are, less their XML
# declarations and comments (their documentation, which xsltproc would
# parse on every run).
file(READ "${SRC_DIR}/field_types.xml" types)
string(REGEX REPLACE "^<\\?xml[^>]*\\?>\n" "" types "${types}")
strip_comments(types)
file(READ "${SRC_DIR}/identifiers.xml" identifiers)
string(REGEX REPLACE "^<\\?xml[^>]*\\?>\n" "" identifiers "${identifiers}")
string(REGEX REPLACE "[ ]*<!--([^-]|-[^-])*-->\n?" "" identifiers "${identifiers}")

# What goes in at each placeholder @NAME@ of the stylesheet, as fill_NAME
# (a colon in NAME as an underscore).
xml_text("${js}" fill_PAGE_SCRIPT)
xml_text("${css}" fill_PAGE_STYLE)
set(fill_SCRIPT_HASH "${script_hash}")
set(fill_STYLE_HASH "${style_hash}")
foreach(name IN LISTS contract_lengths)
  set(fill_length_${name} "${contract_lengths_${name}}")
endforeach()
set(fill_FIELD_TYPES "${types}")
set(fill_IDENTIFIERS "${identifiers}")
set(fill_OUTCOMES "${outcome_xml}")
# The no-packet page's route text, which routes/routes.cmake writes from
# the route table.
file(READ "${ROUTE_TEXT}" fill_ROUTE_TEXT)

# Every placeholder is filled once, in one pass over the stylesheet's own
# text: what went in is never searched, so text inside a block is never
# taken for a placeholder. Each placeholder must be there, once, and the
# stylesheet may hold no other.
macro(fill_placeholder)
  string(REPLACE ":" "_" key "${CMAKE_MATCH_1}")
  if(NOT DEFINED fill_${key})
    message(FATAL_ERROR "${xsl_file}: ${match} is no placeholder the build fills")
  endif()
  if(key IN_LIST filled)
    message(FATAL_ERROR "${xsl_file}: ${match} twice")
  endif()
  list(APPEND filled ${key})
  set(replacement "${fill_${key}}")
endmacro()
set(filled "")
rewrite_matches(xsl "@([A-Za-z_]+(:[A-Za-z]+)?)@" fill_placeholder filled)
get_cmake_property(defined VARIABLES)
foreach(var IN LISTS defined)
  if(var MATCHES "^fill_(.*)$" AND NOT CMAKE_MATCH_1 IN_LIST filled)
    string(REGEX REPLACE "^length_" "length:" name "${CMAKE_MATCH_1}")
    message(FATAL_ERROR "${xsl_file}: no @${name}@ placeholder")
  endif()
endforeach()

# Write beside, then rename: a reader never sees half a stylesheet.
file(WRITE "${OUT}.tmp" "${xsl}")
file(RENAME "${OUT}.tmp" "${OUT}")
