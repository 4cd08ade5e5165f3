# pkt2html-index: the library of its parts (for the unit tests) and the
# program. Needs pkt2html_core and the index page's shell library
# (index/page/page.cmake) defined first.
find_package(SQLite3 REQUIRED)
find_package(Threads REQUIRED)
add_library(pkt2html_index STATIC
  index/atomic_files.cc
  index/build_index.cc
  index/cache.cc
  index/correlate.cc
  index/evidence.cc
  index/json_writer.cc
  index/lanes.cc
  index/ngap_side.cc
  index/options.cc
  index/order.cc
  index/page_meta.cc
  index/pairs.cc
  index/run_index.cc
  index/walk.cc
)
target_link_libraries(pkt2html_index PUBLIC pkt2html_core pkt2html_index_shell SQLite::SQLite3 Threads::Threads)

add_executable(pkt2html-index index/main.cc)
target_link_libraries(pkt2html-index PRIVATE pkt2html_index)
