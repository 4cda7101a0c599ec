# Installing the game like any desktop program, relocatable: the program in
# bin/, its data in share/quarv/ (found relative to the program), the desktop
# entry, AppStream metadata, icons, manual page and documents; and a Debian
# package built from the same rules with CPack.

set(QUARV_APP_ID org.quarv.Quarv)
# The game's files form the `quarv` package; the score server's
# (tools/package/server.cmake) name their own component.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME quarv)

install(TARGETS quarv RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Every picture, font and sound the generators drew into the build's data.
install(DIRECTORY ${CMAKE_BINARY_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/quarv
  FILES_MATCHING PATTERN "*.tga" PATTERN "*.glf" PATTERN "*.wav")
install(FILES ${CMAKE_SOURCE_DIR}/tools/package/${QUARV_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/tools/package/${QUARV_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 24 32 48 64 128 192 256 512)
  install(FILES ${QUARV_ICON_DIR}/${size}x${size}/quarv.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${QUARV_APP_ID}.png)
endforeach()

# Compressed the reproducible way (no name, no time stamp), as packages want.
set(QUARV_DIST_OUT ${CMAKE_BINARY_DIR}/dist)
set(QUARV_MAINTAINER "The Quarv developers <quarv-developers@example.org>")
configure_file(${CMAKE_SOURCE_DIR}/tools/package/changelog.in ${QUARV_DIST_OUT}/changelog @ONLY)
add_custom_command(
  OUTPUT ${QUARV_DIST_OUT}/quarv.6.gz ${QUARV_DIST_OUT}/changelog.gz
  COMMAND sh -c "gzip -9n -c '${CMAKE_SOURCE_DIR}/tools/package/quarv.6' > quarv.6.gz"
  COMMAND sh -c "gzip -9n -c changelog > changelog.gz"
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/package/quarv.6 ${QUARV_DIST_OUT}/changelog
  WORKING_DIRECTORY ${QUARV_DIST_OUT}
  VERBATIM)
add_custom_target(quarv_dist ALL DEPENDS ${QUARV_DIST_OUT}/quarv.6.gz ${QUARV_DIST_OUT}/changelog.gz)
install(FILES ${QUARV_DIST_OUT}/quarv.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE
  ${CMAKE_SOURCE_DIR}/tools/package/copyright ${QUARV_DIST_OUT}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quarv)

set(CPACK_GENERATOR DEB)
# One package per component: quarv, and quarv-server when the server is
# built. include(CPack) comes once every component is known (CMakeLists.txt).
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL quarv)
set(CPACK_DEBIAN_QUARV_PACKAGE_NAME quarv)
set(CPACK_PACKAGE_NAME quarv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quarv developers")
set(CPACK_PACKAGE_CONTACT "${QUARV_MAINTAINER}")
# Each component's description is its summary line, then the long text:
# CPack would put one package-wide summary in front of every component's.
set(CPACK_DEBIAN_QUARV_DESCRIPTION
"puzzle game: shoot blocks into a board and clear colours
Quarv is a puzzle game on an 8 x 8 board of coloured blocks. Fire the next
block into any row or column from one of the four edges: it pushes the
whole lane one cell onward. Every block with two neighbours of its own
colour clears with them in a burst of particles. Three game types (NORMAL,
HARD and TIMED), score tables, and a save that resumes the game where it
stopped.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_QUARV_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUARV_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL opens the OpenGL library at run time, which the scan cannot see.
set(CPACK_DEBIAN_QUARV_PACKAGE_DEPENDS "libgl1")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/tools/package/deb_games.cmake)
