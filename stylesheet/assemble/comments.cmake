# Comments left out of what xsltproc parses on every run.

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
