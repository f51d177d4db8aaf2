# Run by CPack on its staging copy of the installed files (a folder per package), before it builds
# the packages: Debian wants manual pages compressed, programs and libraries without the compiler's
# notes and the archive without its debugging information, and the programs' package says why it
# keeps the lintian warnings it keeps.
file(GLOB_RECURSE staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file IN LISTS staged)
    file(RELATIVE_PATH path ${CPACK_TEMPORARY_INSTALL_DIRECTORY} ${file})
    if(path MATCHES "/share/man/man[1-9]/[^/]*\\.[1-9]$")
        execute_process(COMMAND ${CPACK_OLED_GZIP} -9nf ${file} COMMAND_ERROR_IS_FATAL ANY)
    elseif(path MATCHES "/bin/[^/]*$|/liboledcoe\\.so\\.[0-9.]*$"
           AND NOT IS_SYMLINK ${file})
        execute_process(COMMAND ${CPACK_OLED_STRIP} --remove-section=.comment --remove-section=.note
            ${file} COMMAND_ERROR_IS_FATAL ANY)
    elseif(path MATCHES "/liboledcoe\\.a$")
        execute_process(COMMAND ${CPACK_OLED_STRIP} --strip-debug ${file} COMMAND_ERROR_IS_FATAL ANY)
    endif()
endforeach()
# Not file(INSTALL), which would put DESTDIR (the staging folder) in front once more.
set(overrides ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/oledcoe${CPACK_PACKAGING_INSTALL_PREFIX}/share/lintian/overrides)
file(MAKE_DIRECTORY ${overrides})
file(COPY_FILE ${CPACK_OLED_LINTIAN_OVERRIDES} ${overrides}/oledcoe)
