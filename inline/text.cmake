# Walking a text one match at a time, for the steps that rewrite parts of
# a text they find by a regular expression.

# The first match of regex in the text in var: the text before it in
# before_var, the match in match_var ("" when there is none, before_var
# then holding all the text) with CMAKE_MATCH_1 and CMAKE_MATCH_2 as REGEX
# MATCH sets them, and var left with what follows. REGEX MATCH gives the
# match whole, semicolons and square brackets too, where a list of
# matches would be split at them.
function(next_match regex var before_var match_var)
  set(_text "${${var}}")
  string(REGEX MATCH "${regex}" _match "${_text}")
  set(CMAKE_MATCH_1 "${CMAKE_MATCH_1}" PARENT_SCOPE)
  set(CMAKE_MATCH_2 "${CMAKE_MATCH_2}" PARENT_SCOPE)
  set(${match_var} "${_match}" PARENT_SCOPE)
  if(_match STREQUAL "")
    set(${before_var} "${_text}" PARENT_SCOPE)
    set(${var} "" PARENT_SCOPE)
    return()
  endif()
  string(FIND "${_text}" "${_match}" _at)
  string(SUBSTRING "${_text}" 0 ${_at} _before)
  string(LENGTH "${_match}" _n)
  math(EXPR _at "${_at} + ${_n}")
  string(SUBSTRING "${_text}" ${_at} -1 _rest)
  set(${before_var} "${_before}" PARENT_SCOPE)
  set(${var} "${_rest}" PARENT_SCOPE)
endfunction()

# Rewrites the text in var match by match, in one pass: for each match of
# regex in turn, the macro named by handler runs with the match in `match`
# (and CMAKE_MATCH_1, CMAKE_MATCH_2) and leaves what replaces it in
# `replacement`. What a handler puts in is never searched, so a match can
# never come from an earlier replacement. A handler reads the caller's
# variables; those it keeps across matches are named after handler, and
# come back to the caller as they are at the end.
function(rewrite_matches var regex handler)
  set(_rest "${${var}}")
  set(_out "")
  while(TRUE)
    next_match("${regex}" _rest _before match)
    string(APPEND _out "${_before}")
    if(match STREQUAL "")
      break()
    endif()
    set(replacement "")
    cmake_language(CALL ${handler})
    string(APPEND _out "${replacement}")
  endwhile()
  set(${var} "${_out}" PARENT_SCOPE)
  foreach(_kept IN LISTS ARGN)
    set(${_kept} "${${_kept}}" PARENT_SCOPE)
  endforeach()
endfunction()
