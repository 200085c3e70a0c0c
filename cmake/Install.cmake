# cmake --install: the program with the files it reads beside it under lib/karvo-sela-v2, a
# command on PATH, the menu entry, its icon and the udev rule that opens the devices to the user.
include(GNUInstallDirs)
set(SELA_PROGRAM_DIR ${CMAKE_INSTALL_LIBDIR}/karvo-sela-v2)

install(TARGETS sela RUNTIME DESTINATION ${SELA_PROGRAM_DIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/res/ DESTINATION ${SELA_PROGRAM_DIR})
# The Font folder, from Debian's Noto fonts where they are installed.
include(${CMAKE_CURRENT_LIST_DIR}/ProgramFonts.cmake)
foreach(font IN LISTS SELA_PROGRAM_FONTS)
    string(REPLACE "|" ";" parts "${font}")
    list(GET parts 0 source)
    list(GET parts 1 name)
    install(FILES ${source} DESTINATION ${SELA_PROGRAM_DIR}/Font RENAME ${name} OPTIONAL)
endforeach()

# The program finds its files beside its own image, so the command is a link to it.
install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"\${bin}\")
    file(CREATE_LINK \"../${SELA_PROGRAM_DIR}/sela\" \"\${bin}/karvo-sela-v2\" SYMBOLIC)
")
install(FILES ${PROJECT_SOURCE_DIR}/tools/install/karvo-sela-v2.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/res/skin/image/common/app_icon.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME karvo-sela-v2.svg)
install(FILES ${PROJECT_SOURCE_DIR}/tools/install/70-karvo-sela.rules DESTINATION lib/udev/rules.d)
