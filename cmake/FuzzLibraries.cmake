# The fuzz build's picture libraries: zlib, libpng, libjpeg-turbo and giflib built from Debian's
# source packages with the fuzzer's coverage (tools/fuzz-libraries, cached under build/), found
# here ahead of the installed ones so that every target of this build links the same copies.
# Read by the fuzz preset only (CMAKE_PROJECT_INCLUDE); other builds never see this file.
set(OLED_FUZZ_LIBRARIES ${CMAKE_SOURCE_DIR}/build/fuzz-libraries/prefix)
execute_process(COMMAND ${CMAKE_SOURCE_DIR}/tools/fuzz-libraries RESULT_VARIABLE built)
if(NOT built EQUAL 0)
    message(FATAL_ERROR "The fuzz build's instrumented libraries could not be built (tools/fuzz-libraries)")
endif()
# Forced, so that a build folder once configured against the installed libraries follows too.
set(include ${OLED_FUZZ_LIBRARIES}/include)
set(lib ${OLED_FUZZ_LIBRARIES}/lib)
set(ZLIB_INCLUDE_DIR ${include} CACHE PATH "" FORCE)
set(ZLIB_LIBRARY_RELEASE ${lib}/libz.a CACHE FILEPATH "" FORCE)
set(PNG_PNG_INCLUDE_DIR ${include} CACHE PATH "" FORCE)
set(PNG_LIBRARY_RELEASE ${lib}/libpng16.a CACHE FILEPATH "" FORCE)
set(JPEG_INCLUDE_DIR ${include} CACHE PATH "" FORCE)
set(JPEG_LIBRARY_RELEASE ${lib}/libjpeg.a CACHE FILEPATH "" FORCE)
set(GIF_INCLUDE_DIR ${include} CACHE PATH "" FORCE)
set(GIF_LIBRARY ${lib}/libgif.a CACHE FILEPATH "" FORCE)
unset(include)
unset(lib)
