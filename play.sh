#!/bin/bash
# Builds the game (the `play` preset) and starts it in a window scaled three times.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install-packages.sh packages-build.txt
cmake --preset play >/dev/null
cmake --build --preset play -j"$(nproc)"
export SDL12COMPAT_WINDOW_SCALING="${SDL12COMPAT_WINDOW_SCALING:-3}"
export SDL12COMPAT_SCALE_METHOD="${SDL12COMPAT_SCALE_METHOD:-nearest}"
exec ./build/velo
