# `cpack` in the build folder makes a Debian package of what cmake --install puts under /usr. The
# maintainer is a placeholder a packager sets, as the home page is.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME karvo-sela-v2)
set(CPACK_PACKAGE_VENDOR KARVO)
set(CPACK_PACKAGE_CONTACT "${SELA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Set up KARVO keyboards, mice, mouse pads and headsets")
set(CPACK_PACKAGE_DESCRIPTION "KARVO Sela V2 finds the KARVO keyboard, mouse, mouse pad and headset plugged
into the computer and shows a page for each, where you set key assignments,
macros, lighting effects, DPI stages and polling rate, recoil data, and the
headset's equaliser, microphone and voice settings. Settings are kept in
profiles per device; light effects that follow the music or the colours of the
screen are computed on the computer and streamed to the devices.
.
The package's udev rule gives the logged-in user access to the devices.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SELA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${SELA_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# The program's font families; fontconfig finds them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-core, fonts-noto-cjk, fonts-urw-base35")
# The emoji of profile names, as outlines; the file dialogs the program uses without a desktop portal.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-symbola, xdg-desktop-portal | zenity | kdialog")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/tools/install/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
