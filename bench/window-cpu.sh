#!/bin/bash
# CPU time of the whole game process in a real window (Xvfb and openbox)
# while a level is played with held keys, under a few SDL settings that
# change how the picture is presented but not a pixel of it. Figures, not
# pass or fail.
#   bench/window-cpu.sh [GAME] [SECONDS]
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
. "$root/tests/window/x-session.sh"
need_x_tools
game=$(cd "$(dirname "${1:-$root/build-bench/velo}")" && pwd)/$(basename "${1:-velo}")
seconds=${2:-20}
scratch=$(mktemp -d)
trap 'stop_x_session; rm -rf "$scratch"' EXIT
start_x_session || exit 1
ticks=$(getconf CLK_TCK)

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

measure() {   # label [NAME=VALUE...]
    local label=$1 t0 c0 t1 c1
    shift
    launch_game "$game" "$scratch" "$@" || { echo "$label: no window"; return; }
    xdotool windowactivate --sync "$game_win"
    xdotool keydown Return; sleep 11; xdotool keyup Return
    t0=$(now_ms); c0=$(cpu_ticks "$game_pid")
    local end=$(( $(date +%s) + seconds ))
    while [ "$(date +%s)" -lt "$end" ]; do
        for k in Left Right; do xdotool keydown $k; sleep 0.8; xdotool keyup $k; done
    done
    t1=$(now_ms); c1=$(cpu_ticks "$game_pid")
    close_game >/dev/null
    awk -v c=$((c1 - c0)) -v t=$((t1 - t0)) -v hz="$ticks" -v l="$label" \
        'BEGIN { printf "%-40s %5.1f%% of one core over %.0f s of play\n", l, 100 * c / hz / (t / 1000), t / 1000 }'
}

echo "velo in a real window, whole process CPU while playing ($game):"
measure "3x, sharp (as the game starts)"
measure "SDL_RENDER_DRIVER=software" SDL_RENDER_DRIVER=software
measure "SDL_FRAMEBUFFER_ACCELERATION=0" SDL_FRAMEBUFFER_ACCELERATION=0
measure "1x (SDL12COMPAT_WINDOW_SCALING=1)" SDL12COMPAT_WINDOW_SCALING=1
