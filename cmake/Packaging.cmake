# What a distribution expects beside the programs (the copyright and change log in each package's
# doc folder), and the Debian packages of everything the build installs: `cpack -G DEB` in the
# build folder makes oledcoe_<version>_<arch>.deb (the programs), liboledcoe1_... (the shared
# library, install component "lib") and liboledcoe-dev_... (headers, archive, CMake package and
# pkg-config file, component "dev"), their dependencies read from the shared libraries.
# Debian's Maintainer field (and the change log's trailer) must hold a mail address. The project has
# none, so the default says so in the standard way: a host under the reserved top-level domain
# .invalid (RFC 2606), which never resolves and reads as no address at a glance. Whoever builds and
# hands out the packages names themselves here, as Debian's tools take DEBFULLNAME and DEBEMAIL.
set(OLED_PACKAGE_MAINTAINER "oledcoe developers <nobody@oledcoe.invalid>" CACHE STRING
    "The Debian packages' Maintainer: \"name <address>\"")
set(OLED_PACKAGE_CONTACT "${OLED_PACKAGE_MAINTAINER}")
set(OLED_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(OLED_PACKAGES oledcoe liboledcoe1 liboledcoe-dev)
set(OLED_PACKAGE_COMPONENTS_liboledcoe1 lib)
set(OLED_PACKAGE_COMPONENTS_liboledcoe-dev dev)

# Debian keeps a native package's change log compressed, without a time stamp in the gzip header.
configure_file(${OLED_PACKAGING_DIR}/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
find_program(OLED_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/changelog.gz
    COMMAND ${OLED_GZIP} -9nf -k ${PROJECT_BINARY_DIR}/packaging/changelog
    DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog
    COMMENT "Compressing the change log")
add_custom_target(package_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
# The programs' package takes every component but the library's two.
install(FILES ${OLED_PACKAGING_DIR}/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR})
foreach(package liboledcoe1 liboledcoe-dev)
    install(FILES ${OLED_PACKAGING_DIR}/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
        COMPONENT ${OLED_PACKAGE_COMPONENTS_${package}})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${OLED_PACKAGE_CONTACT})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# CPack puts the project's summary before each package's description unless the summary is CPack's
# own default; each package has a summary of its own, its description's first line.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_NAME} built using CMake")
# Each package's description: its summary, then lines of at most 80 characters, as Debian's
# control files want them; a line of a single " ." separates paragraphs.
string(JOIN "\n" CPACK_DEBIAN_OLEDCOE_DESCRIPTION
    "pictures to memory files for monochrome, grey and colour panels"
    "For people who drive an OLED or TFT panel from an FPGA or a microcontroller:"
    "pictures become the memory-initialisation files that FPGA tools, simulators"
    "and C programs load."
    "."
    "The window program oledcoe (in Japanese) opens a Windows bitmap, icon or"
    "metafile, shows its top-left 128 x 32 pixels and writes them as a COE file"
    "beside the picture."
    "."
    "The command-line converter oled2coe does the same in build scripts and also"
    "takes PNG, APNG, JPEG and GIF pictures (with a threshold, dithering or"
    "fitting), any panel up to 1024 x 1024 pixels turned, mirrored, in pages or"
    "rows, in grey (2, 4, 8 bits) or colour (RGB332, RGB565, RGB888, either"
    "colour and byte order), with presets for today's OLED and TFT controllers"
    "(SSD1306, SH1106, SH1107, SSD1309, ST7565, UC1701, SSD1322, SSD1327,"
    "SSD1351, ST7735, ST7789, ILI9341). It writes the FPGA memory formats (COE,"
    "MIF, $readmemh, Intel HEX, raw binary) and code to paste: C headers (with"
    "PROGMEM for Arduino), LVGL 8 and 9 images, XBM, Adafruit GFX and u8g2 fonts."
    "It draws text in any font, builds glyph memories (character ROMs), puts"
    "animations with their delays into one memory, reads memory files back and"
    "previews what the panel lights."
    "."
    "The studio oledcoe-studio is a live editor window for the same conversions.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# One package per group of install components.
set(CPACK_DEB_COMPONENT_INSTALL ON)
get_cmake_property(CPACK_COMPONENTS_ALL COMPONENTS)
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
    set(group oledcoe)
    foreach(package liboledcoe1 liboledcoe-dev)
        if(component IN_LIST OLED_PACKAGE_COMPONENTS_${package})
            set(group ${package})
        endif()
    endforeach()
    string(TOUPPER ${component} upper)
    set(CPACK_COMPONENT_${upper}_GROUP ${group})
endforeach()
foreach(package IN LISTS OLED_PACKAGES)
    string(TOUPPER ${package} upper)
    set(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${package})
    set(CPACK_DEBIAN_${upper}_FILE_NAME DEB-DEFAULT)
endforeach()

set(CPACK_DEBIAN_OLEDCOE_PACKAGE_SECTION electronics)
# Data read at run time, which no shared library names: Qt's own dialogs in Japanese and the
# layout's font. The window works without them.
set(CPACK_DEBIAN_OLEDCOE_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-ipafont-gothic")

set(CPACK_DEBIAN_LIBOLEDCOE1_PACKAGE_SECTION libs)
string(JOIN "\n" CPACK_DEBIAN_LIBOLEDCOE1_DESCRIPTION
    "library turning pictures into memory files for OLED panels"
    "The shared library liboledcoe.so.1: pictures (bitmaps, icons, metafiles, PNG,"
    "APNG, JPEG, GIF) and text become the memory images of monochrome, grey and"
    "colour panels, written as COE, MIF, $readmemh, Intel HEX, raw binary, C"
    "headers, LVGL images or XBM, and memory files are read back, as the programs"
    "of the package oledcoe do.")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# The loader's cache is refreshed by dpkg's trigger, not by maintainer scripts: naming a postinst
# and a postrm that don't exist keeps CPack from writing its own, which call ldconfig.
set(CPACK_DEBIAN_LIBOLEDCOE1_PACKAGE_CONTROL_EXTRA ${OLED_PACKAGING_DIR}/liboledcoe1/triggers
    ${OLED_PACKAGING_DIR}/liboledcoe1/none/postinst ${OLED_PACKAGING_DIR}/liboledcoe1/none/postrm)

set(CPACK_DEBIAN_LIBOLEDCOE-DEV_PACKAGE_SECTION libdevel)
string(JOIN "\n" CPACK_DEBIAN_LIBOLEDCOE-DEV_DESCRIPTION
    "library turning pictures into memory files for OLED panels (development)"
    "The headers, the static archive, the CMake package (find_package(oledcoe))"
    "and the pkg-config file of liboledcoe, for programs in C++20.")
# The archive's own dependencies, for static links and pkg-config's Requires.private.
list(JOIN OLED_LIBRARY_DEV_PACKAGES ", " dev_packages)
set(CPACK_DEBIAN_LIBOLEDCOE-DEV_PACKAGE_DEPENDS
    "liboledcoe1 (= ${PROJECT_VERSION}), ${dev_packages}")
# Manual pages compressed and the kept lintian warnings named, in the package only.
set(CPACK_PRE_BUILD_SCRIPTS ${OLED_PACKAGING_DIR}/PackageFiles.cmake)
set(CPACK_OLED_LINTIAN_OVERRIDES ${OLED_PACKAGING_DIR}/lintian-overrides)
set(CPACK_OLED_GZIP ${OLED_GZIP})
set(CPACK_OLED_STRIP ${CMAKE_STRIP})
include(CPack)
