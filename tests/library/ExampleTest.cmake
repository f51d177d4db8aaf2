# Installs what the packages liboledcoe1 and liboledcoe-dev carry into a scratch prefix, then
# builds against it as a user would: examples/ with find_package (the shared library and the
# archive) and with plain pkg-config flags (the same two), and a program that defines names of the
# library's insides, against both libraries. Every program, and oled2coe installed as its own
# component, converts the same pixel as a bitmap and as a metafile to the same bytes, and each
# program is linked to the library it asked for; the example that reads standard input writes the
# C header oled2coe writes.
#   cmake -DBUILD=<build> -DSOURCE=<source> -DWORK=<scratch> -DCXX=<c++> -DREADELF=<readelf> -DSTRIP=<strip> -DLIBDIR=lib
#         -P ...
file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
foreach(component lib dev)
    execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
        --component ${component} RESULT_VARIABLE failed OUTPUT_QUIET)
    if(failed)
        message(FATAL_ERROR "installing the component ${component} failed")
    endif()
endforeach()

# Nothing installed may point back into the tree it was built from: neither a text nor the
# libraries once stripped of their debugging information, as the packages ship them.
file(GLOB_RECURSE texts ${prefix}/*.cmake ${prefix}/*.pc ${prefix}/*.h)
file(GLOB libraries ${prefix}/${LIBDIR}/liboledcoe.a ${prefix}/${LIBDIR}/liboledcoe.so.*.*.*)
foreach(library IN LISTS libraries)
    get_filename_component(name ${library} NAME)
    execute_process(COMMAND ${STRIP} --strip-debug -o ${WORK}/stripped-${name} ${library}
        COMMAND_ERROR_IS_FATAL ANY)
    list(APPEND texts ${WORK}/stripped-${name})
endforeach()
foreach(file IN LISTS texts)
    foreach(tree ${BUILD} ${SOURCE})
        string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" pattern "${tree}")
        file(STRINGS ${file} found REGEX "${pattern}")
        if(found)
            message(FATAL_ERROR "${file} names the tree ${tree}: ${found}")
        endif()
    endforeach()
endforeach()

function(check_built failed what)
    if(failed)
        message(FATAL_ERROR "${what} does not build against the installed library")
    endif()
endfunction()

# CMake: the examples, shared and static, and the program with our insides' names.
foreach(project examples:${SOURCE}/examples:OFF examples-static:${SOURCE}/examples:ON
        own-names:${SOURCE}/tests/library/own-names:OFF)
    string(REPLACE ":" ";" project ${project})
    list(GET project 0 name)
    list(GET project 1 folder)
    list(GET project 2 static)
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${folder} -B ${WORK}/${name}
        -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX} -DEXAMPLES_STATIC=${static}
        RESULT_VARIABLE failed OUTPUT_QUIET)
    if(NOT failed)
        execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/${name} RESULT_VARIABLE failed
            OUTPUT_QUIET)
    endif()
    check_built("${failed}" "${folder} with find_package(oledcoe)")
endforeach()

# pkg-config: its Cflags alone make the compiler's language C++20; --static adds what the
# archive needs.
find_program(PKG_CONFIG pkg-config REQUIRED)
set(pkg_config ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${prefix}/${LIBDIR}/pkgconfig ${PKG_CONFIG})
execute_process(COMMAND ${pkg_config} --cflags --libs oledcoe OUTPUT_VARIABLE shared_flags
    OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
execute_process(COMMAND ${pkg_config} --static --cflags --libs oledcoe
    OUTPUT_VARIABLE static_flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed_static)
if(failed OR failed_static)
    message(FATAL_ERROR "pkg-config does not know oledcoe")
endif()
string(REPLACE "-loledcoe" "-l:liboledcoe.a" static_flags "${static_flags}")
foreach(link shared static)
    separate_arguments(flags UNIX_COMMAND "${${link}_flags}")
    foreach(example picture_to_mem header_from_stdin)
        execute_process(COMMAND ${CXX} ${SOURCE}/examples/${example}.cpp ${flags}
            -o ${WORK}/${example}_pc_${link} RESULT_VARIABLE failed)
        check_built("${failed}" "examples/${example}.cpp with pkg-config's ${link} flags")
    endforeach()
endforeach()

# oled2coe as its own install component lays it out, for the same conversion.
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/cli --component cli
    RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
    message(FATAL_ERROR "installing the component cli failed")
endif()

# dot.bmp: 2 x 2, black at the top left: ink in the first byte of the 128 x 64 frame; dot.wmf: a
# placeable metafile of 2 x 2 pixels that fills the same pixel, drawn by what each installed.
set(programs ${WORK}/examples/picture_to_mem:shared ${WORK}/examples-static/picture_to_mem:static
    ${WORK}/picture_to_mem_pc_shared:shared ${WORK}/picture_to_mem_pc_static:static
    ${WORK}/own-names/own_names_shared:shared ${WORK}/own-names/own_names_static:static
    ${WORK}/cli/bin/oled2coe:static)
set(golden "")
foreach(entry IN LISTS programs)
    string(REPLACE ":" ";" entry ${entry})
    list(GET entry 0 program)
    list(GET entry 1 link)
    execute_process(COMMAND ${READELF} -d ${program} OUTPUT_VARIABLE dynamic)
    string(FIND "${dynamic}" "[liboledcoe.so.1]" needed)
    if((link STREQUAL "shared" AND needed EQUAL -1) OR (link STREQUAL "static" AND needed GREATER -1))
        message(FATAL_ERROR "${program} should link the ${link} library:\n${dynamic}")
    endif()
    foreach(picture dot.bmp dot.wmf)
        set(arguments ${SOURCE}/tests/library/${picture} ${WORK}/dot.mem)
        if(program MATCHES "oled2coe$")
            set(arguments --size 128x64 --turn 0 --threshold 128 --quiet -o ${WORK}/dot.mem
                ${SOURCE}/tests/library/${picture})
        endif()
        execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${prefix}/${LIBDIR}
            ${program} ${arguments} RESULT_VARIABLE failed OUTPUT_QUIET ERROR_VARIABLE errors)
        if(failed)
            message(FATAL_ERROR "${program} ${picture} failed (${failed}): ${errors}")
        endif()
        file(READ ${WORK}/dot.mem written)
        file(REMOVE ${WORK}/dot.mem)
        if(NOT golden)
            string(REGEX REPLACE "//[^\n]*\n" "" data "${written}")
            if(NOT data MATCHES "^[ \n]*01[ \n]")
                message(FATAL_ERROR "${program}: the first byte is not 01:\n${written}")
            endif()
            set(golden "${written}")
        elseif(NOT written STREQUAL golden)
            message(FATAL_ERROR "${program} wrote for ${picture}\n${written}\n"
                "and the first program for dot.bmp\n${golden}")
        endif()
    endforeach()
endforeach()

# A picture on standard input into a C header: each example's build writes the text oled2coe
# writes for the same words.
execute_process(COMMAND ${WORK}/cli/bin/oled2coe --size 128x64 --turn 0 --threshold 128
    --format c --c-style arduino --name dot --quiet -o - -
    INPUT_FILE ${SOURCE}/tests/library/dot.bmp OUTPUT_VARIABLE golden RESULT_VARIABLE failed)
if(failed OR NOT golden MATCHES "dot")
    message(FATAL_ERROR "oled2coe wrote no C header (${failed}):\n${golden}")
endif()
foreach(program ${WORK}/examples/header_from_stdin ${WORK}/examples-static/header_from_stdin
        ${WORK}/header_from_stdin_pc_shared ${WORK}/header_from_stdin_pc_static)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${prefix}/${LIBDIR}
        ${program} dot INPUT_FILE ${SOURCE}/tests/library/dot.bmp OUTPUT_VARIABLE written
        ERROR_VARIABLE errors RESULT_VARIABLE failed)
    if(failed OR NOT written STREQUAL golden)
        message(FATAL_ERROR "${program} (${failed}, ${errors}) wrote\n${written}\n"
            "and oled2coe\n${golden}")
    endif()
endforeach()
