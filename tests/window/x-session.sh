# A real X display for window tests: Xvfb with the openbox window manager,
# and helpers to start the game in it, find its window and photograph it.
# Sourced by the tests beside it; needs tools/packages-test.txt installed.

x_session_pids=()

# Starts the display and the window manager and exports DISPLAY.
start_x_session() {
    local fifo i n=
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    # Xvfb picks a free display itself and says which.
    Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    x_session_pids+=($!)
    read -r -t 30 n <"$fifo"
    rm -f "$fifo"
    [ -n "$n" ] || { echo "Xvfb did not start"; return 1; }
    export DISPLAY=":$n"
    openbox --sm-disable >/dev/null 2>&1 &
    x_session_pids+=($!)
    for i in $(seq 400); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.05
    done
    echo "openbox did not start"; return 1
}

stop_x_session() {
    local p
    for p in "${x_session_pids[@]}"; do kill "$p" 2>/dev/null; done
    for p in "${x_session_pids[@]}"; do wait "$p" 2>/dev/null; done
    x_session_pids=()
}

# Skips (77) when the tools are missing, except under CI, where that fails.
need_x_tools() {
    local t
    for t in Xvfb openbox xdotool xwd xwdtopnm pamdepth pamcut pamsumm pnmtopng xprop xwininfo xlogo; do
        if ! command -v "$t" >/dev/null 2>&1; then
            echo "window tests need $t: install tools/packages-test.txt"
            [ -n "${CI:-}" ] && exit 1
            exit 77
        fi
    done
}

now_ms() { date +%s%3N; }

# The game's window id, waiting up to twenty seconds for it to be mapped.
game_window() {
    local pid=$1 w i
    for i in $(seq 400); do
        w=$(xdotool search --onlyvisible --pid "$pid" --name '^velo$' 2>/dev/null | head -1)
        [ -n "$w" ] && { echo "$w"; return 0; }
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.05
    done
    return 1
}

# The window's picture as a binary PPM, cut from the whole screen: xwd reads
# SDL's window with a visual whose channels xwdtopnm mixes up (the blue
# comes out as 255), so only the root window's colours are the player's.
shoot_window() {   # window file.ppm
    local x y w h
    read -r x y w h < <(xwininfo -id "$1" | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }')
    xwd -silent -root | xwdtopnm 2>/dev/null | pamdepth 255 |
        pamcut -left "$x" -top "$y" -width "$w" -height "$h" > "$2"
}

shoot_screen() {   # file.png
    xwd -silent -root | xwdtopnm 2>/dev/null | pnmtopng > "$1"
}

# Waits until the window shows the same picture in three shots over about
# half a second, after at least MIN_MS since it was called; leaves that
# picture in FILE. Compared as raw dumps, which are quick to take.
wait_for_still() {   # window file [min_ms] [give_up_ms]
    local t0 last= now same=0
    t0=$(now_ms)
    while :; do
        now=$(xwd -silent -id "$1" | md5sum)
        if [ "$now" = "$last" ]; then same=$((same + 1)); else same=0; fi
        last=$now
        if [ "$same" -ge 2 ] && [ $(( $(now_ms) - t0 )) -ge "${3:-0}" ]; then
            shoot_window "$1" "$2"; return 0
        fi
        [ $(( $(now_ms) - t0 )) -ge "${4:-20000}" ] && return 1
        sleep 0.2
    done
}

# Starts the game from a scratch folder beside the data; sets game_pid and
# game_win. Extra environment as NAME=VALUE arguments.
launch_game() {   # game scratch [NAME=VALUE...]
    local game=$1 dir=$2
    shift 2
    [ -e "$dir/velodat" ] || ln -s "$root/velodat" "$dir/velodat"
    ( cd "$dir" && exec env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null "$@" "$game" 2>"$dir/stderr" ) &
    game_pid=$!
    game_win=$(game_window "$game_pid")
}

# Waits up to SECONDS for PID to end, killing it if it has not, and leaves
# its exit status in `status`. It polls: a watchdog subshell killed just
# after it forked would run the test's EXIT trap, and end the X session.
wait_for_exit() {   # pid seconds
    local deadline=$(( $(now_ms) + $2 * 1000 ))
    while kill -0 "$1" 2>/dev/null && [ "$(now_ms)" -lt "$deadline" ]; do sleep 0.01; done
    kill -9 "$1" 2>/dev/null
    status=0
    wait "$1" || status=$?
}

# Ends the game by closing its window; fails unless it exits with status 0.
close_game() {
    xdotool windowactivate --sync "$game_win" key alt+F4
    wait_for_exit "$game_pid" 10
    [ "$status" -eq 0 ] || { echo "the game ended with status $status"; return 1; }
}

# Starts another small window, to take the focus away from the game; sets
# other_pid and other_win.
start_other_window() {
    xlogo -geometry 100x100+1170+0 2>/dev/null &
    other_pid=$!
    local i
    for i in $(seq 200); do
        other_win=$(xdotool search --class xlogo 2>/dev/null | tail -1)
        [ -n "$other_win" ] && return 0
        sleep 0.1
    done
    echo "the other window did not show"; return 1
}
