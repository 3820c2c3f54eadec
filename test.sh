#!/bin/bash
# The tests. Warnings are errors in every build.
#   ./test.sh --quick  while working: the plain build and the tests that
#                    answer in seconds (ctest labels rules, state, replay,
#                    pinned, smoke: the rules, the game state, the replay
#                    tool and its options, the pinned digests, and one real
#                    window).
#   ./test.sh        after a change: the plain build (the `test` preset) and
#                    its whole suite, real windows included.
#   ./test.sh --all  everything CI runs: that, then the code's style
#                    (tools/check-style.sh), the benchmark in a short
#                    form (bench/run.sh --short), the web build against the
#                    plain one, the suite under AddressSanitizer and UBSan
#                    with char unsigned as on ARM (the `asan` preset), and on
#                    32-bit ARM under qemu the replays' sameness with the
#                    native build and the GP2X build's suite, and the
#                    port for ARM Linux handhelds: its folder and the zip
#                    port collections ship, tried under qemu (the `port`
#                    workflow, which builds all it needs itself), then
#                    seen through KMSDRM in an emulated handheld
#                    (tests/port/machine/check.sh). The port and its
#                    handheld run beside all the rest, from the start:
#                    they mostly wait on downloads and keep emulated
#                    processors busy, and fill what the other steps leave
#                    idle. Their output comes when they are joined.
# Each step's time is printed at the end and, when any failed, what failed
# comes last: the failing tests' own output, or the end of the step's log.
# Every step's whole output is kept in build-logs/.
set -uo pipefail
cd "$(dirname "$0")"
quick=0
case "${1:-}" in
    "") all=0 ;;
    --all) all=1 ;;
    --quick) all=0 quick=1 ;;
    *) echo "usage: $0 [--quick | --all]" >&2; exit 2 ;;
esac
# The labels of the quick form (tests/CMakeLists.txt gives each test its kind).
QUICK_LABELS='^(core|rules|state|files|replay|pinned|smoke)$'
lists=(packages-build.txt packages-test.txt packages-assets.txt)
# All at once: the port's steps run beside the others, and two package
# installs must not meet.
[ "$all" = 1 ] && lists+=(packages-web.txt packages-port.txt packages-machine.txt packages-style.txt)
bash tools/install-packages.sh "${lists[@]}" || exit 1
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
jobs="$(nproc)"
. tools/disk-watch.sh
# What a fresh clone's run takes at its peak, in MiB, build folders and
# temporary files together (measured: 4.7 GiB for --all, under 1 GiB else).
if [ "$all" = 1 ]; then disk_watch_start 5120; else disk_watch_start 1024; fi
# Twice as many tests as cores: the window tests wait on the game's own pace
# for two thirds of their time, and would leave the cores idle.
test_jobs=$((jobs * 2))
. tools/timed-steps.sh

run_preset() {   # preset [ctest options...]
    local preset=$1
    shift
    cmake --preset "$preset" >/dev/null &&
        cmake --build --preset "$preset" -j"$jobs" || return
    ctest --preset "$preset" -j"$test_jobs" "$@" || { note_failed_tests "build-$preset"; return 1; }
}

port_workflow() {
    cmake --workflow --preset port || { note_failed_tests build-port/cmake; return 1; }
}

cross_suite() {
    ctest --preset "$1" || { note_failed_tests "build-cross/$1"; return 1; }
}

# The port's two steps, in a shell of their own beside the rest: their
# logs in build-logs/port/, their times and failures at the end of the
# step's own output.
port_steps() {
    step_log_dir=build-logs/port
    . tools/timed-steps.sh
    if timed "port folder and zip" port_workflow; then
        timed "the emulated handheld" bash tests/port/machine/check.sh
    else
        skipped "the emulated handheld" "the port's workflow failed"
    fi
    print_step_times
    print_failures
}

[ "$all" = 1 ] && beside "port, then the emulated handheld" port_steps
plain=ok
if [ "$quick" = 1 ]; then
    timed "plain build, quick tests" run_preset test -L "$QUICK_LABELS" || plain=failed
else
    timed "plain build and suite" run_preset test || plain=failed
fi
if [ "$all" = 1 ]; then
    timed "style of the C++ and JavaScript" bash tools/check-style.sh
    # Its figures are printed, never judged: the step fails only when the
    # script itself does.
    if [ -x build-test/velo-replay ]; then
        timed "benchmark, short form" bash bench/run.sh --short
    else
        skipped "benchmark, short form" "no plain build"
    fi
    if [ -x build-test/velo-replay ]; then
        timed "web build against the plain one" tests/web/run.sh build-test/velo-replay
    else
        skipped "web build against the plain one" "no plain velo-replay"
    fi
    timed "sanitizer build and suite" run_preset asan
    if timed "armhf libraries" bash tools/prepare-cross.sh armhf &&
        cmake --preset armhf >/dev/null &&
        timed "armhf velo-replay" cmake --build --preset armhf -j"$jobs" --target velo-replay; then
        timed "armhf sameness" bash tools/check-sameness.sh armhf
        cmake --preset gp2x-armhf >/dev/null &&
            timed "gp2x-armhf build" cmake --build --preset gp2x-armhf -j"$jobs" &&
            timed "gp2x-armhf suite under qemu" cross_suite gp2x-armhf
    else
        skipped "armhf checks" "the armhf libraries or build failed"
    fi
    join_beside
fi
print_step_times
disk_watch_stop
print_failures
