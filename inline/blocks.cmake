# The inline blocks (a page's style and script): read only when every byte
# can sit in the page as it is, refused where a text in them would end
# their element early, and escaped as XML text for a page XSLT writes.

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

# Stops at the first of the texts after why (lower case) that the text
# holds, in any case, naming the file, the byte where it starts and why it
# may not stand there.
function(refuse_text file text why)
  string(TOLOWER "${text}" lower)
  foreach(bad IN LISTS ARGN)
    string(FIND "${lower}" "${bad}" at)
    if(at GREATER_EQUAL 0)
      message(FATAL_ERROR "${file}: byte ${at} starts \"${bad}\", ${why}")
    endif()
  endforeach()
endfunction()

# An HTML parser ends a raw-text element at the first "</name" in any case.
function(refuse_end_tag file text name)
  refuse_text("${file}" "${text}" "which would end the page's <${name}> early" "</${name}")
endfunction()

# What may sit in the page's <script>: no "</script" (above), and no
# "<!--", which can change where the HTML parser ends it.
function(refuse_in_script file text)
  refuse_end_tag("${file}" "${text}" script)
  refuse_text("${file}" "${text}" "which changes how the page's <script> is parsed" "<!--")
endfunction()

# The blocks go in as escaped text rather than in CDATA sections: libxml2
# reads character data many times faster than a CDATA section, and xsltproc
# parses the stylesheet on every run. The page gets the same text.
function(xml_text text out)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
