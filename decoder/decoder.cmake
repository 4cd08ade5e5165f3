# pkt2html-decoder, when libwireshark's development files are there. Its
# wire format (decoder/wire_format.cc) is part of pkt2html_core, which the
# client in pkt2html uses with or without the decoder.
set(PKT2HTML_HAVE_DECODER OFF)
# Fuzz builds instrument pkt2html's own parsers; the decoder is not fuzzed.
if(NOT PKT2HTML_DECODER STREQUAL "OFF" AND NOT PKT2HTML_FUZZ)
  find_package(PkgConfig QUIET)
  if(PKG_CONFIG_FOUND)
    pkg_check_modules(WIRESHARK QUIET IMPORTED_TARGET wireshark)
    pkg_check_modules(XSLT QUIET IMPORTED_TARGET libxslt libexslt)
  endif()
  # pkg-config's wireshark lists libwireshark and libwsutil only.
  find_library(WIRETAP_LIBRARY wiretap)
  find_path(WIRETAP_INCLUDE_DIR wiretap/wtap.h PATH_SUFFIXES wireshark)
  if(WIRESHARK_FOUND AND XSLT_FOUND AND WIRETAP_LIBRARY AND WIRETAP_INCLUDE_DIR)
    set(PKT2HTML_HAVE_DECODER ON)
  elseif(PKT2HTML_DECODER STREQUAL "ON")
    message(FATAL_ERROR "PKT2HTML_DECODER=ON needs libwireshark-dev, libwiretap-dev, libwsutil-dev, libglib2.0-dev and libxslt1-dev")
  endif()
endif()
message(STATUS "pkt2html-decoder: ${PKT2HTML_HAVE_DECODER}")

if(PKT2HTML_HAVE_DECODER)
  add_library(pkt2html_decoder_core STATIC
    decoder/caller_share.cc
    decoder/config_watch.cc
    decoder/dissect.cc
    decoder/listen_socket.cc
    decoder/log.cc
    decoder/privileges.cc
    decoder/receive.cc
    decoder/render.cc
    decoder/seccomp.cc
    decoder/serve_page.cc
    decoder/version_check.cc
    decoder/zygote.cc
    decoder/zygote_pool.cc
  )
  target_include_directories(pkt2html_decoder_core PUBLIC ${PROJECT_SOURCE_DIR})
  # libwireshark's headers are C and not warning-clean under -Wpedantic in
  # C++: take them as system headers.
  target_include_directories(pkt2html_decoder_core SYSTEM PRIVATE ${WIRESHARK_INCLUDE_DIRS})
  target_link_libraries(pkt2html_decoder_core PUBLIC pkt2html_core PkgConfig::WIRESHARK ${WIRETAP_LIBRARY}
    PkgConfig::XSLT)
  add_executable(pkt2html-decoder decoder/main.cc)
  target_link_libraries(pkt2html-decoder PRIVATE pkt2html_decoder_core)
  # libwireshark 4.4 and later take a program whose directory holds a
  # CMakeCache.txt for one run from Wireshark's build tree, and then name
  # that directory in the PDML; a directory of its own keeps the decoder
  # built here to the installed paths, as tshark.
  set_target_properties(pkt2html-decoder PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/decoder)
endif()
