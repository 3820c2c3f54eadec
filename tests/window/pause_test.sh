#!/bin/bash
# The pause in a real window: Escape, P and losing focus freeze the picture
# under an overlay and hold the sound; resuming gives back the very screen
# that was paused and the sound goes on.
#   pause_test.sh GAME [SHOT_DIR]
set -u
. "$(dirname "$0")/../support/window-test.sh"
game=$(absolute "$1")
shots=${2:-}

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

# The jingle's still picture ("Produced by") as the window shows it.
launch_game_to_produced_by "$game" "$scratch" "$scratch/before.px" || { echo "no intro"; exit 1; }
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
# The picture holds 2.4 s, and the jingle sounds for 2.25 s of them, after
# which this measure stops. A busy machine can delay the pause past that,
# which tests nothing of the picture: that game is closed and another
# started.
STILL_MS=2000

# Each way in a game of its own, paused on that picture as soon as it shows,
# while the jingle plays.
for way in focus p Escape; do
    tries=0 start=$(now_ms) running=0
    while another_try 5 "$tries" "$start"; do
        tries=$((tries + 1))
        launch_game "$game" "$scratch" SDL_DISKAUDIOFILE="$scratch/sound-$way.raw" || { echo "no window"; exit 1; }
        xdotool windowactivate --sync "$game_win"
        if ! wait_for "$game_win" "the intro's \"Produced by\"" window_pixels_are "$game_win" "$scratch/before.px"; then
            echo "note: $way, try $tries: the intro's \"Produced by\" went by unseen; once more"
            close_game || failures=$((failures + 1))
            continue
        fi
        pause_by "$way"
        wait_for_still "$game_win" "$scratch/paused-$way.ppm" "$scratch/before.px"
        overlay=$?
        # As long as the jingle would have gone on, and more.
        sleep 1.5
        into=$(paused_into_jingle_ms "$scratch/sound-$way.raw")
        if [ "$overlay" -ne 0 ] || [ "$into" -le "$STILL_MS" ]; then running=1; break; fi
        echo "note: $way, try $tries: the pause came $into ms into the jingle, after its picture; once more"
        close_game || failures=$((failures + 1))
    done
    if [ "$running" -eq 0 ]; then
        check "$way: a game paused during the jingle ($tries games in $(( ($(now_ms) - start) / 1000 )) s)" false
        continue
    fi
    check "$way: the overlay shows ($into ms into the jingle)" [ "$overlay" -eq 0 ]
    [ "$way" = focus ] || check "$way: the same overlay as for focus" \
        cmp -s "$scratch/paused-$way.ppm" "$scratch/paused-focus.ppm"
    shoot_window "$game_win" "$scratch/later.ppm"
    check "$way: nothing moves while paused" cmp -s "$scratch/paused-$way.ppm" "$scratch/later.ppm"
    [ -n "$shots" ] && [ "$way" = p ] && shoot_screen "$shots/pause-intro.png"
    resume_by "$way"
    check "$way: resuming gives back the paused screen exactly" \
        wait_for "$game_win" "the screen from before the pause" window_pixels_are "$game_win" "$scratch/before.px"
    close_game || failures=$((failures + 1))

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
