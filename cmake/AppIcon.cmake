# oled_add_icon(<name> DRAWINGS <file>...)
#
# A program's icon, every form of it drawn at build time from its pixel drawings (see
# app/icon/MakeIcon.cpp): <name>.ico in the calling folder's build folder, for the program's
# resources (OLED_ICON_ICO_<name> names it), and the PNGs of the theme's sizes and the SVG under
# icons/ there, installed into the hicolor theme. The target <name>_icon makes them.
include_guard(GLOBAL)

set(OLED_ICON_SIZES 16 24 32 48 64 128 256)

function(oled_add_icon name)
    cmake_parse_arguments(ARG "" "" "DRAWINGS" ${ARGN})
    if(NOT TARGET make_icon)
        find_package(Qt6 REQUIRED COMPONENTS Gui)
        add_executable(make_icon ${PROJECT_SOURCE_DIR}/app/icon/MakeIcon.cpp)
        target_link_libraries(make_icon PRIVATE Qt6::Gui)
    endif()
    set(ico ${CMAKE_CURRENT_BINARY_DIR}/${name}.ico)
    set(folder ${CMAKE_CURRENT_BINARY_DIR}/icons)
    set(files ${folder}/${name}.svg)
    foreach(size IN LISTS OLED_ICON_SIZES)
        list(APPEND files ${folder}/${size}x${size}/${name}.png)
    endforeach()
    list(TRANSFORM ARG_DRAWINGS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ REGEX "^[^/]")
    add_custom_command(OUTPUT ${ico} ${files}
        COMMAND make_icon ${name} ${ico} ${folder} ${ARG_DRAWINGS}
        DEPENDS make_icon ${ARG_DRAWINGS}
        COMMENT "Drawing the icon of ${name}")
    add_custom_target(${name}_icon DEPENDS ${ico} ${files})
    set(OLED_ICON_ICO_${name} ${ico} PARENT_SCOPE)

    foreach(size IN LISTS OLED_ICON_SIZES)
        install(FILES ${folder}/${size}x${size}/${name}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
    install(FILES ${folder}/${name}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endfunction()
