#!/bin/bash
# velo-packs keeps a pack's progress across runs, in a real window (Xvfb,
# openbox, xdotool): a level cleared, velo-packs closed and started again;
# the chooser shows the progress, the level choice offers the level
# reached, and the game starts there; B on the level choice and on the
# title goes back to the chooser; the ending goes back to it with the same
# pack selected; the records kept are watched from the level choice. Its pictures are kept in $VELO_TEST_SHOTS (default
# ./packs-progress-shots) to be looked at.
#   tests/window/packs_progress_test.sh VELO_PACKS
# Exits 77 (skipped) when the X tools are missing, except under CI.
set -uo pipefail
. "$(dirname "$0")/../support/window-test.sh"
packs=$(absolute "$1") work=$scratch
shots=${VELO_TEST_SHOTS:-$PWD/packs-progress-shots}
mkdir -p "$shots"
fail() { echo "FAILED: $*" >&2; exit 1; }

# Levels of stone with one corridor, the player at column P and the gold at
# G of row 1, the three guards walled in below: holding LEFT clears the
# first level alone, holding RIGHT the second and third alone, so what a
# key clears tells which level is played.
level() {   # name P G
    local r c row
    printf 'level: %s\n' "$1"
    for ((r = 0; r < 30; r++)); do
        row=
        for ((c = 0; c < 30; c++)); do
            if [ $r -eq 1 ] && [ $c -eq "$2" ]; then row+=7
            elif [ $r -eq 1 ] && [ $c -eq "$3" ]; then row+=5
            elif [ $r -eq 1 ] && [ $c -gt 0 ] && [ $c -lt 29 ]; then row+=.
            elif [ $r -eq 20 ] && { [ $c -eq 5 ] || [ $c -eq 10 ] || [ $c -eq 15 ]; }; then row+=8
            else row+=6; fi
        done
        echo "$row"
    done
}
home=$work/home data=$work/data
mine=$home/.local/share/velo/packs
state=$home/.local/state/velo
mkdir -p "$mine" "$data/packs"
ln -s "$root/velodat" "$data/velodat"
{ printf 'velo-pack 1\ntitle: Corridors\nauthor: Window Test\nlicence: CC0-1.0\nlevels: 3\n\n'
  level 'Gold behind' 5 2; echo; level 'Gold ahead' 1 10; echo; level 'Gold at hand' 1 3; } >"$mine/corridors.pack"
# Listed first, so the pack played is the second row.
cp "$root/packs/velo.pack" "$mine/a-first.pack"
record=$state/$(sha256sum "$mine/corridors.pack" | cut -c1-64).progress

unset SDL_VIDEODRIVER XDG_DATA_HOME XDG_STATE_HOME
export SDL_AUDIODRIVER=dummy HOME=$home
in_window=(env "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0")

start_packs() {
    (cd "$data" && exec "${in_window[@]}" "$packs") >"$work/out" 2>"$work/err" &
    pid=$!
    win=$(game_window $pid) || fail "no window appeared within $((WAIT_MS / 1000)) s"
    xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
}
ends() {
    wait_for_exit "$1" $((WAIT_MS / 1000))
    [ "$status" -ne 137 ] || fail "velo-packs did not end within $((WAIT_MS / 1000)) s"
}
differ() { ! cmp -s "$1" "$2"; }
keep() { pnmtopng "$1" >"$shots/$2.png" && echo "picture: $shots/$2.png"; }
# The list's part of the chooser, above the chosen pack's details: which
# rows there are and which one is chosen.
LIST_WIDTH=$((240 * 3)) LIST_HEIGHT=$((104 * 3))
list_part() {   # picture.ppm out.ppm
    pamcut -left 0 -top 0 -width $LIST_WIDTH -height $LIST_HEIGHT "$1" >"$2"
}
# The small map, where the chooser and the level choice both draw it.
map_part() {   # picture.ppm out.ppm
    pamcut -left $((4 * 3)) -top $((108 * 3)) -width $((90 * 3)) -height $((90 * 3)) "$1" >"$2"
}
# The panel's score box, which holds the chosen pack's best score.
score_box() {   # picture.ppm out.ppm
    pamcut -left $((250 * 3)) -top $((81 * 3)) -width $((60 * 3)) -height $((11 * 3)) "$1" >"$2"
}
shows_list() {   # window list.ppm
    window_part_shows "$1" "$2" 0 0
}
record_says() {   # line
    grep -qx "$1" "$record" 2>/dev/null
}
# Held until the record says LINE, or the deadline passes.
hold_until_record() {   # key line
    xdotool keydown "$1"
    wait_until "$WAIT_MS" record_says "$2"
    local found=$?
    xdotool keyup "$1"
    return $found
}
# Pressed until the chooser's list shows as in LIST: which rows, which chosen.
press_until_list() {   # key list.ppm
    hold "$1" 0.2
    shows_list "$win" "$2"
}
# One press that changes the picture, seen still before going on.
press_to_new_picture() {   # key picture.ppm
    window_pixels "$win" "$work/before.px"
    hold "$1" 0.2
    wait_for_still "$win" "$2" "$work/before.px"
}

