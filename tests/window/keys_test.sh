#!/bin/bash
# The desktop keys in a real window: Escape, Tab and Alt+Tab leave the game
# playing; Home and End go back to the title; F11 and Alt+Enter switch to a
# full screen scaled by a whole number, the same picture as the window's; a
# dig key ends the wait after a game over.
#   keys_test.sh GAME [VELO_REPLAY]
set -u
. "$(dirname "$0")/../support/window-test.sh"
game=$(absolute "$1")
replay=${2:-$(dirname "$game")/velo-replay}
start_other_window || exit 1
make_reference_pictures "$replay" "$scratch" || { echo "velo-replay made no pictures"; exit 1; }
shows() { window_part_shows "$game_win" "$scratch/$1.ppm" $2; }
hides() { ! shows "$@"; }
wait_long() { local WAIT_MS=120000; wait_for "$@"; }

# The window's picture as it shows in full screen: on the 1366x768 X screen
# at the largest whole-number scale, centred, with black around it.
read -r _ full_left full_top < <(python3 "$root/tests/support/match_screen.py" --placement 1366x768)
full_screen_matches() {   # windowed.ppm
    is_full_screen "$game_win" || return 1
    xwd -silent -root | xwdtopnm 2>/dev/null | pamdepth 255 > "$(seen_picture)"
    # Black above the picture: the rows above it are all one colour.
    pamcut -left 0 -top 0 -width 1366 -height "$full_top" "$(seen_picture)" | pamsumm -max -brief >"$scratch/top" 2>/dev/null
    python3 "$root/tests/support/match_screen.py" --at "$full_left,$full_top" "$(seen_picture)" "$1" >/dev/null &&
        [ "$(cat "$scratch/top")" = 0 ]
}

back_in_window() {   # windowed.ppm
    ! is_full_screen "$game_win" && window_shows "$game_win" "$1"
}

# Plays from the title into a level: START held until the level shows.
start_playing() {
    xdotool windowactivate --sync "$game_win"
    xdotool keydown Return
    check "START begins a game" wait_for "$game_win" "level 1 (the panel: $scratch/panel.ppm)" shows panel "$PANEL_AT"
    xdotool keyup Return
}

# True when the window shows the intro's "Produced by" picture as it did
# first: going back to the title plays the whole intro again.
back_at_title() {
    wait_for "$game_win" "the intro's \"Produced by\" as at the start" \
        window_pixels_are "$game_win" "$scratch/produced-by.px"
}
# Within MS, never at the title.
not_back_at_title() {   # ms
    ! wait_until "$1" window_pixels_are "$game_win" "$scratch/produced-by.px"
}

# Full screen switched on and off again while paused, when the picture
# holds still.
check_full_screen() {   # key
    xdotool key p
    check "p pauses" wait_for_still "$game_win" "$scratch/paused.ppm" "$scratch/produced-by.px"
    pamcut -left ${PAUSED_AT% *} -top ${PAUSED_AT#* } -width 820 -height 400 "$scratch/paused.ppm" >"$scratch/overlay.ppm"
    xdotool key "$1"
    check "$1: full screen, the window's picture scaled by a whole number" \
        wait_for "$game_win" "full screen with $scratch/paused.ppm in the middle" full_screen_matches "$scratch/paused.ppm"
    xdotool key "$1"
    check "$1 again: back in the window" \
        wait_for "$game_win" "out of full screen, showing $scratch/paused.ppm" back_in_window "$scratch/paused.ppm"
    xdotool key p
}
# The pause overlay's middle in the window.
PAUSED_AT="70 160"

launch_game_to_produced_by "$game" "$scratch" "$scratch/produced-by.px" || { echo "no intro"; exit 1; }
check_full_screen F11

start_playing
xdotool key Escape
check "Escape pauses" wait_for "$game_win" "the pause overlay" shows overlay "$PAUSED_AT"
xdotool key Escape
check "Escape resumes" wait_for "$game_win" "the pause overlay gone" hides overlay "$PAUSED_AT"
xdotool key Tab
xdotool key alt+Tab
check "Alt+Tab pauses (focus lost)" wait_for "$game_win" "the pause overlay" shows overlay "$PAUSED_AT"
xdotool windowactivate --sync "$game_win"
check "the focus back resumes" wait_for "$game_win" "the pause overlay gone" hides overlay "$PAUSED_AT"
check "Escape, Tab and Alt+Tab leave the game playing" not_back_at_title 5000
# Held until the intro shows: the intro reads no buttons.
xdotool keydown Home
check "Home goes back to the title" back_at_title
xdotool keyup Home

check_full_screen alt+Return

start_playing
xdotool keydown End
check "End goes back to the title" back_at_title
xdotool keyup End

# SELECT held gives up every attempt until the game is over; the wait after
# it goes on until a dig key is pressed.
start_playing
xdotool keydown BackSpace
check "SELECT held ends the game" wait_long "$game_win" "the game-over box $scratch/game-over.ppm" \
    shows game-over "$GAME_OVER_AT"
xdotool keyup BackSpace
check "the game-over wait waits" not_back_at_title 3000
check "the game-over box still shows" shows game-over "$GAME_OVER_AT"
# The wait ends when the key is let go, so the key is pressed for long
# enough that a poll sees it (they come every 5 ms there) and released.
xdotool keydown z; sleep 0.5; xdotool keyup z
check "Z ends the game-over wait" back_at_title

close_game || fail "closing its window did not end the game with status 0"
checks_passed
