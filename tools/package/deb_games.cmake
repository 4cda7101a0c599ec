# Runs inside CPack after the staging install: Debian keeps games in
# /usr/games. The data stays in /usr/share/quarv, which the program finds
# from there just as from /usr/bin (both sit one level below /usr). Each
# component is staged in a folder of its own; only the game moves.
set(stage "${CPACK_TEMPORARY_DIRECTORY}")
foreach(root "${stage}" "${stage}/quarv")
  if(EXISTS "${root}/usr/bin/quarv")
    file(MAKE_DIRECTORY "${root}/usr/games")
    file(RENAME "${root}/usr/bin/quarv" "${root}/usr/games/quarv")
    file(GLOB left "${root}/usr/bin/*")
    if(NOT left)
      file(REMOVE_RECURSE "${root}/usr/bin")
    endif()
  endif()
endforeach()
