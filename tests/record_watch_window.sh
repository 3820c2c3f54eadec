#!/bin/bash
# velo-replay --record and --watch in a real window: an X server (Xvfb), a
# window manager (openbox) and real key presses (xdotool). A live session is
# recorded with its trace, ended once by closing the window and once by
# SIGINT; each recording played back headless must give the live trace
# byte for byte. A watched script must end by itself, and by a close.
#   tests/record_watch_window.sh VELO_REPLAY SOURCE_DIR
# Exits 77 (skipped) when the X tools are missing, except under CI.
set -euo pipefail
replay=$1 src=$2

for tool in Xvfb openbox xdotool; do
    command -v "$tool" >/dev/null || {
        echo "record/watch window test: $tool is missing (tools/packages-test.txt)"
        [ -n "${CI:-}" ] && exit 1
        exit 77
    }
done

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

# A display number of our own: the first free one from 90.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=":$display"
for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
# In a window, libraries that SDL loads and unloads again leave a few
# allocations the leak check cannot even name; the headless playbacks below
# keep the check.
in_window=(env "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0")

# Waits for the window of process $1 and gives it the keyboard.
window_of() {
    local win=""
    for _ in $(seq 600); do
        win=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -1) && [ -n "$win" ] && break
        sleep 0.05
    done
    [ -n "$win" ] || fail "no window appeared within 30 s"
    xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
    echo "$win"
}

# Waits up to 20 s for process $1; its exit status goes to $status.
wait_for_exit() {
    for _ in $(seq 400); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.05
    done
    if kill -0 "$1" 2>/dev/null; then
        kill -KILL "$1"
        fail "process $1 did not end within 20 s"
    fi
    status=0
    wait "$1" || status=$?
}

hold() {   # key seconds
    xdotool keydown "$1"
    sleep "$2"
    xdotool keyup "$1"
}

# Plays a little: START at the title (pressed until the recording shows it,
# however long the intro takes), then, after the level set-up's pause,
# walking, digging and climbing.
play_a_little() {   # recording
    for _ in $(seq 60); do
        hold Return 0.2
        sleep 0.3
        grep -q START "$1" && break
    done
    sleep 3.5
    hold Right 0.6
    hold z 0.2
    sleep 0.4
    hold Left 0.5
    hold x 0.15
    hold Up 0.4
    hold Down 0.3
    sleep 0.5
}

record_session() {   # name how-it-ends
    local name=$1 ending=$2
    (cd "$src" && exec "${in_window[@]}" "$replay" --record "$work/$name.txt" --trace "$work/$name-live.jsonl") \
        >"$work/$name.out" 2>"$work/$name.err" &
    local pid=$!
    window_of $pid >/dev/null
    play_a_little "$work/$name.txt"
    case $ending in
    close) xdotool key --clearmodifiers alt+F4 ;;
    sigint) kill -INT $pid ;;
    esac
    wait_for_exit $pid
    cat "$work/$name.err"
    [ "$status" -eq 0 ] || fail "$name: --record ended with status $status"

    echo "$name: the recording's first lines:"
    head -6 "$work/$name.txt" | sed 's/^/    /'
    head -1 "$work/$name.txt" | grep -q '^# .*velo-replay --record' ||
        fail "$name: no comment line saying what recorded it"
    tail -1 "$work/$name-live.jsonl" | grep -q '"ev":"end"' || fail "$name: the live trace has no end"
    grep -q '"ev":"frame"' "$work/$name-live.jsonl" || fail "$name: the live session reached no frame of play"
    # Real key presses reached the game and were recorded.
    grep -q 'START' "$work/$name.txt" || fail "$name: START was not recorded"
    grep -q 'RIGHT' "$work/$name.txt" || fail "$name: RIGHT was not recorded"

    # Headless as in the suite: no display, so SDL reaches for nothing of the desktop.
    (cd "$src" && env -u DISPLAY SDL_VIDEODRIVER=dummy "$replay" --trace "$work/$name-again.jsonl" "$work/$name.txt")
    cmp "$work/$name-live.jsonl" "$work/$name-again.jsonl" ||
        fail "$name: played back headless, the recording gives another trace"
    echo "$name: live and played-back traces are identical:" \
        "$(wc -l <"$work/$name-live.jsonl") records, $(tail -1 "$work/$name-live.jsonl")"
}

record_session closed close
record_session interrupted sigint

# Watching: the recording plays in a window to its end, then the program
# ends by itself with 0.
(cd "$src" && exec "${in_window[@]}" "$replay" --watch "$work/closed.txt") >/dev/null 2>"$work/watch.err" &
pid=$!
window_of $pid >/dev/null
wait_for_exit $pid
cat "$work/watch.err"
[ "$status" -eq 0 ] || fail "--watch ended with status $status"
echo "watch: played the recording to its end, status 0"

# A long script watched, closed part way.
printf 'START\n100000 RIGHT\n' >"$work/long.txt"
(cd "$src" && exec "${in_window[@]}" "$replay" --watch "$work/long.txt") >/dev/null 2>"$work/long.err" &
pid=$!
window_of $pid >/dev/null
sleep 4
xdotool key --clearmodifiers alt+F4
wait_for_exit $pid
cat "$work/long.err"
[ "$status" -eq 0 ] || fail "--watch closed: status $status"
echo "watch: closed part way, status 0"
