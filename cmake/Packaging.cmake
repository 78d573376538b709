# The Debian package of what `cmake --install` puts in place (scripts/package.sh builds it). Its
# dependencies are those of the binaries, found by dpkg-shlibdeps: the C and C++ runtimes and
# libsixel (the pictures of the windowed program). The documents Debian's policy asks for are
# installed with the programs: the copyright in the machine-readable format, the changelog,
# compressed manual pages (man/CMakeLists.txt) and the examples.
include(GNUInstallDirs)

# Who maintains the package: the cache setting, else the packager's name and address as
# Debian's tools take them (DEBFULLNAME and DEBEMAIL, or NAME and EMAIL), else git's identity
# in the source tree.
if(NOT CIPOVAR_PACKAGE_MAINTAINER)
  set(name "$ENV{DEBFULLNAME}")
  set(mail "$ENV{DEBEMAIL}")
  if(name STREQUAL "")
    set(name "$ENV{NAME}")
  endif()
  if(mail STREQUAL "")
    set(mail "$ENV{EMAIL}")
  endif()
  find_program(CIPOVAR_GIT git)
  if(CIPOVAR_GIT AND name STREQUAL "")
    execute_process(COMMAND ${CIPOVAR_GIT} config user.name WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE name OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(CIPOVAR_GIT AND mail STREQUAL "")
    execute_process(COMMAND ${CIPOVAR_GIT} config user.email WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE mail OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(name STREQUAL "" OR mail STREQUAL "")
    message(WARNING "No package maintainer known: set CIPOVAR_PACKAGE_MAINTAINER, or DEBFULLNAME "
                    "and DEBEMAIL, before building the Debian package")
  else()
    set(CIPOVAR_PACKAGE_MAINTAINER "${name} <${mail}>" CACHE STRING
        "Maintainer of the Debian package: Name <address>")
  endif()
endif()

# The copyright file: the notice and the licence text of LICENSE, in the format's layout (each
# line indented by one blank, an empty line as " .").
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" notice "${licence}")
set(CIPOVAR_COPYRIGHT "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^[^\n]*\n\n[^\n]*\n\n" "" licence "${licence}")
string(STRIP "${licence}" licence)
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " licence "${licence}")
set(CIPOVAR_LICENSE_TEXT " ${licence}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${PROJECT_BINARY_DIR}/doc/copyright
               @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${PROJECT_BINARY_DIR}/doc/changelog
               @ONLY)
# A native package: its changelog is changelog.gz, compressed as the policy asks (best, and no
# name or time stamp in the header, so that the same source gives the same file).
find_program(CIPOVAR_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/doc/changelog.gz
                   COMMAND ${CIPOVAR_GZIP} -9nkf ${PROJECT_BINARY_DIR}/doc/changelog
                   DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog.in
                   COMMENT "Compressing the changelog")
add_custom_target(cipovar_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/doc/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/doc/copyright ${PROJECT_BINARY_DIR}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/examples/blink.asm ${PROJECT_SOURCE_DIR}/examples/blink.bin
              ${PROJECT_SOURCE_DIR}/examples/blink.hex
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cipovar)
set(CPACK_PACKAGE_VENDOR "The cipovar developers")
set(CPACK_PACKAGE_CONTACT "${CIPOVAR_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CIPOVAR_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "programmer for Atmel AT89Cx051 microcontrollers on a parallel-port board")
set(CPACK_PACKAGE_DESCRIPTION
    "cipovar programs AT89C1051, AT89C2051 and AT89C4051 chips (and their 8 and
16 KB relatives) on a small programmer board on the PC parallel port,
full-screen or from the command line; cipmenu is a smaller numbered-menu
programmer for the same board; cipovar-wave shows a port trace of either as
the board's waveforms. A simulated board stands in where no port exists.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gtkwave | pulseview")
set(CPACK_STRIP_FILES ON)
include(CPack)
