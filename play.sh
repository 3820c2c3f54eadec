#!/bin/bash
# Builds the game (the `play` preset) and starts it, in a window scaled three
# times with sharp pixels.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install-packages.sh packages-build.txt
cmake --preset play >/dev/null
cmake --build --preset play -j"$(nproc)"
exec ./build/velo
