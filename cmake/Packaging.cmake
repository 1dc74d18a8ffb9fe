# `cpack -G DEB` in a build configured with CMAKE_INSTALL_PREFIX=/usr (scripts/build-deb);
# scripts/check-package checks the result.
add_subdirectory(${PROJECT_SOURCE_DIR}/packaging ${PROJECT_BINARY_DIR}/packaging)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmo-quickscan)
set(CPACK_PACKAGE_VENDOR Orlenta)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Orlenta Velmo Quickscan: AVG-quickscan met PDF-rapport")
set(CPACK_PACKAGE_DESCRIPTION [=[
Met Velmo Quickscan toetst een kleine Nederlandse organisatie in ongeveer een
kwartier hoe goed zij aan de AVG voldoet. Een wizard van zeven stappen vraagt
naar de organisatie, de systemen met persoonsgegevens, de
toegangsbeveiliging, het beleid en de procedures. Het programma toetst de
antwoorden aan een vaste regelset, elke regel gekoppeld aan een artikel van de
AVG, toont een compliancepercentage met het aantal bevindingen per
risiconiveau en schrijft op verzoek een PDF-rapport met een actielijst.

Alles gebeurt op de eigen computer. Het pakket bevat ook velmo_quickscan_cli,
dat dezelfde scan en hetzelfde rapport zonder venster maakt.]=])
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.orlenta.nl")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Orlenta <support@orlenta.nl>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Depends come from the linked libraries (libgtk-3-0, libwebkit2gtk-4.1-0, libhpdf, libqpdf,
# libharfbuzz-subset0, libcurl, libssl, ...), as dpkg-shlibdeps reads them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The report embeds its TrueType fonts from this package (no library links to it).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-extra")
# Policy: installed binaries carry no debugging symbols, and every file and folder has the
# standard permissions whatever the build machine's umask.
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
