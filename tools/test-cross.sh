#!/bin/bash
# The whole test suite of the ARM builds under qemu: armhf, arm64 and the
# GP2X build for armhf, each prepared, built and run, and both
# architectures' sameness check against the native build. The long play is
# shortened (VELO_LONG_PLAY_FRAMES in the presets). Prints each step's time.
#   tools/test-cross.sh [PRESET...]    (default: armhf arm64 gp2x-armhf)
set -euo pipefail
cd "$(dirname "$0")/.."
presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(armhf arm64 gp2x-armhf)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
bash tools/install-packages.sh packages-build.txt packages-test.txt

. tools/timed-steps.sh

cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
timed "native velo-replay" cmake --build build-test -j"$(nproc)" --target velo-replay
cross_suite() {
    ctest --preset "$1" || { note_failed_tests "build-cross/$1"; return 1; }
}

status=0
for preset in "${presets[@]}"; do
    arch="${preset#gp2x-}"
    timed "$arch libraries" bash tools/prepare-cross.sh "$arch"
    cmake --preset "$preset" >/dev/null
    timed "$preset build" cmake --build --preset "$preset"
    timed "$preset suite under qemu" cross_suite "$preset" || status=1
    if [ "$preset" = "$arch" ]; then
        timed "$arch sameness" bash tools/check-sameness.sh "$arch" || status=1
    fi
done
print_step_times
print_failures || status=1
exit $status
