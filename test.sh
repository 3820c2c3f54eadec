#!/bin/bash
# Builds the game and runs every test: once plainly, once under
# AddressSanitizer and UndefinedBehaviorSanitizer. The sanitizer build also
# makes char unsigned, as on ARM, and turns warnings into errors. Between
# the two, the web build is checked against the plain one. Then, on 32-bit
# ARM under qemu: the replays give the same traces and screenshots as here,
# and the handheld build passes its tests (tools/test-cross.sh runs the ARM
# builds' whole suites).
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install-packages.sh packages-build.txt packages-test.txt packages-assets.txt \
    packages-web.txt
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
jobs="$(nproc)"
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-test -j"$jobs"
ctest --test-dir build-test -j"$jobs" --output-on-failure
tests/web/run.sh build-test/velo-replay
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVELO_SANITIZE=ON -DVELO_UNSIGNED_CHAR=ON \
    -DCMAKE_CXX_FLAGS=-Werror >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-asan -j"$jobs" --output-on-failure
bash tools/prepare-cross.sh armhf
cmake --preset armhf >/dev/null
cmake --build --preset armhf --target velo-replay
bash tools/check-sameness.sh armhf
cmake --preset gp2x-armhf >/dev/null
cmake --build --preset gp2x-armhf
ctest --preset gp2x-armhf
