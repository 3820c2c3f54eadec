#!/bin/bash
# Builds the game and runs every test: once plainly (the `test` preset), once
# under AddressSanitizer and UndefinedBehaviorSanitizer with char unsigned,
# as on ARM (the `asan` preset). Warnings are errors in both. Between the
# two, the web build is checked against the plain one. Then, on 32-bit ARM
# under qemu: the replays give the same traces and screenshots as here, and
# the handheld build passes its tests (tools/test-cross.sh runs the ARM
# builds' whole suites).
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install-packages.sh packages-build.txt packages-test.txt packages-assets.txt \
    packages-web.txt
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
jobs="$(nproc)"
. tools/timed-steps.sh
run_preset() {
    cmake --preset "$1" >/dev/null
    cmake --build --preset "$1" -j"$jobs"
    ctest --preset "$1" -j"$jobs"
}
timed "plain build and suite" run_preset test
timed "web build against the plain one" tests/web/run.sh build-test/velo-replay
timed "sanitizer build and suite" run_preset asan
timed "armhf libraries" bash tools/prepare-cross.sh armhf
cmake --preset armhf >/dev/null
timed "armhf velo-replay" cmake --build --preset armhf --target velo-replay
timed "armhf sameness" bash tools/check-sameness.sh armhf
cmake --preset gp2x-armhf >/dev/null
timed "gp2x-armhf build" cmake --build --preset gp2x-armhf
timed "gp2x-armhf suite under qemu" ctest --preset gp2x-armhf
print_step_times
