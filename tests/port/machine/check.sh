#!/bin/bash
# The port seen as a handheld shows it, from a fresh clone (as root): makes
# the emulated handheld (tools/port/machine/make.sh), the port folder and
# the native velo-replay, then runs tests/port/machine/run.sh with both
# SDLs at every screen size. Its screens go to build-port/machine-shots/.
#   tests/port/machine/check.sh [run.sh's firmware|current and WxH...]
# Too slow for ./test.sh --all (each boot draws with Mesa's software
# renderer inside an emulated ARM processor): run it after changing the
# port folder, its launch script or the game's screen code.
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$top"
began=$(date +%s)
command -v ccache >/dev/null && export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER-ccache}
bash tools/port/machine/make.sh
bash tools/port/make-folder.sh build-port/cmake/folder
cmake --preset test >/dev/null
cmake --build --preset test -j2 --target velo-replay >/dev/null
echo "Made in $(( $(date +%s) - began )) s"
bash tests/port/machine/run.sh build-port/cmake/folder build-test/velo-replay build-port/machine-shots "$@"
