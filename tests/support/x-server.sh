# A real X display: Xvfb with the openbox window manager, and a second
# window to take the focus away. Sourced through x-session.sh.

x_session_pids=()
x_session_dir=

# Skips (77) when the tools are missing, except under CI, where that fails.
need_x_tools() {
    local t
    for t in Xvfb openbox xdotool xwd xwdtopnm pamdepth pamcut pamsumm pamenlarge ppmhist bmptopnm pnmtopng xprop xwininfo xlogo; do
        if ! command -v "$t" >/dev/null 2>&1; then
            echo "window tests need $t: install tools/packages-test.txt"
            [ -n "${CI:-}" ] && exit 1
            exit 77
        fi
    done
}

# Starts the display and the window manager and exports DISPLAY. The screen
# is 1366x768 unless WxH says otherwise.
start_x_session() {   # [WxH]
    local fifo n= size=${1:-1366x768}
    x_session_dir=$(mktemp -d)
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    # Xvfb picks a free display itself and says which.
    Xvfb -displayfd 3 -screen 0 "${size}x24" -br -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    x_session_pids+=($!)
    read -r -t 30 n <"$fifo"
    rm -f "$fifo"
    [ -n "$n" ] || { echo "Xvfb did not start"; return 1; }
    export DISPLAY=":$n"
    openbox_pid=
    wait_until "$WAIT_MS" window_manager_started && return 0
    echo "openbox did not start: $(cat "$x_session_dir/openbox.log")"; return 1
}

window_manager_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# openbox gives up when its first connection fails, as seen now and then
# while other X servers start and stop beside this one: start it again.
window_manager_started() {
    window_manager_runs && return 0
    if [ -z "$openbox_pid" ] || ! kill -0 "$openbox_pid" 2>/dev/null; then
        openbox --sm-disable >"$x_session_dir/openbox.log" 2>&1 &
        openbox_pid=$!
        x_session_pids+=($!)
    fi
    return 1
}

stop_x_session() {
    local p
    for p in "${x_session_pids[@]}"; do kill "$p" 2>/dev/null; done
    for p in "${x_session_pids[@]}"; do wait "$p" 2>/dev/null; done
    x_session_pids=()
    [ -z "$x_session_dir" ] || rm -rf "$x_session_dir"
}

# Starts another small window, to take the focus away from the game; sets
# other_pid and other_win.
start_other_window() {
    xlogo -geometry 100x100+1170+0 2>/dev/null &
    other_pid=$!
    wait_until "$WAIT_MS" find_other_window && return 0
    echo "the other window did not show"; return 1
}

find_other_window() {
    other_win=$(xdotool search --class xlogo 2>/dev/null | tail -1)
    [ -n "$other_win" ]
}
