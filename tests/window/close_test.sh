#!/bin/bash
# Closes the game in a real window at random moments of the given stages,
# each time by one of the four ways a player or the system ends it: the
# title bar's close button, Alt+F4, SIGTERM, SIGINT. Every run must end with
# status 0, no core file and no sanitizer report; prints the time each took
# to exit after the close was sent.
#   close_test.sh GAME STAGE:COUNT...
# Stages: intro title setup play banner gameover.
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
. "$here/x-session.sh"
need_x_tools
game=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shift

scratch=$(mktemp -d)
trap 'stop_x_session; rm -rf "$scratch"' EXIT
ln -s "$root/velodat" "$scratch/velodat"
start_x_session || exit 1
ulimit -c unlimited

# The intro runs about 6.9 s before the title waits for START.
TITLE_WAITS=7

rand_between() {   # low high (seconds, one decimal)
    awk -v lo="$1" -v hi="$2" -v r="$RANDOM" 'BEGIN { printf "%.2f", lo + (hi - lo) * r / 32767 }'
}

tap() { xdotool key --delay 0 "$@"; }

hold() {   # key seconds
    xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"
}

# Puts the pointer on the window's close button, ready to click: finding it
# takes longer than the game takes to close, so it comes before the clock.
point_at_close_button() {   # window
    local x y w r t
    x=$(xwininfo -id "$1" | awk '/Absolute upper-left X/ { print $4 }')
    y=$(xwininfo -id "$1" | awk '/Absolute upper-left Y/ { print $4 }')
    w=$(xwininfo -id "$1" | awk '/Width:/ { print $2 }')
    read -r _ r t _ < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    # openbox's close button is the last one on the title bar, at its right.
    xdotool mousemove $((x + w + r - 10)) $((y - t / 2))
}

# Brings the game to the stage; the close comes at a random moment in it.
# START held from the start begins a game as soon as the title waits for it;
# SELECT held gives up every attempt until the game is over, and START still
# held then keeps the game-over wait waiting.
play_to_stage() {   # stage
    case $1 in
    intro) sleep "$(rand_between 0.1 6.5)" ;;
    title) sleep "$(rand_between 7.5 9.5)" ;;
    setup) xdotool keydown Return; sleep "$(rand_between $TITLE_WAITS $((TITLE_WAITS + 1)))" ;;
    play)
        xdotool keydown Return; sleep $((TITLE_WAITS + 2))
        local k
        for k in Right Left z x Down; do hold "$k" "$(rand_between 0.05 0.4)"; done ;;
    banner)
        xdotool keydown Return; sleep $((TITLE_WAITS + 3)); hold BackSpace 0.15
        sleep "$(rand_between 0.2 1.9)" ;;
    gameover)
        xdotool keydown Return; sleep $((TITLE_WAITS + 2)); xdotool keydown BackSpace
        sleep "$(rand_between 19 22)" ;;
    esac
}

failures=0
runs=0
times=()
ways=(button alt+F4 TERM INT)
for stage_count in "$@"; do
    stage=${stage_count%%:*}
    count=${stage_count#*:}
    for i in $(seq "$count"); do
        way=${ways[$(( (runs + RANDOM) % 4 ))]}
        runs=$((runs + 1))
        rm -f "$scratch"/core* "$scratch/stderr"
        ( cd "$scratch" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null \
            exec "$game" 2>"$scratch/stderr" ) &
        pid=$!
        if ! window=$(game_window "$pid"); then
            echo "FAIL $stage: no window"; failures=$((failures + 1)); kill -9 "$pid"; wait "$pid"; continue
        fi
        play_to_stage "$stage"
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"; echo "FAIL $stage: ended by itself with status $?"; failures=$((failures + 1)); continue
        fi
        [ "$way" = alt+F4 ] && xdotool windowactivate --sync "$window"
        [ "$way" = button ] && point_at_close_button "$window"
        sent=$(now_ms)
        case $way in
        button) xdotool click 1 ;;
        alt+F4) xdotool key alt+F4 ;;
        TERM | INT) kill -s "$way" "$pid" ;;
        esac
        # Up to ten seconds; a hung game is killed and fails.
        wait_for_exit "$pid" 10
        took=$(( $(now_ms) - sent ))
        xdotool keyup Return BackSpace
        times+=("$took")
        verdict=ok
        if [ "$status" -ne 0 ] || ls "$scratch"/core* >/dev/null 2>&1 ||
            grep -q 'Sanitizer\|runtime error' "$scratch/stderr"; then
            verdict=FAIL; failures=$((failures + 1)); sed 's/^/    /' "$scratch/stderr"
        fi
        echo "$verdict $stage by $way: status $status, exited $took ms after the close"
    done
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
echo "closes: $runs, failures: $failures; ms to exit: min $(echo "$sorted" | head -1)," \
    "median $(echo "$sorted" | sed -n "$(( (${#times[@]} + 1) / 2 ))p"), max $(echo "$sorted" | tail -1)"
[ "$failures" -eq 0 ]
