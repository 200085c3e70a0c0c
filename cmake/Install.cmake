# cmake --install: the program in libexec/karvo-sela-v2 with links to the files it reads beside it,
# those files (skin, default data) in share/karvo-sela-v2, the commands on PATH, the
# menu entry, its icons, the AppStream metainfo and the udev rule that opens the devices to the
# user. Every link is made in the build tree, afresh at each configure, and installed as a link,
# so the install manifest lists it.
include(GNUInstallDirs)
set(SELA_PROGRAM_DIR ${CMAKE_INSTALL_LIBEXECDIR}/karvo-sela-v2)
set(SELA_DATA_DIR ${CMAKE_INSTALL_DATADIR}/karvo-sela-v2)
set(SELA_LINKS ${PROJECT_BINARY_DIR}/install-links)
file(REMOVE_RECURSE ${SELA_LINKS})

# Writes a symbolic link at <SELA_LINKS>/<where>/<name> pointing at target.
function(sela_link where name target)
    file(MAKE_DIRECTORY ${SELA_LINKS}/${where})
    file(CREATE_LINK ${target} ${SELA_LINKS}/${where}/${name} SYMBOLIC)
endfunction()

install(TARGETS sela RUNTIME DESTINATION ${SELA_PROGRAM_DIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/res/ DESTINATION ${SELA_DATA_DIR})

# The program reads skin/ and DefaultData/ beside its own image; its fonts are the system's,
# found through fontconfig.
file(RELATIVE_PATH SELA_PROGRAM_TO_DATA /${SELA_PROGRAM_DIR} /${SELA_DATA_DIR})
foreach(folder IN ITEMS skin DefaultData)
    sela_link(program ${folder} ${SELA_PROGRAM_TO_DATA}/${folder})
endforeach()
install(DIRECTORY ${SELA_LINKS}/program/ DESTINATION ${SELA_PROGRAM_DIR})

# The command starts the program from its folder; a script, not a link, as a package's size counts
# a link's target again.
file(RELATIVE_PATH SELA_BIN_TO_PROGRAM /${CMAKE_INSTALL_BINDIR} /${SELA_PROGRAM_DIR})
configure_file(${PROJECT_SOURCE_DIR}/tools/install/karvo-sela-v2.in ${PROJECT_BINARY_DIR}/karvo-sela-v2 @ONLY)
install(PROGRAMS ${PROJECT_BINARY_DIR}/karvo-sela-v2 DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS sela-send RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${PROJECT_SOURCE_DIR}/tools/install/${SELA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${SELA_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${SELA_APP_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${SELA_APP_ID}.svg)
foreach(size IN LISTS SELA_ICON_SIZES)
    install(FILES ${SELA_ICON_DIR}/${size}/${SELA_APP_ID}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
# udev reads /usr/lib/udev/rules.d, /usr/local/lib/udev/rules.d and /etc/udev/rules.d.
install(FILES ${PROJECT_SOURCE_DIR}/tools/install/70-karvo-sela.rules DESTINATION lib/udev/rules.d)
