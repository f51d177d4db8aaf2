# oled_add_icon(<name> ICON_NAME <icon-name> [COMPONENT <component>] DRAWINGS <file>...)
#
# A program's icon, every form of it drawn at build time from its pixel drawings (see
# app/icon/MakeIcon.cpp): <name>.ico in the calling folder's build folder, for the program's
# resources (OLED_ICON_ICO_<name> names it), and the PNGs of the theme's sizes (OLED_ICON_PNGS_<name>)
# and the SVG under icons/ there as <icon-name>.png and .svg, installed into the hicolor theme (in
# the component given, else the default one). The icon name is the one the desktop entry's Icon=
# gives: the program's desktop id. The target <name>_icon makes them.
include_guard(GLOBAL)

function(oled_add_icon name)
    # The sizes an icon theme looks for first; here, since the guard above keeps a second folder's
    # include from setting anything in its own scope.
    set(OLED_ICON_SIZES 16 24 32 48 64 128 256)
    cmake_parse_arguments(ARG "" "ICON_NAME;COMPONENT" "DRAWINGS" ${ARGN})
    if(NOT ARG_ICON_NAME)
        message(FATAL_ERROR "oled_add_icon(${name}): ICON_NAME is missing")
    endif()
    set(component)
    if(ARG_COMPONENT)
        set(component COMPONENT ${ARG_COMPONENT})
    endif()
    if(NOT TARGET make_icon)
        find_package(Qt6 REQUIRED COMPONENTS Gui)
        add_executable(make_icon ${PROJECT_SOURCE_DIR}/app/icon/MakeIcon.cpp)
        target_link_libraries(make_icon PRIVATE Qt6::Gui)
    endif()
    set(ico ${CMAKE_CURRENT_BINARY_DIR}/${name}.ico)
    set(folder ${CMAKE_CURRENT_BINARY_DIR}/icons)
    set(pngs)
    foreach(size IN LISTS OLED_ICON_SIZES)
        list(APPEND pngs ${folder}/${size}x${size}/${ARG_ICON_NAME}.png)
    endforeach()
    list(TRANSFORM ARG_DRAWINGS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ REGEX "^[^/]")
    add_custom_command(OUTPUT ${ico} ${pngs} ${folder}/${ARG_ICON_NAME}.svg
        COMMAND make_icon ${ARG_ICON_NAME} ${ico} ${folder} ${ARG_DRAWINGS}
        DEPENDS make_icon ${ARG_DRAWINGS}
        COMMENT "Drawing the icon of ${name}")
    add_custom_target(${name}_icon DEPENDS ${ico} ${pngs} ${folder}/${ARG_ICON_NAME}.svg)
    set(OLED_ICON_ICO_${name} ${ico} PARENT_SCOPE)
    set(OLED_ICON_PNGS_${name} ${pngs} PARENT_SCOPE)

    foreach(size IN LISTS OLED_ICON_SIZES)
        install(FILES ${folder}/${size}x${size}/${ARG_ICON_NAME}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            ${component})
    endforeach()
    install(FILES ${folder}/${ARG_ICON_NAME}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps ${component})
endfunction()
