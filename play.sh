#!/bin/bash
# Builds the game and starts it (in a window scaled three times).
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install-packages.sh packages-build.txt
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build -j"$(nproc)" --target velo
exec ./build/velo
