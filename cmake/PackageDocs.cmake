# What a Debian package carries beside the program: its copyright (machine-readable), its
# changelog, and manual pages for the two commands, written by help2man from their --help and
# --version. Compressed as Debian wants them: gzip -9, no time stamp.
set(SELA_DOC_DIR ${PROJECT_BINARY_DIR}/doc)
configure_file(${PROJECT_SOURCE_DIR}/tools/install/copyright.in ${SELA_DOC_DIR}/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/tools/install/changelog.in ${SELA_DOC_DIR}/changelog @ONLY)

find_program(SELA_GZIP gzip REQUIRED)
find_program(SELA_HELP2MAN help2man REQUIRED)
add_custom_command(OUTPUT ${SELA_DOC_DIR}/changelog.gz
    COMMAND ${SELA_GZIP} -9nkf ${SELA_DOC_DIR}/changelog
    DEPENDS ${SELA_DOC_DIR}/changelog VERBATIM)
set(docs ${SELA_DOC_DIR}/changelog.gz)
# <command>|<target>|<what the NAME section says of it>; the sections --help does not give (the
# environment, the files, other pages) come from tools/install/<command>.h2m where there is one.
foreach(page IN ITEMS "karvo-sela-v2|sela|set up KARVO keyboards, mice, mouse pads and headsets"
                      "sela-send|sela-send|send a message to the running KARVO Sela V2")
    string(REPLACE "|" ";" parts "${page}")
    list(GET parts 0 command)
    list(GET parts 1 target)
    list(GET parts 2 name)
    set(manual ${SELA_DOC_DIR}/${command}.1)
    set(include ${PROJECT_SOURCE_DIR}/tools/install/${command}.h2m)
    set(include_option)
    set(include_file)
    if(EXISTS ${include})
        set(include_option --include=${include})
        set(include_file ${include})
    endif()
    add_custom_command(OUTPUT ${manual}.gz
        COMMAND ${SELA_HELP2MAN} --no-info --no-discard-stderr --name=${name} ${include_option} --output=${manual}
                $<TARGET_FILE:${target}>
        COMMAND ${SELA_GZIP} -9nf ${manual}
        DEPENDS ${target} ${include_file} VERBATIM)
    list(APPEND docs ${manual}.gz)
    install(FILES ${manual}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_target(package_docs ALL DEPENDS ${docs})

install(FILES ${SELA_DOC_DIR}/copyright ${SELA_DOC_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/karvo-sela-v2)
