# The game for a browser: the same core library and front end, the browser
# entry point (app/main_web.cpp), SDL2 and SDL2_mixer built for the web by
# scripts/web_deps.sh, and the pictures, fonts and sounds packed for the page.
# scripts/web.sh configures it with emcmake; the desktop build never sees it.
set(QUARV_WEB_SDL2 "" CACHE PATH "SDL2 built for the web (install prefix)")
set(QUARV_WEB_MIXER "" CACHE PATH "SDL2_mixer built for the web (install prefix)")
set(QUARV_WEB_DATA "" CACHE PATH "The game's pictures, fonts and sounds")
set(QUARV_WEB_HELP "" CACHE PATH "The help pages, fetched after the first frame")
set(QUARV_WEB_ICONS "" CACHE PATH "The application icons (icongen's output)")
foreach(dir QUARV_WEB_SDL2 QUARV_WEB_MIXER QUARV_WEB_DATA QUARV_WEB_HELP QUARV_WEB_ICONS)
  if(NOT IS_DIRECTORY "${${dir}}")
    message(FATAL_ERROR "${dir} must name a directory (scripts/web.sh sets it)")
  endif()
endforeach()

file(GLOB WEB_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/app/*.cpp
  ${CMAKE_SOURCE_DIR}/assets/*_gl.cpp ${CMAKE_SOURCE_DIR}/render/*_gl.cpp)
# The desktop's own files (its entry point, its checkpoint writer and those
# ending in _desktop.cpp or _x11.cpp), and the display-free ones the core
# library holds.
list(FILTER WEB_SOURCES EXCLUDE REGEX "app/(main|tick|script|board_requests|checkpoint_writer_thread|[a-z_]*_desktop|[a-z_]*_x11)\\.cpp$")
# The desktop's GL 1.1 replayer and its savings, which copy and composite
# the picture to spare a CPU rasteriser: the page has a WebGL replayer.
list(FILTER WEB_SOURCES EXCLUDE REGEX "render/(replay|still_layers|screen_copy|filtered_background|kept_play_screen)_gl\\.cpp$")
# Files only the page uses.
list(APPEND WEB_SOURCES ${CMAKE_SOURCE_DIR}/app/web/checkpoint_writer_direct.cpp
  ${CMAKE_SOURCE_DIR}/render/replay_webgl.cpp)
file(GLOB WEB_DATA_FILES CONFIGURE_DEPENDS ${QUARV_WEB_DATA}/*)
file(GLOB WEB_HELP_FILES CONFIGURE_DEPENDS ${QUARV_WEB_HELP}/*)

add_executable(quarv_web ${WEB_SOURCES})
target_include_directories(quarv_web PRIVATE
  ${QUARV_WEB_SDL2}/include/SDL2 ${QUARV_WEB_MIXER}/include/SDL2)
target_compile_definitions(quarv_web PRIVATE QUARV_VERSION="${PROJECT_VERSION}")
# The mixer is linked whether or not the sound code uses it yet; unused, it
# costs nothing in the output.
target_link_libraries(quarv_web PRIVATE quarv_core
  ${QUARV_WEB_MIXER}/lib/libSDL2_mixer.a ${QUARV_WEB_SDL2}/lib/libSDL2.a)
# Used by SDL's own JavaScript (audio start and callbacks); the toolchain adds
# them by itself only for the SDL it bundles. In a file: a '$' in a link
# option does not survive make.
set(WEB_SDL_JS_FUNCS ${CMAKE_BINARY_DIR}/sdl_js_funcs.json)
file(WRITE ${WEB_SDL_JS_FUNCS} "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
set(WEB_SHELL ${CMAKE_SOURCE_DIR}/app/web/shell.html)
set(WEB_PRE_JS ${CMAKE_SOURCE_DIR}/app/web/storage.js)
set(WEB_SHARE_JS ${CMAKE_SOURCE_DIR}/app/web/share.js)
set(WEB_LIBRARY_JS ${CMAKE_SOURCE_DIR}/app/web/pixels.js)
set(WEB_MANIFEST ${CMAKE_SOURCE_DIR}/app/web/manifest.webmanifest)
set(WEB_WORKER ${CMAKE_SOURCE_DIR}/app/web/sw.js)
target_link_options(quarv_web PRIVATE
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  -sGL_TRACK_ERRORS=0
  -sMINIFY_HTML=0
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${WEB_SDL_JS_FUNCS}
  -sEXPORTED_FUNCTIONS=_main,_quarvPageHidden,_quarvSaveNow,_quarvTypeKey,_quarvHelpArrived,_quarvPlayScript,_quarvDrawScript,_quarvSharesAt,_quarvShareNotice,_quarvDailyShown,_quarvNetAnswer,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=FS,ccall
  -lidbfs.js
  "--preload-file=${QUARV_WEB_DATA}@/data"
  --shell-file=${WEB_SHELL}
  --pre-js=${WEB_PRE_JS}
  --pre-js=${WEB_SHARE_JS}
  --js-library=${WEB_LIBRARY_JS})
set_target_properties(quarv_web PROPERTIES
  OUTPUT_NAME index SUFFIX .html
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/site
  LINK_DEPENDS "${WEB_SHELL};${WEB_PRE_JS};${WEB_SHARE_JS};${WEB_LIBRARY_JS};${WEB_MANIFEST};${WEB_WORKER};${WEB_DATA_FILES};${WEB_HELP_FILES}")
# The page fetches the packed data gzip-compressed and unpacks it itself
# (any static server will do); index.data and help.data stay beside it for
# browsers that cannot unpack gzip. The help pages are a package of their
# own, fetched after the first frame. The code and the script get a gzip
# copy for servers that send such copies compressed (tools/web/serve.py).
find_program(WEB_PYTHON python3 REQUIRED)
set(WEB_SITE ${CMAKE_BINARY_DIR}/site)
add_custom_command(TARGET quarv_web POST_BUILD
  COMMAND ${WEB_PYTHON} ${CMAKE_SOURCE_DIR}/tools/web/pack_files.py ${WEB_SITE}/help.data ${WEB_HELP_FILES}
  COMMAND gzip -9 -n -f -k ${WEB_SITE}/index.data ${WEB_SITE}/help.data ${WEB_SITE}/index.js ${WEB_SITE}/index.wasm
  VERBATIM)

# Installable and offline: the manifest and its icons beside the page, then
# the service worker with the list of the files it keeps, versioned by their
# bytes. index.data and help.data stay out: they are only the fallback of
# old browsers.
add_custom_command(TARGET quarv_web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${WEB_MANIFEST} ${WEB_SITE}/manifest.webmanifest
  COMMAND ${CMAKE_COMMAND} -E copy ${QUARV_WEB_ICONS}/192x192/quarv.png ${WEB_SITE}/icon-192.png
  COMMAND ${CMAKE_COMMAND} -E copy ${QUARV_WEB_ICONS}/512x512/quarv.png ${WEB_SITE}/icon-512.png
  COMMAND ${WEB_PYTHON} ${CMAKE_SOURCE_DIR}/tools/web/service_worker.py ${WEB_WORKER} ${WEB_SITE}
    index.html index.js index.wasm index.data.gz help.data.gz manifest.webmanifest icon-192.png icon-512.png
  VERBATIM)
