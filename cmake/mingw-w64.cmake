# Cross-building for 64-bit Windows with Debian's mingw-w64, in its posix thread model (the win32
# model has no std::thread). The libraries built from Debian's sources by tools/windows lie in
# build/windows-deps (or where OLED_WINDOWS_DEPS says); they and mingw's own sysroot are the only
# places searched, so nothing of the host's leaks in.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(OLED_MINGW x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${OLED_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${OLED_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${OLED_MINGW}-windres)
set(CMAKE_ASM_NASM_COMPILER nasm)

if(DEFINED ENV{OLED_WINDOWS_DEPS})
    set(OLED_WINDOWS_DEPS $ENV{OLED_WINDOWS_DEPS})
else()
    get_filename_component(OLED_WINDOWS_DEPS ${CMAKE_CURRENT_LIST_DIR}/../build/windows-deps/prefix
        ABSOLUTE)
endif()
set(CMAKE_FIND_ROOT_PATH ${OLED_WINDOWS_DEPS} /usr/${OLED_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Archives only: a program that needs no DLL of ours runs from any folder.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
set(ZLIB_USE_STATIC_LIBS ON)
set(ENV{PKG_CONFIG_LIBDIR} ${OLED_WINDOWS_DEPS}/lib/pkgconfig:${OLED_WINDOWS_DEPS}/share/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
