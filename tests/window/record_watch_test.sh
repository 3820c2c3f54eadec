#!/bin/bash
# velo-replay --record and --watch in a real window, on the built-in levels
# and on a pack: an X server (Xvfb), a
# window manager (openbox) and real key presses (xdotool). A live session is
# recorded with its trace and ended in each way a player ends one: closing
# the window, SIGINT, closing it as a pause begins, right after a pause
# ends, and while paused. Every ending leaves the recording and the trace
# whole, the program ends with status 0, and the recording played back
# headless gives the live trace byte for byte. A watched script must end by
# itself, and by a close.
#   tests/window/record_watch_test.sh VELO_REPLAY
# Exits 77 (skipped) when the X tools are missing, except under CI.
set -uo pipefail
. "$(dirname "$0")/../support/window-test.sh"
replay=$(absolute "$1") src=$root work=$scratch
make_reference_pictures "$replay" "$work" || fail_now "velo-replay made no pictures"
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
# In a window, libraries that SDL loads and unloads again leave a few
# allocations the leak check cannot even name; the headless playbacks below
# keep the check. A program a script starts in the background ignores
# SIGINT, and SDL then leaves it ignored: it is set back to what a
# terminal's Ctrl+C meets.
in_window=(env --default-signal=INT "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0")

# Waits for the window of process $1 and gives it the keyboard.
window_of() {
    local win
    win=$(game_window "$1") || fail_now "no window appeared within $((WAIT_MS / 1000)) s"
    xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
    echo "$win"
}

# Waits for process $1 to end; its exit status goes to $status.
ends() {
    wait_for_exit "$1" $((WAIT_MS / 1000))
    [ "$status" -ne 137 ] || fail_now "process $1 did not end within $((WAIT_MS / 1000)) s"
}

recorded() { grep -q "$2" "$1"; }
press_start_until_recorded() {   # recording
    hold Return 0.2
    recorded "$1" START
}

# Plays a little: START at the title (pressed until the recording shows it,
# however long the intro takes), then, once the level shows, walking,
# digging and climbing.
play_a_little() {   # window recording
    wait_until "$WAIT_MS" press_start_until_recorded "$2" || fail_now "START never reached the recording"
    wait_for "$1" "level 1 (the panel: $work/panel.ppm)" window_part_shows "$1" "$work/panel.ppm" $PANEL_AT ||
        fail_now "no level after START"
    hold Right 0.6
    hold z 0.2
    hold Left 0.5
    hold x 0.15
    hold Up 0.4
    hold Down 0.3
}

# Paused, nothing moves.
wait_until_paused() {   # window
    wait_for_still "$1" "$work/paused.ppm" || fail_now "$name: no pause"
}

record_session() {   # name how-it-ends
    local name=$1 ending=$2 win
    (cd "$src" && exec "${in_window[@]}" "$replay" ${pack_args[@]+"${pack_args[@]}"} --record "$work/$name.txt" \
        --trace "$work/$name-live.jsonl") \
        >"$work/$name.out" 2>"$work/$name.err" &
    local pid=$!
    win=$(window_of $pid)
    play_a_little "$win" "$work/$name.txt"
    case $ending in
    close) xdotool key --clearmodifiers alt+F4 ;;
    sigint) kill -INT $pid ;;
    # The pause has only begun when the close comes.
    pause-and-close) xdotool key Escape key --clearmodifiers alt+F4 ;;
    pause-resume-close)
        xdotool key Escape
        wait_until_paused "$win"
        xdotool key Escape key --clearmodifiers alt+F4 ;;
    close-while-paused)
        xdotool key p
        wait_until_paused "$win"
        xdotool key --clearmodifiers alt+F4 ;;
    esac
    ends $pid
    cat "$work/$name.err"
    [ "$status" -eq 0 ] || fail_now "$name: --record ended with status $status"

    echo "$name: the recording's first lines:"
    head -6 "$work/$name.txt" | sed 's/^/    /'
    head -1 "$work/$name.txt" | grep -q '^# .*velo-replay --record' ||
        fail_now "$name: no comment line saying what recorded it"
    tail -1 "$work/$name-live.jsonl" | grep -q '"ev":"end"' || fail_now "$name: the live trace has no end"
    grep -q '"ev":"frame"' "$work/$name-live.jsonl" || fail_now "$name: the live session reached no frame of play"
    # Real key presses reached the game and were recorded.
    grep -q 'START' "$work/$name.txt" || fail_now "$name: START was not recorded"
    grep -q 'RIGHT' "$work/$name.txt" || fail_now "$name: RIGHT was not recorded"

    # Headless as in the suite: no display, so SDL reaches for nothing of the desktop.
    (cd "$src" && env -u DISPLAY SDL_VIDEODRIVER=dummy "$replay" ${pack_args[@]+"${pack_args[@]}"} \
        --trace "$work/$name-again.jsonl" "$work/$name.txt")
    cmp "$work/$name-live.jsonl" "$work/$name-again.jsonl" ||
        fail_now "$name: played back headless, the recording gives another trace"
    echo "$name: live and played-back traces are identical:" \
        "$(wc -l <"$work/$name-live.jsonl") records, $(tail -1 "$work/$name-live.jsonl")"
}

