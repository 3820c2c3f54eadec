#!/bin/bash
# bench/run.sh [--short] [DATA_DIR]: builds the `bench` preset (Release, in
# build-bench, with the floor of bench/floor.cpp) and prints the game's speed
# figures. Figures only: nothing here passes or fails. DATA_DIR holds
# velodat/ (default: the repository). Takes about a minute, half of it the
# paced run, which plays 625 frames at the game's own rate.
# --short runs every step on less, in the plain build (build-test), so that
# ./test.sh --all sees the script work from end to end: its figures say
# little.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
short=0
[ "${1:-}" = --short ] && { short=1; shift; }
data=$(cd "${1:-$root}" && pwd)
script=$root/bench/game.txt
if [ $short = 1 ]; then
    build=$root/build-test build_name="plain build (--short: less of everything)" tries=1
else
    build=$root/build-bench build_name="Release build" tries=5
fi
# The two runs end after these frames of bench/game.txt: one early in level 1,
# one in the last attempt before the game over. Their difference is play
# (frames, and the set-up screens between attempts), so start-up drops out.
short_frames=20
long_frames=318

for tool in cmake valgrind callgrind_annotate /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "bench: $tool is needed (tools/packages-test.txt)" >&2; exit 1; }
done
if [ $short = 1 ]; then
    [ -f "$build/CMakeCache.txt" ] || { echo "bench: --short needs the plain build: cmake --preset test" >&2; exit 1; }
    cmake --build "$build" -j2 --target velo-replay velo-floor >/dev/null
else
    cmake --preset bench >/dev/null
    cmake --build --preset bench -j2 >/dev/null
