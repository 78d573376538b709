# The Debian package of what `cmake --install` puts in place (scripts/package.sh builds it). Its
# dependencies are those of the binaries, found by dpkg-shlibdeps: the C and C++ runtimes and
# libsixel (the pictures of the windowed program).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cipovar)
set(CPACK_PACKAGE_VENDOR "The cipovar developers")
set(CPACK_PACKAGE_CONTACT "The cipovar developers <maintainers@users.noreply.c-seed-e5d010e9.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "programmer for Atmel AT89Cx051 microcontrollers on a parallel-port board")
set(CPACK_PACKAGE_DESCRIPTION
    "cipovar programs AT89C1051, AT89C2051 and AT89C4051 chips (and their 8 and 16 KB relatives)
on a small programmer board on the PC parallel port, full-screen or from the command line;
cipmenu is a smaller numbered-menu programmer for the same board; cipovar-wave shows a port
trace of either as the board's waveforms. A simulated board stands in where no port exists.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gtkwave | pulseview")
set(CPACK_STRIP_FILES ON)
include(CPack)
