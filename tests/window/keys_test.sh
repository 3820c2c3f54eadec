#!/bin/bash
# The desktop keys in a real window: Escape, Tab and Alt+Tab leave the game
# playing; Home and End go back to the title; F11 and Alt+Enter switch to a
# full screen scaled by a whole number, the same picture as the window's; a
# dig key ends the wait after a game over.
#   keys_test.sh GAME
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
. "$here/x-session.sh"
need_x_tools
game=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
scratch=$(mktemp -d)
trap 'kill "${other_pid:-}" 2>/dev/null; stop_x_session; rm -rf "$scratch"' EXIT
start_x_session || exit 1
start_other_window || exit 1
failures=0
check() {   # description command...
    local what=$1; shift
    if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}

# The window's picture as it shows in full screen: the X screen is
# 1366x768, so three times 320x240, centred, with black around it.
full_screen_matches() {   # windowed.ppm
    local x=$(( (1366 - 960) / 2 )) y=$(( (768 - 720) / 2 ))
    xwd -silent -root | xwdtopnm 2>/dev/null | pamdepth 255 > "$scratch/full.ppm"
    pamcut -left $x -top $y -width 960 -height 720 "$scratch/full.ppm" > "$scratch/middle.ppm"
    # Black above the picture: the rows above it are all one colour.
    pamcut -left 0 -top 0 -width 1366 -height $y "$scratch/full.ppm" | pamsumm -max -brief >"$scratch/top" 2>/dev/null
    cmp -s "$scratch/middle.ppm" "$1" && [ "$(cat "$scratch/top")" = 0 ]
}

# Plays from the title into a level: START held until the set-up screen.
start_playing() {
    xdotool windowactivate --sync "$game_win"
    xdotool keydown Return
    sleep 9
    xdotool keyup Return
}

# True when the window shows the intro's "Produced by" picture, the first
# still one (title.ppm), within SECONDS: going back to the title plays the
# whole intro again.
back_at_title() {   # seconds
    local t0 now
    t0=$(now_ms)
    while now=$(now_ms); [ $((now - t0)) -lt $(($1 * 1000)) ]; do
        wait_for_still "$game_win" "$scratch/still.ppm" 0 3000 &&
            cmp -s "$scratch/still.ppm" "$scratch/title.ppm" && return 0
    done
    return 1
}

not_back_at_title() { ! back_at_title "$@"; }

# Full screen switched on and off again while paused, when the picture
# holds still.
check_full_screen() {   # key
    xdotool key p
    sleep 0.3
    shoot_window "$game_win" "$scratch/paused.ppm"
    xdotool key "$1"
    sleep 0.5
    check "$1: full screen, the window's picture scaled by a whole number" full_screen_matches "$scratch/paused.ppm"
    xdotool key "$1"
    sleep 0.5
    shoot_window "$game_win" "$scratch/windowed.ppm"
    check "$1 again: back in the window" cmp -s "$scratch/windowed.ppm" "$scratch/paused.ppm"
    xdotool key p
}

launch_game "$game" "$scratch" || { echo "no window"; exit 1; }
xdotool windowactivate --sync "$game_win"
wait_for_still "$game_win" "$scratch/title.ppm" 1000 || { echo "no still picture"; exit 1; }
check_full_screen F11

start_playing
xdotool key Escape; sleep 0.3; xdotool key Escape
xdotool key Tab
xdotool key alt+Tab; sleep 0.3
xdotool windowactivate --sync "$game_win"
check "Escape, Tab and Alt+Tab leave the game playing" not_back_at_title 5
xdotool keydown Home; sleep 0.2; xdotool keyup Home
check "Home goes back to the title" back_at_title 8

check_full_screen alt+Return

start_playing
xdotool keydown End; sleep 0.2; xdotool keyup End
check "End goes back to the title" back_at_title 8

# SELECT held gives up every attempt until the game is over; the wait after
# it goes on until a dig key is pressed.
start_playing
xdotool keydown BackSpace; sleep 22; xdotool keyup BackSpace
check "the game-over wait waits" not_back_at_title 3
xdotool keydown z; sleep 0.2; xdotool keyup z
check "Z ends the game-over wait" back_at_title 8

close_game || failures=$((failures + 1))
[ "$failures" -eq 0 ]