# The first run: never played, the pack goes straight to its title; a
# START there plays the first level, where LEFT clears it.
start_packs
wait_for_still "$win" "$work/first.ppm" || fail "no still chooser"
press_to_new_picture Down "$work/never.ppm" || fail "DOWN did not move the choice"
keep "$work/never.ppm" chooser-never-played
press_start_until_reached() {
    hold Return 0.2
    record_says "reached 1"
}
wait_until "$WAIT_MS" press_start_until_reached || fail "START reached no level"
hold_until_record Left "reached 2" || fail "holding LEFT did not clear the first level"
check "the first level cleared is recorded" record_says "cleared 100"
xdotool key --clearmodifiers alt+F4
ends $pid
check "closed in play: status 0" [ "$status" -eq 0 ]
best=$(sed -n 's/^best //p' "$record")
check "the score of the closed game is kept" [ "${best:-0}" -gt 0 ]

# Started again: the chooser shows the progress.
start_packs
wait_for_still "$win" "$work/first.ppm" || fail "no still chooser in the second run"
press_to_new_picture Down "$work/chooser.ppm" || fail "DOWN did not move the choice in the second run"
list_part "$work/chooser.ppm" "$work/list.ppm"
keep "$work/chooser.ppm" chooser-with-progress
check "the chooser shows what the first run did" differ "$work/chooser.ppm" "$work/never.ppm"
score_box "$work/chooser.ppm" "$work/score-now.ppm"
score_box "$work/never.ppm" "$work/score-never.ppm"
check "the panel's score box holds the best score kept" differ "$work/score-now.ppm" "$work/score-never.ppm"

# The level choice, then B back to the chooser as it was.
press_to_new_picture Return "$work/choice.ppm" || fail "START showed no level choice"
keep "$work/choice.ppm" level-choice
# UP to the first level: its map is the one the chooser showed for the
# pack, in the same place; the second level's map is another.
press_to_new_picture Up "$work/choice-1.ppm" || fail "UP did not move the level choice"
map_part "$work/chooser.ppm" "$work/chooser-map.ppm"
map_part "$work/choice-1.ppm" "$work/first-map.ppm"
map_part "$work/choice.ppm" "$work/second-map.ppm"
check "the level choice shows the first level's map where the chooser showed it" \
    cmp -s "$work/chooser-map.ppm" "$work/first-map.ppm"
check "the second level's map is its own" differ "$work/second-map.ppm" "$work/first-map.ppm"
wait_until "$WAIT_MS" press_until_list x "$work/list.ppm" || fail "B on the level choice did not go back"
echo "ok: B on the level choice goes back to the chooser, the pack still chosen"

# Chosen again, the level reached (the default) to its title, and B there.
press_to_new_picture Return "$work/choice-again.ppm" || fail "no level choice the second time"
check "the level choice is as before" cmp -s "$work/choice.ppm" "$work/choice-again.ppm"
hold Return 0.2
wait_until "$WAIT_MS" press_until_list x "$work/list.ppm" || fail "B on the title did not go back"
echo "ok: B on the title goes back to the chooser, the pack still chosen"

# Played from the level reached: RIGHT clears it (only LEFT clears the
# first), then the last, and the ending goes back to the chooser.
press_to_new_picture Return "$work/choice-3.ppm" || fail "no level choice the third time"
hold Return 0.2
press_start_and_right() {
    hold Return 0.2
    hold Right 0.5
    record_says "reached 3"
}
wait_until "$WAIT_MS" press_start_and_right || fail "RIGHT cleared nothing: the game did not start from the second level"
echo "ok: the game started from the level reached"
# The last level's clear is kept at its banner; then the ending waits for
# a button. A press while it is still showing its banner is not one, and a
# press once the chooser is back would choose the pack again: pressed only
# while the chooser is not there.
xdotool keydown Right
wait_until "$WAIT_MS" record_says "cleared 111"
found=$?
xdotool keyup Right
[ $found -eq 0 ] || fail "holding RIGHT did not clear the last level"
press_after_ending() {
    shows_list "$win" "$work/list.ppm" && return 0
    hold Return 0.2
    wait_until 2000 shows_list "$win" "$work/list.ppm"
}
wait_until "$WAIT_MS" press_after_ending ||
    fail "the ending did not go back to the chooser with the pack chosen"
