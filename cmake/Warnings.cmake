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
