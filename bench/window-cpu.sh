#!/bin/bash
# CPU time of the whole game process in a real window (Xvfb and openbox)
# while a level is played with held keys, under a few SDL settings that
# change how the picture is presented but not a pixel of it, and while the
# game waits for a button after a game over. Figures, not pass or fail.
#   bench/window-cpu.sh [GAME] [SECONDS]
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
. "$root/tests/support/x-session.sh"
need_x_tools
game=$(cd "$(dirname "${1:-$root/build-bench/velo}")" && pwd)/$(basename "${1:-velo}")
seconds=${2:-20}
scratch=$(mktemp -d)
trap 'stop_x_session; rm -rf "$scratch"' EXIT
start_x_session || exit 1
ticks=$(getconf CLK_TCK)

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Plays a level with held keys for the time asked.
play_level() {
    local end=$(( $(date +%s) + seconds )) k
    while [ "$(date +%s)" -lt "$end" ]; do
        for k in Left Right; do xdotool keydown $k; sleep 0.8; xdotool keyup $k; done
    done
}

# Waits after a game over, START still held from the title and SELECT
# having given up every life.
wait_at_game_over() {
    sleep "$seconds"
}

measure() {   # label what [NAME=VALUE...]
    local label=$1 what=$2 t0 c0 t1 c1
    shift 2
    launch_game "$game" "$scratch" "$@" || { echo "$label: no window"; return; }
    xdotool windowactivate --sync "$game_win"
    xdotool keydown Return; sleep 11
    if [ "$what" = play_level ]; then
        xdotool keyup Return
    else
        xdotool keydown BackSpace; sleep 22
    fi
    t0=$(now_ms); c0=$(cpu_ticks "$game_pid")
    "$what"
    t1=$(now_ms); c1=$(cpu_ticks "$game_pid")
    xdotool keyup Return BackSpace
    close_game >/dev/null
    awk -v c=$((c1 - c0)) -v t=$((t1 - t0)) -v hz="$ticks" -v l="$label" \
        'BEGIN { printf "%-44s %5.1f%% of one core over %.0f s\n", l, 100 * c / hz / (t / 1000), t / 1000 }'
}

echo "velo in a real window, whole process CPU ($game):"
measure "playing, 3x, sharp (as the game starts)" play_level
measure "playing, SDL_RENDER_DRIVER=software" play_level SDL_RENDER_DRIVER=software
measure "playing, SDL_FRAMEBUFFER_ACCELERATION=0" play_level SDL_FRAMEBUFFER_ACCELERATION=0
measure "playing, 1x (SDL12COMPAT_WINDOW_SCALING=1)" play_level SDL12COMPAT_WINDOW_SCALING=1
measure "waiting after the game over, 3x" wait_at_game_over
