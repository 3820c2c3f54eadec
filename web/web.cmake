# The web build (preset `web`): the game as a folder of static files for a
# browser, and velo-replay for node, from the same sources as the desktop.
# Emscripten's SDL 1.2 stands in for SDL, with our own script library in
# place of the parts the game needs exact (src/platform/web/library.js).

file(GLOB VELO_WEB_SOURCES CONFIGURE_DEPENDS src/platform/web/*.cpp src/platform/windowless/*.cpp)
set(VELO_WEB_LIBRARY ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/web/library.js)

# Emscripten's script optimiser needs Debian's acorn, found through NODE_PATH.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

set(VELO_WEB_LINK_OPTIONS
  "SHELL:--js-library ${VELO_WEB_LIBRARY}"
  -sALLOW_MEMORY_GROWTH=1
  -sSTRICT_JS=1)

# The game, for the page and for node's velo-replay alike. On the page its
# blocking loops yield to the browser through Asyncify; the page starts it
# once the player has clicked or pressed a key.
add_library(velogame STATIC ${VELO_GAME_SOURCES} ${VELO_WEB_SOURCES})
target_include_directories(velogame PUBLIC src)
target_compile_options(velogame PUBLIC -O2)

# The replay library (src/replay/), as on the desktop.
file(GLOB VELO_REPLAY_LIBRARY_SOURCES CONFIGURE_DEPENDS src/replay/*.cpp)
add_library(veloreplay STATIC ${VELO_REPLAY_LIBRARY_SOURCES})
target_link_libraries(veloreplay PUBLIC velogame)

# The page's own calls (web/page.cpp): the pack reader, runs of the game on
# a pack, and proofs checked as velo-replay --verify checks them (the
# replay library's), for the editor page beside the game's; and the editor's
# packs through the game's writer, with the reader's limits (page_packs.cpp);
# and a kept pack's progress through the programs' reader and writer
# (page_keeping.cpp).
add_executable(velo src/main.cpp web/page.cpp web/page_packs.cpp web/page_keeping.cpp)
target_link_libraries(velo PRIVATE veloreplay)
set_target_properties(velo PROPERTIES
  SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/web
  LINK_DEPENDS ${VELO_WEB_LIBRARY})
target_link_options(velo PRIVATE ${VELO_WEB_LINK_OPTIONS}
  -O2
  -sASYNCIFY=1
  -sENVIRONMENT=web
  -sINVOKE_RUN=0
  "-sEXPORTED_RUNTIME_METHODS=['callMain','ccall','FS','UTF8ToString']"
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
  "SHELL:--preload-file ${CMAKE_CURRENT_SOURCE_DIR}/velodat@velodat")
foreach(page index.html editor.html editor.css editor.js engine.js pack-link.js touch-controls.js)
  configure_file(web/${page} ${CMAKE_BINARY_DIR}/web/${page} COPYONLY)
endforeach()

# velo-replay for node, reading and writing the real file system.
file(GLOB VELO_REPLAY_SOURCES CONFIGURE_DEPENDS tools/replay/*.cpp)
add_executable(velo-replay ${VELO_REPLAY_SOURCES})
target_include_directories(velo-replay PRIVATE tools/replay)
target_link_libraries(velo-replay PRIVATE veloreplay)
set_target_properties(velo-replay PROPERTIES SUFFIX .js LINK_DEPENDS ${VELO_WEB_LIBRARY})
target_link_options(velo-replay PRIVATE ${VELO_WEB_LINK_OPTIONS}
  -O2
  -sENVIRONMENT=node
  -sNODERAWFS=1
  -sEXIT_RUNTIME=1)

# ---- The page as an app ------------------------------------------------------
# Its manifest and icons (made by tools/assetgen/), the scripts that keep a
# player's packs in the browser, and sw.js, the service worker that keeps
# every file of the folder for playing offline. sw.js is written last, from
# what is in the folder, by Workbox's generator (npm, from web/package-lock.json,
# installed into the build folder).
file(GLOB VELO_WEB_ICONS CONFIGURE_DEPENDS web/icons/*.png)
foreach(file velo.webmanifest offline.js pack-store.js my-packs.js game-packs.js)
  configure_file(web/${file} ${CMAKE_BINARY_DIR}/web/${file} COPYONLY)
endforeach()
foreach(icon ${VELO_WEB_ICONS})
  get_filename_component(name ${icon} NAME)
  configure_file(${icon} ${CMAKE_BINARY_DIR}/web/icons/${name} COPYONLY)
endforeach()

set(VELO_WEB_TOOLS ${CMAKE_BINARY_DIR}/web-tools)
add_custom_command(
  OUTPUT ${VELO_WEB_TOOLS}/node_modules/.package-lock.json
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VELO_WEB_TOOLS}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/web/package.json
          ${CMAKE_CURRENT_SOURCE_DIR}/web/package-lock.json ${VELO_WEB_TOOLS}
  COMMAND ${CMAKE_COMMAND} -E chdir ${VELO_WEB_TOOLS} npm ci --no-audit --no-fund --loglevel=error
  DEPENDS web/package.json web/package-lock.json
  COMMENT "Installing the web build's tools (npm ci)"
  VERBATIM)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/web/sw.js
  COMMAND node ${CMAKE_CURRENT_SOURCE_DIR}/web/precache.mjs ${CMAKE_BINARY_DIR}/web ${VELO_WEB_TOOLS}/node_modules
  DEPENDS velo web/precache.mjs ${VELO_WEB_TOOLS}/node_modules/.package-lock.json ${VELO_WEB_ICONS}
          web/index.html web/editor.html web/editor.css web/editor.js web/engine.js web/pack-link.js
          web/velo.webmanifest web/offline.js web/pack-store.js web/my-packs.js web/game-packs.js
  COMMENT "Writing the service worker, sw.js"
  VERBATIM)
add_custom_target(velo-offline ALL DEPENDS ${CMAKE_BINARY_DIR}/web/sw.js)
