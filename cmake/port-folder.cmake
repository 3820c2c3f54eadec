# The port for ARM Linux handhelds: its folder, the zip port collections
# ship, and their tests (the `port` presets). The folder is
# tools/port/make-folder.sh's work, as root: it keeps a Debian 11 root and
# the libraries under build-port/, and rebuilds only what changed.
set(VELO_PORT_OUT ${CMAKE_BINARY_DIR}/folder)
set(VELO_PORT_ZIP ${CMAKE_BINARY_DIR}/velo.zip)

add_custom_target(port-folder ALL
  COMMAND bash ${PROJECT_SOURCE_DIR}/tools/port/make-folder.sh ${VELO_PORT_OUT}
  USES_TERMINAL VERBATIM)

# The pictures the port's screens must show are this machine's velo-replay's,
# built here so that the port needs no other build first.
include(ExternalProject)
ExternalProject_Add(native-replay
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/native
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DVELO_WERROR=ON
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target velo-replay
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  USES_TERMINAL_BUILD ON
  # After the folder, whose making installs what this build needs.
  DEPENDS port-folder)
set(VELO_REFERENCE_REPLAY ${CMAKE_BINARY_DIR}/native/velo-replay)

# The screenshot is the port's own title on a 640x480 screen, taken as its
# tests take their screens.
add_custom_target(port-zip ALL
  COMMAND bash ${PROJECT_SOURCE_DIR}/tools/port/make-zip.sh ${VELO_PORT_OUT} ${VELO_REFERENCE_REPLAY}
          ${VELO_PORT_ZIP}
  USES_TERMINAL VERBATIM)
add_dependencies(port-zip port-folder native-replay)

include(CTest)
add_test(NAME port/glibc
  COMMAND bash ${PROJECT_SOURCE_DIR}/tools/port/check-glibc.sh ${VELO_PORT_OUT})
add_test(NAME port/zip
  COMMAND python3 ${PROJECT_SOURCE_DIR}/tools/port/check-zip.py ${VELO_PORT_ZIP})
add_test(NAME port/zip-checker
  COMMAND python3 ${PROJECT_SOURCE_DIR}/tests/port/check_zip_test.py
          ${PROJECT_SOURCE_DIR}/tools/port/check-zip.py ${VELO_PORT_ZIP})
add_test(NAME port/screenshot
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/port/screenshot.sh ${VELO_PORT_ZIP} ${VELO_REFERENCE_REPLAY})
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/shots)
# armhf on the three screen sizes most handhelds have, arm64 on a wide one
# too. Not 3x (1280x720): Debian 11's SDL 2 stretches in software here, with
# rows of 3 and 4 pixels at 3x; a handheld's SDL scales on its GPU.
add_test(NAME port/arm64
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/port/run.sh ${VELO_PORT_OUT} arm64
          ${VELO_REFERENCE_REPLAY} ${CMAKE_BINARY_DIR}/shots
          640x480 720x720 480x320 854x480)
add_test(NAME port/armhf
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/port/run.sh ${VELO_PORT_OUT} armhf
          ${VELO_REFERENCE_REPLAY} ${CMAKE_BINARY_DIR}/shots
          640x480 720x720 480x320)
# The collection's way in: a stand-in control folder and key helper, its
# SIGTERM at moments of every kind, and the port's own exit on the pad.
add_test(NAME port/collection
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/port/collection.sh ${VELO_PORT_OUT} arm64
          ${VELO_REFERENCE_REPLAY})
add_test(NAME port/collection-armhf
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/port/collection.sh ${VELO_PORT_OUT} armhf
          ${VELO_REFERENCE_REPLAY})
# velo-packs through its own launch script: the chooser's screen.
add_test(NAME port/packs
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/port/packs.sh ${VELO_PORT_OUT} arm64
          ${VELO_REFERENCE_REPLAY} ${CMAKE_BINARY_DIR}/shots)
add_test(NAME port/packs-armhf
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/port/packs.sh ${VELO_PORT_OUT} armhf
          ${VELO_REFERENCE_REPLAY} ${CMAKE_BINARY_DIR}/shots)
set_tests_properties(port/arm64 port/armhf port/collection port/collection-armhf port/packs port/packs-armhf
  PROPERTIES TIMEOUT 1200)
