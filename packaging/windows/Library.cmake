# The library for Windows: every room below the API and every archive they link (the picture and
# font libraries too) in one liboledcoe.a, which needs nothing but Windows' own DLLs, with its
# headers and a CMake package (oledcoe::oledcoe_static, and oledcoe::oledcoe for the same).
include(${PROJECT_SOURCE_DIR}/cmake/LibraryRooms.cmake)
# The fonts room found FreeType in its own folder; its target is needed here too.
find_package(Freetype REQUIRED)
oled_library_rooms(oledcoe_api rooms embedded dependencies)
set(archives "")
foreach(room IN LISTS rooms embedded)
    list(APPEND archives $<TARGET_FILE:${room}>)
endforeach()
set(system_libraries "")
foreach(dependency IN LISTS dependencies)
    if(TARGET ${dependency})
        get_target_property(location ${dependency} LOCATION)
        list(APPEND archives ${location})
    else()
        list(APPEND system_libraries ${dependency})
    endif()
endforeach()
list(REMOVE_DUPLICATES archives)
list(REMOVE_DUPLICATES system_libraries)

set(archive ${CMAKE_CURRENT_BINARY_DIR}/windows-library/liboledcoe.a)
set(script "CREATE ${archive}\n")
foreach(room IN LISTS archives)
    string(APPEND script "ADDLIB ${room}\n")
endforeach()
string(APPEND script "SAVE\nEND\n")
file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/windows-library/merge.mri CONTENT "${script}")
add_custom_command(OUTPUT ${archive}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${archive}
    COMMAND ${CMAKE_AR} -M < ${CMAKE_CURRENT_BINARY_DIR}/windows-library/merge.mri
    DEPENDS ${rooms} ${CMAKE_CURRENT_BINARY_DIR}/windows-library/merge.mri
    COMMENT "liboledcoe.a: the rooms and the libraries they link" VERBATIM)
add_custom_target(oledcoe_windows_library ALL DEPENDS ${archive})

string(JOIN ";" OLED_WINDOWS_SYSTEM_LIBRARIES ${system_libraries})
configure_file(${CMAKE_CURRENT_LIST_DIR}/oledcoeConfig.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/windows-library/oledcoeConfig.cmake @ONLY)
include(CMakePackageConfigHelpers)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/windows-library/oledcoeConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${archive} DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/oledcoe DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
    COMPONENT dev FILES_MATCHING PATTERN "*.h")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/windows-library/oledcoeConfig.cmake
    ${CMAKE_CURRENT_BINARY_DIR}/windows-library/oledcoeConfigVersion.cmake
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/oledcoe COMPONENT dev)
