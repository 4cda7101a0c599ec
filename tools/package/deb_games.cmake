# Runs inside CPack after the staging install: Debian keeps games in
# /usr/games. The data stays in /usr/share/quarv, which the program finds
# from there just as from /usr/bin (both sit one level below /usr).
set(stage "${CPACK_TEMPORARY_DIRECTORY}")
if(EXISTS "${stage}/usr/bin/quarv")
  file(MAKE_DIRECTORY "${stage}/usr/games")
  file(RENAME "${stage}/usr/bin/quarv" "${stage}/usr/games/quarv")
  file(REMOVE_RECURSE "${stage}/usr/bin")
endif()
