# What the desktop shows of the program: its icon rendered from the skin's SVG at the sizes of
# the hicolor theme (librsvg's rsvg-convert) and its AppStream metainfo. The menu entry, the
# metainfo and the icon are named after the AppStream component id; the window's class stays the
# command's name, which the menu entry's StartupWMClass names.
set(SELA_APP_ID com.karvo.selav2)
set(SELA_HOMEPAGE "https://karvo.example/sela-v2" CACHE STRING
    "The program's home page; the AppStream screenshots are under <home page>/screenshots")
set(SELA_MAINTAINER "KARVO Packaging <packaging@karvo.example>" CACHE STRING
    "The package's maintainer, as 'Name <address>'")
set(SELA_METAINFO ${PROJECT_BINARY_DIR}/${SELA_APP_ID}.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/tools/install/${SELA_APP_ID}.metainfo.xml.in ${SELA_METAINFO} @ONLY)
set(SELA_APP_ICON_SVG ${PROJECT_SOURCE_DIR}/res/skin/image/common/app_icon.svg)
set(SELA_ICON_SIZES 48 64 128 256)
set(SELA_ICON_DIR ${PROJECT_BINARY_DIR}/icons)

find_program(SELA_RSVG_CONVERT rsvg-convert REQUIRED)
set(icons)
foreach(size IN LISTS SELA_ICON_SIZES)
    set(icon ${SELA_ICON_DIR}/${size}/${SELA_APP_ID}.png)
    add_custom_command(OUTPUT ${icon}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${SELA_ICON_DIR}/${size}
        COMMAND ${SELA_RSVG_CONVERT} -w ${size} -h ${size} -o ${icon} ${SELA_APP_ICON_SVG}
        DEPENDS ${SELA_APP_ICON_SVG} VERBATIM)
    list(APPEND icons ${icon})
endforeach()
add_custom_target(desktop_icons ALL DEPENDS ${icons})
