#!/bin/bash
# The pause in a real window: Escape, P and losing focus freeze the picture
# under an overlay and hold the sound; resuming gives back the very screen
# that was paused and the sound goes on.
#   pause_test.sh GAME HELD_PAD [SHOT_DIR]
# HELD_PAD, the library tests/preload/held_pad.cpp, holds each game on the
# intro's still "Produced by", its jingle just begun, until the pause's key
# or focus comes: the pause meets the same poll however busy the machine.
set -u
. "$(dirname "$0")/../support/window-test.sh"
game=$(absolute "$1")
held_pad=$(absolute "$2")
shots=${3:-}

# Another window to take the focus away.
start_other_window || exit 1

pause_by() {   # way
    case $1 in
    focus) xdotool windowactivate --sync "$other_win" ;;
    *) xdotool key "$1" ;;
    esac
}
resume_by() {   # way
    case $1 in
    focus) xdotool windowactivate --sync "$game_win" ;;
    *) xdotool key "$1" ;;
    esac
}

# The game held on the still picture; more environment as NAME=VALUE.
launch_held_game() {   # [NAME=VALUE...]
    rm -f "$scratch/held"
    launch_game "$game" "$scratch" LD_PRELOAD="$held_pad" VELO_PAD_STILL_FILE="$scratch/held" \
        VELO_PAD_DEADLINE_SECONDS=600 \
        "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0:verify_asan_link_order=0" "$@" || return 1
    xdotool windowactivate --sync "$game_win"
    wait_until "$WAIT_MS" test -e "$scratch/held"
}

# The jingle's still picture ("Produced by") as the window shows it.
launch_held_game || { echo "the game never reached the intro's still picture"; exit 1; }
wait_for_produced_by "$game_win" "$scratch/before.px" || exit 1
close_game || exit 1

# How far into the jingle the sound stopped for the pause, in ms by the
# game's own clock: from the sound's first change to its last, before the
# steady run of the pause (which the device goes on writing).
paused_into_jingle_ms() {   # sound.raw
    od -An -v -tu2 -w4 "$1" | awk '
        NR == 1 { last = $1 }
        $1 != last { if (!first) first = NR; change = NR; last = $1 }
        END { print int((change - first) * 1000 / 44100) }'
}
# The picture holds 2.4 s, and the jingle sounds for 2.25 s of them.
STILL_MS=2000
# The samples of one steady value the device has written last.
steady_at_end() {   # sound.raw
    od -An -v -tu2 -w4 "$1" | awk '$1 == last { run++; next } { run = 0; last = $1 } END { print run + 0 }'
}
# As long as the jingle would have gone on, and more.
held_past_jingle() { [ "$(steady_at_end "$1")" -ge $((44100 * 15 / 10)) ]; }

# Each way in a game of its own, paused on that picture while the jingle plays.
for way in focus p Escape; do
    launch_held_game SDL_DISKAUDIOFILE="$scratch/sound-$way.raw" || fail_now "$way: no still picture"
    check "$way: held on the intro's \"Produced by\"" window_pixels_are "$game_win" "$scratch/before.px"
    pause_by "$way"
    wait_for_still "$game_win" "$scratch/paused-$way.ppm" "$scratch/before.px"
    overlay=$?
    wait_for "$game_win" "1.5 s of the sound held" held_past_jingle "$scratch/sound-$way.raw"
    into=$(paused_into_jingle_ms "$scratch/sound-$way.raw")
    check "$way: the overlay shows" [ "$overlay" -eq 0 ]
    check "$way: the pause came during the jingle ($into ms into it)" [ "$into" -le "$STILL_MS" ]
    [ "$way" = focus ] || check "$way: the same overlay as for focus" \
        cmp -s "$scratch/paused-$way.ppm" "$scratch/paused-focus.ppm"
    shoot_window "$game_win" "$scratch/later.ppm"
    check "$way: nothing moves while paused" cmp -s "$scratch/paused-$way.ppm" "$scratch/later.ppm"
    [ -n "$shots" ] && [ "$way" = p ] && shoot_screen "$shots/pause-intro.png"
    resume_by "$way"
    check "$way: resuming gives back the paused screen exactly" \
        wait_for "$game_win" "the screen from before the pause" window_pixels_are "$game_win" "$scratch/before.px"
    close_game || failures=$((failures + 1))
    [ -n "$shots" ] && cp "$scratch/sound-$way.raw" "$shots/pause-$way.raw"

    # The pause held the jingle: the device played one steady value (SDL's
    # silence) for as long, between stretches of the jingle.
    held=$(od -An -v -tu2 -w4 "$scratch/sound-$way.raw" | awk '
        $1 == last { run++; next }
        { if (sounding && run > best) best = run; if (run < 10) sounding = 1; run = 0; last = $1 }
        END { print best + 0 }')
    check "$way: the sound holds through the pause ($held samples steady between sounds)" \
        [ "$held" -ge $((44100 * 14 / 10)) ]
done
[ "$failures" -eq 0 ]
