# Installs the build into PREFIX and checks what a desktop needs of it.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
include(GNUInstallDirs)
set(program ${PREFIX}/${CMAKE_INSTALL_LIBDIR}/karvo-sela-v2)
foreach(path IN ITEMS
        ${program}/sela
        ${program}/skin/res.xml
        ${program}/skin/lang/en.xml
        ${program}/DefaultData
        ${PREFIX}/bin/karvo-sela-v2
        ${PREFIX}/share/applications/karvo-sela-v2.desktop
        ${PREFIX}/share/icons/hicolor/scalable/apps/karvo-sela-v2.svg
        ${PREFIX}/lib/udev/rules.d/70-karvo-sela.rules)
    if(NOT EXISTS ${path})
        message(FATAL_ERROR "not installed: ${path}")
    endif()
endforeach()
# The command is the program itself, found through the link, so its files are found beside it.
file(REAL_PATH ${PREFIX}/bin/karvo-sela-v2 target)
file(REAL_PATH ${program}/sela expected)
if(NOT target STREQUAL expected)
    message(FATAL_ERROR "karvo-sela-v2 leads to ${target}, not ${expected}")
endif()
file(READ ${PREFIX}/share/applications/karvo-sela-v2.desktop entry)
foreach(line IN ITEMS "Exec=karvo-sela-v2" "Icon=karvo-sela-v2" "Type=Application")
    string(FIND "${entry}" "${line}" at)
    if(at LESS 0)
        message(FATAL_ERROR "the menu entry lacks ${line}")
    endif()
endforeach()
find_program(VALIDATE desktop-file-validate)
if(VALIDATE)
    execute_process(COMMAND ${VALIDATE} ${PREFIX}/share/applications/karvo-sela-v2.desktop RESULT_VARIABLE valid)
    if(NOT valid EQUAL 0)
        message(FATAL_ERROR "desktop-file-validate refuses the menu entry")
    endif()
endif()
file(REMOVE_RECURSE ${PREFIX})
