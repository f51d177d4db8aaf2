# Installs the library into a scratch prefix, builds examples/ against it with find_package and
# with pkg-config, and converts a bitmap with each.
file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix} --component dev
    RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
    message(FATAL_ERROR "installing the library failed")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE}/examples -B ${WORK}/build
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX} RESULT_VARIABLE failed OUTPUT_QUIET)
if(NOT failed)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/build RESULT_VARIABLE failed
        OUTPUT_QUIET)
endif()
if(failed)
    message(FATAL_ERROR "the example does not build with find_package(oledcoe)")
endif()

find_program(PKG_CONFIG pkg-config REQUIRED)
execute_process(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${prefix}/lib/pkgconfig
    ${PKG_CONFIG} --cflags --libs oledcoe
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "pkg-config does not know oledcoe")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
execute_process(COMMAND ${CXX} -std=c++20 ${SOURCE}/examples/picture_to_mem.cpp ${flags}
    -o ${WORK}/picture_to_mem_pc RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "the example does not build with pkg-config's flags")
endif()

# dot.bmp: 2 x 2, black at the top left: ink in the first byte of the 128 x 64 frame.
foreach(program ${WORK}/build/picture_to_mem ${WORK}/picture_to_mem_pc)
    execute_process(COMMAND ${program} ${SOURCE}/tests/library/dot.bmp ${WORK}/dot.mem RESULT_VARIABLE failed
        OUTPUT_QUIET)
    if(failed)
        message(FATAL_ERROR "${program} failed: ${failed}")
    endif()
    file(STRINGS ${WORK}/dot.mem lines)
    list(FILTER lines EXCLUDE REGEX "^//")
    list(GET lines 0 first)
    if(NOT first MATCHES "^01")
        message(FATAL_ERROR "${program}: the first byte is '${first}', not 01")
    endif()
endforeach()
