# The handheld port folder and its tests (the `handheld` presets). The work
# is tools/port/make-folder.sh's, as root: it keeps a Debian 11 root and the
# libraries under build-port/, and rebuilds only what changed.
set(VELO_PORT_OUT ${CMAKE_BINARY_DIR}/folder)
set(VELO_REFERENCE_REPLAY ${PROJECT_SOURCE_DIR}/build-test/velo-replay CACHE FILEPATH
    "The native velo-replay whose pictures the port's screens must show (the test preset's)")

add_custom_target(port-folder ALL
  COMMAND bash ${PROJECT_SOURCE_DIR}/tools/port/make-folder.sh ${VELO_PORT_OUT}
  USES_TERMINAL VERBATIM)

include(CTest)
add_test(NAME port/glibc
  COMMAND bash ${PROJECT_SOURCE_DIR}/tools/port/check-glibc.sh ${VELO_PORT_OUT})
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
set_tests_properties(port/arm64 port/armhf PROPERTIES TIMEOUT 1200)
