#!/bin/bash
# Closes the game in a real window at random moments of the given stages,
# each time by one of the four ways a player or the system ends it: the
# title bar's close button, Alt+F4, SIGTERM, SIGINT. Every run must end with
# status 0, no core file and no sanitizer report; prints the time each took
# to exit after the close was sent.
#   close_test.sh GAME STAGE:COUNT...
# Stages: intro title setup play banner gameover. The game's pictures that
# tell the stages apart come from velo-replay ($VELO_REPLAY, by default the
# one beside GAME).
set -u
. "$(dirname "$0")/../support/window-test.sh"
game=$(absolute "$1")
replay=${VELO_REPLAY:-$(dirname "$game")/velo-replay}
shift

ln -s "$root/velodat" "$scratch/velodat"
make_reference_pictures "$replay" "$scratch" || { echo "velo-replay made no pictures"; exit 1; }
ulimit -c unlimited

rand_between() {   # low high (seconds, one decimal)
    awk -v lo="$1" -v hi="$2" -v r="$RANDOM" 'BEGIN { printf "%.2f", lo + (hi - lo) * r / 32767 }'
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

shows() { window_part_shows "$window" "$scratch/$1.ppm" $2; }

# In a level, and moving: the level's set-up holds still for 2 s first.
in_play() {
    local a b
    a=$(xwd -silent -id "$window" | md5sum)
    b=$(xwd -silent -id "$window" | md5sum)
    [ "$a" != "$b" ] && shows panel "$PANEL_AT"
}

# Brings the game to the stage, waiting for what shows it; the close comes
# at a random moment in it. START held from the start begins a game as
# soon as the title waits for it; SELECT held gives up every attempt until
# the game is over, and START still held then keeps the game-over wait
# waiting.
play_to_stage() {   # stage
    case $1 in
    intro) sleep "$(rand_between 0.1 6.5)"; return ;;
    title)
        wait_for "$window" "the title" shows title "$TITLE_AT" || return 1
        sleep "$(rand_between 0.1 2)"; return ;;
    esac
    xdotool keydown Return
    wait_for "$window" "level 1's set-up (the panel)" shows panel "$PANEL_AT" || return 1
    case $1 in
    setup) sleep "$(rand_between 0 1.2)"; return ;;
    esac
    wait_for "$window" "level 1 in play" in_play || return 1
    case $1 in
    play)
        local k
        for k in Right Left z x Down; do hold "$k" "$(rand_between 0.05 0.4)"; done ;;
    banner)
        xdotool keydown BackSpace
        wait_for "$window" "the give-up banner" shows give-up "$GIVE_UP_AT" || return 1
        xdotool keyup BackSpace
        sleep "$(rand_between 0 1.2)" ;;
    gameover)
        xdotool keydown BackSpace
        local WAIT_MS=120000
        wait_for "$window" "the game-over wait" shows game-over "$GAME_OVER_AT" || return 1
        sleep "$(rand_between 0 3)" ;;
    esac
}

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
        # The leak check is left out as launch_game leaves it out.
        ( cd "$scratch" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null \
            ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" exec "$game" 2>"$scratch/stderr" ) &
        pid=$!
        if ! window=$(game_window "$pid"); then
            fail "$stage: no window"; kill -9 "$pid"; wait "$pid"; continue
        fi
        if ! play_to_stage "$stage"; then
            fail "$stage: the game never reached it"
            xdotool keyup Return BackSpace; kill -9 "$pid"; wait "$pid"; continue
        fi
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"; fail "$stage: ended by itself with status $?"; continue
        fi
        [ "$way" = button ] && point_at_close_button "$window"
        sent=$(now_ms)
        # A game still there at the deadline is hung: it is killed and fails.
        case $way in
        button) xdotool click 1; wait_for_exit "$pid" $((WAIT_MS / 1000)) ;;
        alt+F4) close_with_alt_f4 "$pid" "$window" $((WAIT_MS / 1000)) ;;
        TERM | INT) kill -s "$way" "$pid"; wait_for_exit "$pid" $((WAIT_MS / 1000)) ;;
        esac
        took=$(( $(now_ms) - sent ))
        xdotool keyup Return BackSpace
        times+=("$took")
        if [ "$status" -ne 0 ] || ls "$scratch"/core* >/dev/null 2>&1 ||
            grep -q 'Sanitizer\|runtime error' "$scratch/stderr"; then
            fail "$stage by $way: status $status, exited $took ms after the close"
            sed 's/^/    /' "$scratch/stderr"
        else
            echo "ok: $stage by $way: status $status, exited $took ms after the close"
        fi
    done
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
echo "closes: $runs, failures: $failures; ms to exit: min $(echo "$sorted" | head -1)," \
    "median $(echo "$sorted" | sed -n "$(( (${#times[@]} + 1) / 2 ))p"), max $(echo "$sorted" | tail -1)"
checks_passed
