# Run by CPack on its staging copy of the installed files, before it builds the package: Debian
# wants manual pages compressed and programs and modules without the compiler's notes, and the
# package says why it keeps the lintian warnings it keeps.
file(GLOB_RECURSE staged_pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/*.[1-9]")
foreach(page IN LISTS staged_pages)
    execute_process(COMMAND ${CPACK_OLED_GZIP} -9nf ${page} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(GLOB staged_share LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share")
foreach(share IN LISTS staged_share)
    # Not file(INSTALL), which would put DESTDIR (the staging folder) in front once more.
    file(MAKE_DIRECTORY ${share}/lintian/overrides)
    file(COPY_FILE ${CPACK_OLED_LINTIAN_OVERRIDES} ${share}/lintian/overrides/${CPACK_PACKAGE_NAME})
endforeach()
file(GLOB staged_programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*")
foreach(program IN LISTS staged_programs)
    execute_process(COMMAND ${CPACK_OLED_STRIP} --remove-section=.comment --remove-section=.note
        ${program} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
