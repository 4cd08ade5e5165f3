# Install rules and the Debian package.
#
# Two layouts come from one tree:
#   cmake --install BUILD   the direct install: the binary and the manual page
#                           under CMAKE_INSTALL_PREFIX, the stylesheet copied to
#                           its fixed path (components "program" and "direct");
#   cpack -G DEB            /usr/bin/pkt2html, the manual page, the stylesheet in
#                           /usr/share/pkt2html and the Debian documents
#                           (components "program" and "deb"); the package's
#                           postinst links the stylesheet at its fixed path,
#                           since a Debian package may ship nothing in /usr/local.
#
# Needs PKT2HTML_STYLESHEET (the stylesheet file to install) and
# PKT2HTML_STYLESHEET_PATH (its fixed path) to be set first.

include(GNUInstallDirs)

get_filename_component(_stylesheet_dir ${PKT2HTML_STYLESHEET_PATH} DIRECTORY)
set(PKT2HTML_PACKAGED_STYLESHEET /usr/share/pkt2html/pdml2html.xsl)

set(_deb_sources ${PROJECT_SOURCE_DIR}/packaging/deb)
set(_deb_out ${PROJECT_BINARY_DIR}/packaging)

# Maintainer of the package: -DPKT2HTML_MAINTAINER="Name <address>", else
# DEBFULLNAME and DEBEMAIL as Debian's own tools take them, else git's
# user.name and user.email, else the author of the checked-out commit.
set(PKT2HTML_MAINTAINER "" CACHE STRING
  "Maintainer field of the Debian package, as 'Name <address>' (empty: from DEBFULLNAME/DEBEMAIL or git)")