echo "ok: after the ending the chooser is back, the same pack chosen"
wait_for_still "$win" "$work/back.ppm" || fail "no still chooser after the ending"
keep "$work/back.ppm" chooser-after-the-ending
check "the record holds every level reached and cleared" record_says "reached 3"
check "the best score is kept and grows" [ "$(sed -n 's/^best //p' "$record")" -gt "$best" ]
check "the chooser shows the new progress" differ "$work/back.ppm" "$work/chooser.ppm"
score_box "$work/back.ppm" "$work/score-back.ppm"
check "the panel's score box holds the new best" differ "$work/score-back.ppm" "$work/score-now.ppm"

# The records watched from the level choice: R plays the chosen level's
# fastest clear, L the best game, each in the window until it ends or B
# leaves it, and the level choice is back as it was; a level with no clear
# kept says so in a line. Watching keeps nothing.
cp -r "$state" "$work/state-before"
press_to_new_picture Return "$work/choice-w.ppm" || fail "no level choice for watching"
keep "$work/choice-w.ppm" level-choice-after-the-ending
press_to_new_picture End "$work/no-clear.ppm" || fail "R on a level with no clear kept showed no line"
keep "$work/no-clear.ppm" level-choice-no-clear-kept
press_to_new_picture Up "$work/choice-w2.ppm" || fail "UP did not move the level choice"
# Shoots the window until it shows BACK again after showing something
# else; the pictures between are the watched record's.
watched=0
watch_ends_on() {   # back.ppm
    shoot_window "$win" "$work/watched-$watched.ppm" || return 1
    if cmp -s "$work/watched-$watched.ppm" "$1"; then
        [ "$watched" -gt 0 ]
        return
    fi
    watched=$((watched + 1))
    return 1
}
watch_started() {
    shoot_window "$win" "$work/watching.ppm" && differ "$work/watching.ppm" "$work/choice-w2.ppm"
}
hold End 0.2
wait_for "$win" "the level 2 clear watched to its end and the level choice back" \
    watch_ends_on "$work/choice-w2.ppm" || fail "the record of level 2's clear did not play back to its end"
echo "ok: level 2's fastest clear watched to its end ($watched pictures), then the level choice as it was"
keep "$work/watched-$((watched / 2)).ppm" watching-a-clear
keep "$work/watched-$((watched - 1)).ppm" watching-a-clear-last
check "the watched clear showed the game, not one still picture" \
    differ "$work/watched-1.ppm" "$work/watched-$((watched - 1)).ppm"
hold Home 0.2
wait_until "$WAIT_MS" watch_started || fail "L played no best game"
best_game_moves() { shoot_window "$win" "$work/best.ppm" && differ "$work/best.ppm" "$work/watching.ppm"; }
wait_until "$WAIT_MS" best_game_moves || fail "the best game did not move"
keep "$work/best.ppm" watching-the-best-game
hold x 0.2
wait_for "$win" "the level choice after B" window_shows "$win" "$work/choice-w2.ppm" ||
    fail "B did not leave the watched best game for the level choice"
echo "ok: B leaves a watched record for the level choice as it was"
check "watching kept nothing" diff -r "$work/state-before" "$state"
wait_until "$WAIT_MS" press_until_list x "$work/list.ppm" || fail "B on the level choice did not go back"
hold x 0.2
ends $pid
check "B leaves the chooser with status 0" [ "$status" -eq 0 ]
check "no fault on stderr: $(head -c 300 "$work/err")" [ ! -s "$work/err" ]
check "nothing is written beside the packs" [ -z "$(find "$mine" -newer "$mine/a-first.pack" ! -type d)" ]

# Every game was recorded: the best score's whole game, and each clear of
# the level a game started at, which velo-replay confirms and --verify
# takes as that level's proof.
if [ -n "${VELO_REPLAY:-}" ]; then
    digest=$(sha256sum "$mine/corridors.pack" | cut -c1-64)
    for kind in best level-1 level-2; do
        r=$state/$digest.$kind.record
        check "the $kind record is kept" [ -s "$r" ]
        out=$("$VELO_REPLAY" --confirm "$mine/corridors.pack" --data "$root" "$r" 2>&1)
        check "the $kind record is confirmed: $out" [ $? -eq 0 ]
        echo "$out"
    done
    check "no record of a level cleared in a game started before it" [ ! -e "$state/$digest.level-3.record" ]
    verdicts=$("$VELO_REPLAY" --verify "$mine/corridors.pack" --data "$root" \
        "$state/$digest.level-1.record" "$state/$digest.level-2.record" "$state/$digest.level-2.record")
    echo "$verdicts"
    for level in 1 2; do
        frames=$(sed -n 's/^# claims clear in \([0-9]*\) frames$/\1/p' "$state/$digest.level-$level.record")
        check "--verify takes the level $level record as its proof, in its $frames frames" \
            grep -q "^{\"level\":$level,.*\"cleared\":true,\"frames\":$frames," <<<"$verdicts"
    done
fi
[ "$failures" -eq 0 ] || fail "$failures checks failed"
echo "velo-packs' progress: all checks passed"
