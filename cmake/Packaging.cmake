# `cpack -G DEB` in a build configured with CMAKE_INSTALL_PREFIX=/usr (scripts/build-deb).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmo-quickscan)
set(CPACK_PACKAGE_VENDOR Orlenta)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Orlenta Velmo Quickscan: AVG-quickscan met PDF-rapport")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.orlenta.nl")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Orlenta")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Depends come from the linked libraries (libgtk-3-0, libwebkit2gtk-4.1-0, libhpdf, libqpdf,
# libcurl, libssl, ...), as dpkg-shlibdeps reads them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
