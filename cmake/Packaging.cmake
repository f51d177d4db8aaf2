# What a distribution expects beside the programs (the copyright and change log in the doc
# folder), and the Debian package of everything the build installs: `cpack -G DEB` in the build
# folder makes oledcoe_<version>_<arch>.deb, its dependencies read from the shared libraries.
set(OLED_PACKAGE_CONTACT "oledcoe developers <oledcoe@example.org>")
set(OLED_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

install(FILES ${OLED_PACKAGING_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Debian keeps a native package's change log compressed, without a time stamp in the gzip header.
configure_file(${OLED_PACKAGING_DIR}/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
find_program(OLED_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/changelog.gz
    COMMAND ${OLED_GZIP} -9nf -k ${PROJECT_BINARY_DIR}/packaging/changelog
    DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog
    COMMENT "Compressing the change log")
add_custom_target(package_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${OLED_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pictures to memory files for monochrome OLED panels")
# Lines of at most 80 characters, as Debian's control files want them; a line of a single " ."
# separates paragraphs.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "For people who drive a monochrome OLED panel from an FPGA or a"
    "microcontroller: pictures become the memory-initialisation files that FPGA"
    "tools, simulators and C programs load."
    "."
    "The window program oledcoe (in Japanese) opens a Windows bitmap, icon or"
    "metafile, shows its top-left 128 x 32 pixels and writes them as a COE file"
    "beside the picture."
    "."
    "The command-line converter oled2coe does the same in build scripts and also"
    "takes PNG, JPEG and GIF pictures (with a threshold, dithering or fitting), any"
    "panel up to 1024 x 1024 pixels turned, mirrored, in pages or rows, and writes"
    "six memory formats: COE, MIF, $readmemh, Intel HEX, raw binary and C header."
    "It reads memory files back and previews what the panel lights."
    "."
    "The studio oledcoe-studio is a live editor window for the same conversions.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# oled2coe loads the text shaper when it first shapes a line, so no program names it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libharfbuzz0b")
# Data read at run time, which no shared library names: Qt's own dialogs in Japanese and the
# layout's font. The window works without them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-ipafont-gothic")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Manual pages compressed and the kept lintian warnings named, in the package only.
set(CPACK_PRE_BUILD_SCRIPTS ${OLED_PACKAGING_DIR}/PackageFiles.cmake)
set(CPACK_OLED_LINTIAN_OVERRIDES ${OLED_PACKAGING_DIR}/lintian-overrides)
set(CPACK_OLED_GZIP ${OLED_GZIP})
set(CPACK_OLED_STRIP ${CMAKE_STRIP})
include(CPack)
