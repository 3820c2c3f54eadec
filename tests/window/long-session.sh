#!/bin/bash
# A long session in a real window, not part of the suite: plays GAME (the
# sanitizer build by default) under Xvfb and openbox for MINUTES of random
# real key presses held for varied lengths (every game key, pause, full
# screen, back to the title) and focus changes, then closes the window.
# Prints the resident memory every ten minutes; exits 0 when the game
# closed with status 0 and wrote no sanitizer report.
#   tests/window/long-session.sh [GAME] [MINUTES]
set -u
. "$(dirname "$0")/../support/window-test.sh"
game=$(absolute "${1:-$root/build-asan/velo}")
minutes=${2:-60}

ln -s "$root/velodat" "$scratch/velodat"
start_other_window || exit 1

( cd "$scratch" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null \
    ASAN_OPTIONS=detect_leaks=0 exec "$game" 2>"$scratch/stderr" ) &
pid=$!
window=$(game_window "$pid") || { echo "no window"; exit 1; }

GAME_KEYS=(Up Down Left Right Up Down Left Right z x z x Return BackSpace plus minus KP_Add KP_Subtract Home End)
pick() { local a=("$@"); echo "${a[$((RANDOM % ${#a[@]}))]}"; }
seconds() { awk -v lo="$1" -v hi="$2" -v r="$RANDOM" 'BEGIN { printf "%.2f", lo + (hi - lo) * r / 32767 }'; }
rss_kb() { awk '/VmRSS/ { print $2 }' "/proc/$pid/status" 2>/dev/null; }

start=$(date +%s)
end=$((start + minutes * 60))
next_report=$((start + 60))
counts=(0 0 0 0 0)
echo "long session: $game for $minutes minutes, pid $pid"
while [ "$(date +%s)" -lt "$end" ] && kill -0 "$pid" 2>/dev/null; do
    roll=$((RANDOM % 100))
    if [ $roll -lt 80 ]; then
        # One or two game keys together, held from a blink to a second and a half;
        # back to the title only now and then, or the game would rarely get far.
        k1=$(pick "${GAME_KEYS[@]}"); k2=$(pick "${GAME_KEYS[@]}")
        case "$k1$k2" in *Home* | *End*) [ $((RANDOM % 8)) -eq 0 ] || { k1=Right; k2=z; } ;; esac
        xdotool keydown "$k1"; [ $((RANDOM % 3)) -eq 0 ] && xdotool keydown "$k2"
        sleep "$(seconds 0.02 1.5)"
        xdotool keyup "$k1" "$k2"
        counts[0]=$((counts[0] + 1))
    elif [ $roll -lt 88 ]; then
        xdotool key "$(pick Escape p)"; sleep "$(seconds 0.1 3)"; xdotool key "$(pick Escape p)"
        counts[1]=$((counts[1] + 1))
    elif [ $roll -lt 96 ]; then
        xdotool windowactivate "$other_win" 2>/dev/null; sleep "$(seconds 0.1 3)"
        xdotool windowactivate "$window" 2>/dev/null
        counts[2]=$((counts[2] + 1))
    else
        xdotool key "$(pick F11 alt+Return)"; sleep "$(seconds 0.5 3)"; xdotool key F11
        counts[3]=$((counts[3] + 1))
    fi
    sleep "$(seconds 0 0.3)"
    now=$(date +%s)
    if [ "$now" -ge "$next_report" ]; then
        echo "minute $(( (now - start) / 60 )): resident $(rss_kb) kB; presses ${counts[0]}, pauses ${counts[1]}, focus changes ${counts[2]}, full-screen toggles ${counts[3]}"
        next_report=$(( next_report == start + 60 ? start + 600 : next_report + 600 ))
    fi
done

if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"; echo "FAIL: the game ended by itself with status $?"; cat "$scratch/stderr"; exit 1
fi
echo "closing at minute $(( ($(date +%s) - start) / 60 )): resident $(rss_kb) kB"
xdotool windowactivate --sync "$window" key alt+F4
wait_for_exit "$pid" 10
if [ "$status" -ne 0 ] || grep -q 'Sanitizer\|runtime error' "$scratch/stderr"; then
    echo "FAIL: status $status"; cat "$scratch/stderr"; exit 1
fi
echo "closed with status 0, no sanitizer report"
