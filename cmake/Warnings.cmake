# The project's warnings, given to its own compiled targets only (not to what find_package brings
# in), and made errors by OLED_WERROR. Test code, full of deliberate narrowing into byte fields,
# is spared the conversion and shadowing warnings that the product's code keeps clean of.
set(OLED_TEST_WARNING_FLAGS -Wall -Wextra -Wpedantic)
# -Wsign-conversion is part of clang's -Wconversion and not of GCC's: named, both compilers hold
# the product's code to the same rule (CI builds with both).
set(OLED_WARNING_FLAGS ${OLED_TEST_WARNING_FLAGS} -Wconversion -Wsign-conversion -Wshadow)
if(OLED_WERROR)
    list(APPEND OLED_WARNING_FLAGS -Werror)
    list(APPEND OLED_TEST_WARNING_FLAGS -Werror)
endif()

function(oled_add_warnings directory)
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
            if(directory MATCHES "^${PROJECT_SOURCE_DIR}/tests(/|$)")
                target_compile_options(${target} PRIVATE ${OLED_TEST_WARNING_FLAGS})
            else()
                target_compile_options(${target} PRIVATE ${OLED_WARNING_FLAGS})
            endif()
        endif()
    endforeach()
    get_property(children DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    foreach(child IN LISTS children)
        oled_add_warnings(${child})
    endforeach()
endfunction()

# GCC 12 reports an overlap of exabytes inside std::string where a literal goes before a temporary
# string ("'" + std::string(word)) and its optimiser inlines the insertion (GCC bug 105651, fixed in
# 13; the -O3 of the Windows release build meets it). With that compiler only: off in the files
# where it is known to fire, and elsewhere still reported but not an error, so that a new case
# shows in the log (to be named here) without failing a -Werror build. Every other warning stays
# an error, and -Wrestrict stays on for every other compiler.
set(OLED_BOGUS_RESTRICT_WARNINGS
    memory core/memory/TextCursor.cpp
    memory core/memory/MemoryFormat.cpp
    cli cli/GlyphCommands.cpp
    convert core/convert/GlyphMemory.cpp
    convert core/convert/Engine.cpp)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    list(APPEND OLED_WARNING_FLAGS -Wno-error=restrict)
    list(APPEND OLED_TEST_WARNING_FLAGS -Wno-error=restrict)
    while(OLED_BOGUS_RESTRICT_WARNINGS)
        list(POP_FRONT OLED_BOGUS_RESTRICT_WARNINGS target file)
        if(TARGET ${target} AND EXISTS ${PROJECT_SOURCE_DIR}/${file})
            set_property(SOURCE ${PROJECT_SOURCE_DIR}/${file} TARGET_DIRECTORY ${target}
                APPEND PROPERTY COMPILE_OPTIONS -Wno-restrict)
        endif()
    endwhile()
endif()

# clang sees sign changes that GCC lets pass: with the tests, every build's product sources go
# through clang's syntax check with the same flags, so that a GCC build's test run catches what
# CI's clang build would refuse.
if(OLED_BUILD_TESTS AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT OLED_SANITIZE)
    find_package(Python3 COMPONENTS Interpreter)
    if(Python3_Interpreter_FOUND)
        add_test(NAME Warnings.ClangAcceptsTheProductCode
            COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/clang-check
                ${PROJECT_BINARY_DIR}/compile_commands.json)
        set_tests_properties(Warnings.ClangAcceptsTheProductCode PROPERTIES SKIP_RETURN_CODE 77)
    endif()
endif()