fi

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
work=$(mktemp -d /tmp/velo-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
replay=("$build/velo-replay" --data "$data")

# The first N polls of SCRIPT, comments dropped. The title takes the
# first poll and every frame one more; the last frame's poll finds the script
# used up, so the run ends after frame N as long as no wait takes polls.
cut_script() {   # n [script]
    awk -v want="$1" '
        { sub(/#.*/, ""); if (NF == 0) next
          count = 1; first = 1
          if ($1 ~ /^[0-9]+$/) { count = $1; first = 2 }
          buttons = ""; for (i = first; i <= NF; ++i) buttons = buttons " " $i
          if (count > want) count = want
          if (count > 0) print count buttons
          want -= count }
        want <= 0 { exit }' "${2:-$script}"
}

frames_of() {
    "${replay[@]}" --trace "$work/trace" "$1" >/dev/null
    tail -n 1 "$work/trace" | sed -n 's/.*"frames":\([0-9]*\).*/\1/p'
}

# Instructions of the main thread (the mixer's thread runs on wall time).
callgrind_run() {
    local out=$1
    shift
    valgrind --tool=callgrind --separate-threads=yes --callgrind-out-file="$out" "$@" \
        >/dev/null 2>&1
}
summary_ir() { sed -n 's/^summary: *//p' "$1" | head -n 1; }
inclusive_ir() {
    callgrind_annotate --inclusive=yes --threshold=100 "$1" 2>/dev/null |
        awk -v fn="$2" '!found && $0 ~ ("[:]" fn " ") { gsub(/,/, "", $1); print $1; found = 1 }'
}

# Best of five wall-clock times (one in --short), in seconds.
best_time() {
    local best="" start end t
    for _ in $(seq $tries); do
        start=$EPOCHREALTIME
        "$@" >/dev/null
        end=$EPOCHREALTIME
        t=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')
        if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then
            best=$t
        fi
    done
    echo "$best"
}

cut_script "$short_frames" >"$work/short.txt"
cut_script "$long_frames" >"$work/long.txt"
n_short=$(frames_of "$work/short.txt")
n_long=$(frames_of "$work/long.txt")
frames=$((n_long - n_short))

t_short=$(best_time "${replay[@]}" --no-trace "$work/short.txt")
t_long=$(best_time "${replay[@]}" --no-trace "$work/long.txt")

# Everything, then only what runs inside the frames (the set-up screens
# between attempts load music, which is no frame's work).
callgrind_run "$work/cg.short" "${replay[@]}" --no-trace "$work/short.txt"
callgrind_run "$work/cg.long" "${replay[@]}" --no-trace "$work/long.txt"
all_short=$(summary_ir "$work/cg.short-01")
all_long=$(summary_ir "$work/cg.long-01")
in_frames=--toggle-collect='run_frame(GameState&, Buttons)'
callgrind_run "$work/cg.fshort" "$in_frames" "${replay[@]}" --no-trace "$work/short.txt"
callgrind_run "$work/cg.flong" "$in_frames" "${replay[@]}" --no-trace "$work/long.txt"
ir_short=$(summary_ir "$work/cg.fshort-01")
ir_long=$(summary_ir "$work/cg.flong-01")
flip_short=$(inclusive_ir "$work/cg.fshort-01" SDL_Flip)
flip_long=$(inclusive_ir "$work/cg.flong-01" SDL_Flip)

floor_short=100
floor_long=400
callgrind_run "$work/cg.floor.short" "$build/velo-floor" $floor_short
callgrind_run "$work/cg.floor.long" "$build/velo-floor" $floor_long
floor_ir_short=$(summary_ir "$work/cg.floor.short-01")
floor_ir_long=$(summary_ir "$work/cg.floor.long-01")

# Start-up ends at the first clear; only --short stops the run soon after.
start_script=$script
[ $short = 1 ] && start_script=$work/short.txt
callgrind_run "$work/cg.start" --dump-after='clear_screen()' "${replay[@]}" --no-trace "$start_script"
start_ir=$(summary_ir "$work/cg.start.1-01")

peak_kb=$( { /usr/bin/time -f '%M' "${replay[@]}" --no-trace "$script" >/dev/null; } 2>&1 | tail -n 1)
n_game=$(frames_of "$script")

awk -v frames="$frames" -v n_short="$n_short" -v n_long="$n_long" \
    -v t_short="$t_short" -v t_long="$t_long" \
    -v ir_short="$ir_short" -v ir_long="$ir_long" -v all_short="$all_short" -v all_long="$all_long" \
    -v flip_short="${flip_short:-0}" -v flip_long="${flip_long:-0}" \
    -v fl_n=$((floor_long - floor_short)) -v fl_short="$floor_ir_short" -v fl_long="$floor_ir_long" \
    -v start_ir="$start_ir" -v peak_kb="$peak_kb" -v n_game="$n_game" -v data="$data" -v build_name="$build_name" \
    -v scaling="${SDL12COMPAT_WINDOW_SCALING:-none}" '
function group(n,   s, neg) {
    n = sprintf("%.0f", n); neg = n < 0; if (neg) n = -n
    s = ""; while (n >= 1000) { s = sprintf(",%03d", n % 1000) s; n = int(n / 1000) }
    return (neg ? "-" : "") n s
}
BEGIN {
    total = (ir_long - ir_short) / frames
    all = (all_long - all_short) / frames
    flip = (flip_long - flip_short) / frames
    own = total - flip
    floor_ir = (fl_long - fl_short) / fl_n
    printf "velo benchmark: %s, sheets from %s/velodat\n", build_name, data
    printf "replay of bench/game.txt, frames %d to %d (%d frames of play), unpaced, --no-trace\n", n_short + 1, n_long, frames
    # Wall time on a busy machine can hide the difference altogether.
    if (t_long > t_short)
        printf "  frames per second                 %12.0f\n", frames / (t_long - t_short)
    else
        printf "  frames per second                 %12s   (the machine was too busy to tell)\n", "-"
    printf "  instructions per frame            %12s   (with the set-up screens between: %s)\n", group(total), group(all)
    # The flip is where a scaled picture shows: set SDL12COMPAT_WINDOW_SCALING
    # to see what the flip of a shown window costs. (No apostrophe may stand
    # in this program: it would end the quoted text.)
    printf "    SDL'"'"'s flip                      %12s   (window scaling: %s)\n", group(flip), scaling
    printf "    the game'"'"'s own work             %12s\n", group(own)
    printf "floor (bench/floor.cpp: the same pixels as plain row copies into 16 bits)\n"
    printf "  instructions per frame            %12s\n", group(floor_ir)
    printf "  own work / floor                  %12.2f\n", own / floor_ir
    printf "start-up to the first title flip    %12s instructions\n", group(start_ir)
    printf "peak memory, whole game (%d frames)  %9s kB maximum resident set\n", n_game, group(peak_kb)
}'

# The game's own wait after each flip; a busy machine wakes it late.
paced=$root/bench/paced.txt paced_name=bench/paced.txt
if [ $short = 1 ]; then
    cut_script 120 "$paced" >"$work/paced.txt"
    paced=$work/paced.txt paced_name="the first 120 polls of bench/paced.txt"
fi
echo "pacing (velo-replay --paced $paced_name), load average $(cut -d' ' -f1-3 /proc/loadavg):"
"${replay[@]}" --no-trace --paced "$paced" 2>&1 >/dev/null | sed 's/^velo-replay: /  /'
