# The libraries' global symbols: the shared library's dynamic ones and the archive's defined ones
# are the public namespace (with its classes' virtual tables and type information) and nothing of
# the rooms' insides or of the libraries they carry. The shared library is named by its SONAME.
#   cmake -DNM=nm -DREADELF=readelf -DSHARED=liboledcoe.so.1 -DSTATIC=liboledcoe.a -P ...
set(public "^(typeinfo for |typeinfo name for |vtable for )?oledcoe::")

function(global_symbols out)
    execute_process(COMMAND ${NM} -C --defined-only ${ARGN} OUTPUT_VARIABLE listing
        RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "nm ${ARGN} failed")
    endif()
    string(REPLACE ";" "\\;" listing "${listing}")
    string(REPLACE "\n" ";" lines "${listing}")
    set(names "")
    foreach(line IN LISTS lines)
        # address, type, name; local symbols have lower-case types
        if(line MATCHES "^[0-9a-f]* *[A-Zuvw] (.*)$")
            list(APPEND names "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    set(${out} "${names}" PARENT_SCOPE)
endfunction()

global_symbols(exported -D ${SHARED})
set(stray "")
set(count 0)
foreach(name IN LISTS exported)
    math(EXPR count "${count} + 1")
    if(NOT name MATCHES "${public}")
        string(APPEND stray "\n  ${name}")
    endif()
endforeach()
if(stray OR count EQUAL 0)
    message(FATAL_ERROR "${SHARED} exports ${count} symbols, these outside oledcoe::${stray}")
endif()

global_symbols(defined -g ${STATIC})
set(public_in_archive 0)
foreach(name IN LISTS defined)
    if(name MATCHES "${public}")
        math(EXPR public_in_archive "${public_in_archive} + 1")
    else()
        string(APPEND stray "\n  ${name}")
    endif()
endforeach()
if(stray OR public_in_archive EQUAL 0)
    message(FATAL_ERROR "${STATIC} has ${public_in_archive} public symbols, and these global "
        "ones of its insides:${stray}")
endif()

execute_process(COMMAND ${READELF} -d ${SHARED} OUTPUT_VARIABLE dynamic)
if(NOT dynamic MATCHES "Library soname: \\[liboledcoe\\.so\\.1\\]")
    message(FATAL_ERROR "${SHARED} has no SONAME liboledcoe.so.1:\n${dynamic}")
endif()
message(STATUS "${SHARED}: ${count} exported symbols; ${STATIC}: ${public_in_archive} public")
