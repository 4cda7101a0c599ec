# The score server's Debian package, a CPack component beside the game's:
# the program, its manual page and a hardened systemd unit.
install(TARGETS quarv-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT quarv-server)
add_custom_command(
  OUTPUT ${QUARV_DIST_OUT}/quarv-server.1.gz
  COMMAND sh -c "gzip -9n -c '${CMAKE_SOURCE_DIR}/tools/package/quarv-server.1' > quarv-server.1.gz"
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/package/quarv-server.1
  WORKING_DIRECTORY ${QUARV_DIST_OUT}
  VERBATIM)
add_custom_target(quarv_server_dist ALL DEPENDS ${QUARV_DIST_OUT}/quarv-server.1.gz)
install(FILES ${QUARV_DIST_OUT}/quarv-server.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT quarv-server)
# Debian's units live in /lib/systemd/system.
install(FILES ${CMAKE_SOURCE_DIR}/tools/package/quarv-server.service
  DESTINATION /lib/systemd/system COMPONENT quarv-server)
install(FILES ${CMAKE_SOURCE_DIR}/tools/package/copyright ${QUARV_DIST_OUT}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quarv-server COMPONENT quarv-server)

list(APPEND CPACK_COMPONENTS_ALL quarv-server)
set(CPACK_DEBIAN_QUARV-SERVER_PACKAGE_NAME quarv-server)
set(CPACK_DEBIAN_QUARV-SERVER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_QUARV-SERVER_DESCRIPTION
"score server for Quarv's daily board
quarv-server serves the JSON API of Quarv's daily board. It replays every
record it is sent with the game's own rules and stores its own score, in
SQLite; limits per address and per player, and a systemd unit that runs it
as a dynamic user with no capabilities.")