set(_maintainer "${PKT2HTML_MAINTAINER}")
if(_maintainer STREQUAL "" AND DEFINED ENV{DEBFULLNAME} AND DEFINED ENV{DEBEMAIL})
  set(_maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
endif()
find_package(Git QUIET)
if(_maintainer STREQUAL "" AND GIT_EXECUTABLE)
  execute_process(COMMAND ${GIT_EXECUTABLE} config user.name
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE _git_name
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  execute_process(COMMAND ${GIT_EXECUTABLE} config user.email
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE _git_email
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(_git_name AND _git_email)
    set(_maintainer "${_git_name} <${_git_email}>")
  else()
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 "--format=%an <%ae>"
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE _maintainer
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
endif()
if(NOT _maintainer MATCHES "^[^<>@]+ <[^<>@ ]+@[^<>@ ]+\\.[^<>@ ]+>$")
  message(WARNING "No usable maintainer for the Debian package (got '${_maintainer}'): "
    "set -DPKT2HTML_MAINTAINER='Name <address>', or DEBFULLNAME and DEBEMAIL")
  if(_maintainer STREQUAL "")
    set(_maintainer "unknown <unknown@invalid>")
  endif()
endif()
set(PKT2HTML_MAINTAINER_USED "${_maintainer}")  # for the changelog

# The changelog's latest entry names the version being packaged.
file(STRINGS ${_deb_sources}/changelog _changelog_head LIMIT_COUNT 1)
if(NOT _changelog_head MATCHES "^pkt2html \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/deb/changelog starts with '${_changelog_head}', "
    "not an entry for version ${PROJECT_VERSION}")
endif()

# Manual page, gzipped as Debian and man-db expect; also part of the direct
# install.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
configure_file(${PROJECT_SOURCE_DIR}/docs/pkt2html.1 ${_deb_out}/pkt2html.1 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/docs/pkt2html-index.1 ${_deb_out}/pkt2html-index.1 @ONLY)
configure_file(${_deb_sources}/changelog ${_deb_out}/changelog @ONLY)
set(_docs pkt2html.1 pkt2html-index.1 changelog)
if(PKT2HTML_HAVE_DECODER)
  configure_file(${PROJECT_SOURCE_DIR}/docs/pkt2html-decoder.8 ${_deb_out}/pkt2html-decoder.8 @ONLY)
  list(APPEND _docs pkt2html-decoder.8)
endif()
foreach(_doc ${_docs})
  add_custom_command(OUTPUT ${_deb_out}/${_doc}.gz
    COMMAND ${GZIP_EXECUTABLE} -9nkf ${_deb_out}/${_doc}
    DEPENDS ${_deb_out}/${_doc}
    COMMENT "Compressing ${_doc}")
endforeach()
list(TRANSFORM _docs APPEND .gz OUTPUT_VARIABLE _docs_gz)
list(TRANSFORM _docs_gz PREPEND ${_deb_out}/)
add_custom_target(pkt2html_docs ALL DEPENDS ${_docs_gz})

# The decoder's units, when this tree builds it.
set(PKT2HTML_DECODER_SOCKET_UNIT "")
set(PKT2HTML_DECODER_SERVICE_UNIT "")
if(PKT2HTML_HAVE_DECODER)
  set(PKT2HTML_DECODER_SOCKET_UNIT pkt2html-decoder.socket)
  set(PKT2HTML_DECODER_SERVICE_UNIT pkt2html-decoder.service)
endif()

foreach(_script postinst prerm postrm)
  configure_file(${_deb_sources}/${_script} ${_deb_out}/control/${_script} @ONLY)
endforeach()

install(TARGETS pkt2html RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
install(TARGETS pkt2html-index RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
install(FILES ${_deb_out}/pkt2html-index.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)
if(PKT2HTML_HAVE_DECODER)
  # In bin/, beside tshark: libwireshark 4.4 and later find their
  # documentation directory, which the PDML's comment names, from the
  # program's own directory (PREFIX/bin gives PREFIX/share/doc/wireshark),
  # so only a decoder in /usr/bin names the directory /usr/bin/tshark does.
  install(TARGETS pkt2html-decoder RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
  install(FILES ${_deb_out}/pkt2html-decoder.8.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man8 COMPONENT program)
  # The units name the packaged program; a direct install starts the
  # decoder by hand or with units of the administrator's own (docs/decoder.md).
  set(PKT2HTML_DECODER_PATH /usr/bin/pkt2html-decoder)
  foreach(_unit pkt2html-decoder.service pkt2html-decoder.socket)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/systemd/${_unit} ${_deb_out}/systemd/${_unit} @ONLY)
  endforeach()
  install(FILES ${_deb_out}/systemd/pkt2html-decoder.service
                ${_deb_out}/systemd/pkt2html-decoder.socket
    DESTINATION /lib/systemd/system COMPONENT deb EXCLUDE_FROM_ALL)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/systemd/pkt2html.sysusers
    DESTINATION lib/sysusers.d RENAME pkt2html.conf COMPONENT deb EXCLUDE_FROM_ALL)
endif()
install(FILES ${_deb_out}/pkt2html.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)
install(FILES ${PKT2HTML_STYLESHEET} DESTINATION ${_stylesheet_dir} COMPONENT direct)
install(FILES ${PKT2HTML_STYLESHEET} DESTINATION ${CMAKE_INSTALL_DATADIR}/pkt2html
  COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES ${_deb_sources}/copyright ${_deb_out}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pkt2html COMPONENT deb EXCLUDE_FROM_ALL)

if(PKT2HTML_STATIC)
  message(WARNING "PKT2HTML_STATIC is ON: a Debian package built from this tree holds a "
    "static binary, which lintian rejects; package from a tree configured with it OFF")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pkt2html)
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${PROJECT_BINARY_DIR};pkt2html;program;/"
  "${PROJECT_BINARY_DIR};pkt2html;deb;/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "${_maintainer}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${_maintainer}")
set(_decoder_description "")
if(PKT2HTML_HAVE_DECODER)
  set(_decoder_description "

pkt2html-decoder, started by systemd on its socket, keeps libwireshark
initialised and dissects each packet in a forked child, so that a page
costs milliseconds instead of tshark's start-up; pkt2html uses it when it
answers and falls back to tshark otherwise.")
endif()
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"render one captured 5G core packet as an HTML decode page
pkt2html is called by a tracing tool once per packet, with one IPv4 datagram
seen on a 5G core reference point (N1/N2 NGAP, N4 PFCP, or HTTP/2 on a
service-based interface) given as hexadecimal text. It writes the packet to a
one-record capture file under /tmp, has tshark dissect it into PDML, and has
xsltproc turn that into a self-contained HTML page: the packet's summary, a
folding, searchable decode tree, a bytes pane linked both ways to the tree,
and JSON bodies of HTTP/2 DATA frames decoded into a tree of their own.

The stylesheet is installed in /usr/share/pkt2html and linked at
${PKT2HTML_STYLESHEET_PATH}, the path the program renders with.

pkt2html-index reads a directory of such pages and writes an index of
them: UEs and PDU sessions grouped across N2, N4 and SBI, failures first,
and a ladder of one UE's messages, each opening its page.${_decoder_description}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "tshark, xsltproc")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${_deb_out}/control/postinst ${_deb_out}/control/prerm ${_deb_out}/control/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)
