# Makes page.css as the page gets it: its comments and line ends taken out
# (a rule a line in the source), and each custom property (--name) renamed to a short one
# (--a, --b, ..., in the order of first use), so that readable names in the
# source cost the page nothing.
#
#   cmake -DCSS_IN=stylesheet/page.css -DCSS_OUT=build/stylesheet/page.css -P stylesheet/compact_css.cmake
cmake_minimum_required(VERSION 3.22)

foreach(var CSS_IN CSS_OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "compact_css.cmake: pass -D${var}=...")
  endif()
endforeach()

file(READ "${CSS_IN}" css)
# CSS comments do not nest, and no string in page.css holds "/*".
string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" css "${css}")
string(REPLACE "\n" "" css "${css}")
if(css MATCHES "/\\*|\\*/")
  message(FATAL_ERROR "${CSS_IN}: a comment that does not close")
endif()

string(REGEX MATCHALL "--[a-z][a-z0-9-]*" used "${css}")
list(REMOVE_DUPLICATES used)
set(letters a b c d e f g h i j k l m n o p q r s t u v w x y z)
list(LENGTH used count)
if(count GREATER 26)
  message(FATAL_ERROR "${CSS_IN}: ${count} custom properties; the short names run to 26")
endif()
# Longest names first, so that no name is renamed inside a longer one.
set(by_length "")
foreach(name IN LISTS used)
  string(LENGTH "${name}" n)
  math(EXPR key "1000 - ${n}")
  list(APPEND by_length "${key}:${name}")
endforeach()
list(SORT by_length)
foreach(entry IN LISTS by_length)
  string(REGEX REPLACE "^[0-9]+:" "" name "${entry}")
  list(FIND used "${name}" index)
  list(GET letters ${index} letter)
  # A name ends where the next character cannot continue it.
  string(REGEX REPLACE "${name}([^a-z0-9-])" "--${letter}\\1" css "${css}")
endforeach()

file(WRITE "${CSS_OUT}.tmp" "${css}")
file(RENAME "${CSS_OUT}.tmp" "${CSS_OUT}")