# Each session in a display of its own, all at once: each waits mostly on
# the game's own pace (the intro, the level's set-up), so side by side they
# take as long as one. The session's output is its log, shown in order.
session_names=() session_pids=()
record_in_own_display() {   # name how-it-ends [pack options...]
    local name=$1
    (
        # The display of this test's own shell is not this one's to stop.
        x_session_pids=()
        trap stop_x_session EXIT
        start_x_session || exit 1
        pack_args=("${@:3}")
        record_session "$1" "$2"
    ) >"$work/$name.log" 2>&1 &
    session_names+=("$name") session_pids+=($!)
}

# On a pack: a one-level pack, level 1 with its proof, from the proven pack.
{ sed -n 1p "$src/packs/velo-proven.pack"
  printf 'title: One proven level\nauthor: Window Test\nlicence: Zlib\nlevels: 1\n'
  awk 'NR >= 6 { if (/^level:/ && ++n == 2) exit; print }' "$src/packs/velo-proven.pack" | sed '$d'
} >"$work/one.pack"

record_in_own_display closed close
record_in_own_display interrupted sigint
record_in_own_display closed-as-paused pause-and-close
record_in_own_display closed-after-pause pause-resume-close
record_in_own_display closed-while-paused close-while-paused
record_in_own_display on-a-pack close --pack "$work/one.pack"
for i in "${!session_pids[@]}"; do
    wait "${session_pids[$i]}"
    session_status=$?
    cat "$work/${session_names[$i]}.log"
    [ "$session_status" -eq 0 ] || fail "${session_names[$i]}: the session failed"
done
[ "$failures" -eq 0 ] || exit 1
grep -q "^# pack sha256 " "$work/on-a-pack.txt" || fail_now "on-a-pack: the recording names no pack"
head -1 "$work/on-a-pack-live.jsonl" | grep -q '"ev":"pack".*"levels":1' || fail_now "on-a-pack: the trace names no pack"
pack_args=()

# Watched on the pack, its proof plays to the ending, which shows as
# velo-replay's picture of it (the same script, so the same picture), and
# the program ends by itself. The ending waits for a button: the script
# holds none for a while, so it stays up to be seen.
awk '/^proof:/ && !k { k = $2; next } k && n < k { print; n++ }' "$src/packs/velo-proven.pack" >"$work/proof.txt"
printf '300 -\n' >>"$work/proof.txt"
(cd "$src" && SDL_AUDIODRIVER=dummy "$replay" --pack "$work/one.pack" --trace "$work/proof.jsonl" \
    --shot "end:$work/ending.bmp" "$work/proof.txt") || fail_now "velo-replay could not play the proof"
grep -q '"name":"PIC_ENDING"' "$work/proof.jsonl" || fail_now "the proof on its one-level pack reaches no ending"
bmptopnm -quiet "$work/ending.bmp" | pamenlarge 3 >"$work/ending.ppm"
(cd "$src" && exec "${in_window[@]}" "$replay" --watch --pack "$work/one.pack" "$work/proof.txt") \
    >/dev/null 2>"$work/watch-pack.err" &
pid=$!
win=$(window_of $pid)
wait_for "$win" "the ending ($work/ending.ppm)" window_part_shows "$win" "$work/ending.ppm" 0 0 ||
    fail_now "the watched proof showed no ending"
shots=${VELO_TEST_SHOTS:-$PWD/record-watch-shots}
mkdir -p "$shots"
pnmtopng "$(seen_picture)" >"$shots/watched-pack-ending.png" && echo "picture: $shots/watched-pack-ending.png"
ends $pid
cat "$work/watch-pack.err"
[ "$status" -eq 0 ] || fail_now "--watch --pack ended with status $status"
echo "watch on a pack: its proof played to the ending in a window, status 0"

# Watching: the recording plays in a window to its end, then the program
# ends by itself with 0.
(cd "$src" && exec "${in_window[@]}" "$replay" --watch "$work/closed.txt") >/dev/null 2>"$work/watch.err" &
pid=$!
window_of $pid >/dev/null
ends $pid
cat "$work/watch.err"
[ "$status" -eq 0 ] || fail_now "--watch ended with status $status"
echo "watch: played the recording to its end, status 0"

# A long script watched, closed part way, in play.
printf 'START\n100000 RIGHT\n' >"$work/long.txt"
(cd "$src" && exec "${in_window[@]}" "$replay" --watch "$work/long.txt") >/dev/null 2>"$work/long.err" &
pid=$!
win=$(window_of $pid)
wait_for "$win" "level 1 (the panel: $work/panel.ppm)" window_part_shows "$win" "$work/panel.ppm" $PANEL_AT ||
    fail_now "the watched script reached no level"
close_with_alt_f4 $pid "$win" $((WAIT_MS / 1000))
[ "$status" -ne 137 ] || fail_now "process $pid did not end within $((WAIT_MS / 1000)) s"

cat "$work/long.err"
[ "$status" -eq 0 ] || fail_now "--watch closed: status $status"
echo "watch: closed part way, status 0"
