# `cpack` in the build folder makes a Debian package of what cmake --install puts under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME karvo-sela-v2)
set(CPACK_PACKAGE_VENDOR KARVO)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Set up KARVO keyboards, mice, mouse pads and headsets")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "KARVO")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The program's font families; fontconfig finds them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-core, fonts-noto-cjk")
# The emoji of profile names, as outlines.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-symbola")
include(CPack)
