# A Debian package of the installed tree: `cpack -G DEB` in the build folder makes
# whirlix_<version>_<arch>.deb. dpkg-shlibdeps works out the Qt and C++ run-time packages
# from the binaries themselves; libwinapi.so travels inside the package, in lib/whirlix.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME whirlix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "spinning colour cube drawn as two interlocking tetrahedra")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "One window in which a colour cube, drawn as two interlocking tetrahedra, spins. The keyboard steers the figure; the star key saves the picture as test.gif.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Whirlix developers <whirlix@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CPACK_PACKAGING_INSTALL_PREFIX}/lib/whirlix)
# The link labels hand their pages to the desktop's opener.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
include(CPack)
