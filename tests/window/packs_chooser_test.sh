#!/bin/bash
# velo-packs' chooser in a real window (Xvfb, openbox, xdotool): it lists
# the packs of the player's folder and the installed data, a bad one with
# its fault on stderr and on the screen, never run; the chosen pack plays
# (its own first level shows); B and SELECT leave; nothing is written
# anywhere but the progress of the pack played, in the player's state
# folder. Its pictures are kept in $VELO_TEST_SHOTS (default
# ./packs-chooser-shots) to be looked at.
#   tests/window/packs_chooser_test.sh VELO_PACKS VELO_REPLAY
# Exits 77 (skipped) when the X tools are missing, except under CI.
set -uo pipefail
. "$(dirname "$0")/../support/window-test.sh"
packs=$(absolute "$1") replay=$(absolute "$2") work=$scratch
shots=${VELO_TEST_SHOTS:-$PWD/packs-chooser-shots}
mkdir -p "$shots"
make_reference_pictures "$replay" "$work" || fail_now "velo-replay made no pictures"

# The player's folder: a pack of one level (the built-in level 2 alone)
# and a broken one. The data folder: the game's data and the repository's
# packs, as installed.
home=$work/home data=$work/data
mine=$home/.local/share/velo/packs
mkdir -p "$mine" "$data/packs"
ln -s "$root/velodat" "$data/velodat"
cp "$root/packs/velo.pack" "$root/packs/velo-proven.pack" "$data/packs/"
{ sed -n 1p "$root/packs/velo.pack"
  printf 'title: Test caves\nauthor: Window Test\nlicence: CC0-1.0\nlevels: 1\n'
  sed -n '38,69p' "$root/packs/velo.pack"; } >"$mine/one.pack"
printf 'velo-pack 1\ntitle: Broken\n' >"$mine/broken.pack"
grep -qx 'level: Level 2' "$mine/one.pack" || fail_now "no level 2 in packs/velo.pack's lines 38-69"

# The pack's first level where the built-in first has none: three brick
# cells of level 2's row 11 (columns 8-10), from velo-replay on the pack.
printf '20 -\nSTART\n3 -\n' >"$work/to-level.txt"
(cd "$root" && SDL_AUDIODRIVER=dummy "$replay" --pack "$mine/one.pack" --no-trace \
    --shot "end:$work/pack-level.bmp" "$work/to-level.txt") || fail_now "velo-replay could not play the pack"
bmptopnm -quiet "$work/pack-level.bmp" | pamenlarge 3 |
    pamcut -left 192 -top 264 -width 72 -height 24 >"$work/bricks.ppm"
# Bricks let the backdrop through their joints, and the backdrop is chosen
# at random: most of the cells, not all, must match.
shows_the_bricks() {   # window
    local differ
    shoot_window "$1" "$(seen_picture)" || return 1
    differ=$(pamcut -left 192 -top 264 -width 72 -height 24 "$(seen_picture)" |
        pamarith -difference - "$work/bricks.ppm" | ppmtopgm |
        pamthreshold -simple -threshold 0.02 2>/dev/null | pamsumm -mean -brief)
    awk -v d="$differ" 'BEGIN { exit !(d != "" && d < 0.4) }'
}

unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy HOME=$home
unset XDG_DATA_HOME
in_window=(env "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0")
mkdir -p "$work/empty"
ln -s "$root/velodat" "$work/empty/velodat"
touch "$work/before"

start_packs() {   # data-folder
    (cd "$1" && exec "${in_window[@]}" "$packs") >"$work/out" 2>"$work/err" &
    pid=$!
    win=$(game_window $pid) || fail_now "no window appeared within $((WAIT_MS / 1000)) s"
    xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
}
# Pressed until the program has ended.
press_ended() {   # key
    hold "$1" 0.2
    ! kill -0 $pid 2>/dev/null
}
leave_with() {   # key
    wait_until "$WAIT_MS" press_ended "$1" || fail_now "$1 did not leave the chooser"
    ends $pid
}
ends() {
    wait_for_exit "$1" $((WAIT_MS / 1000))
    [ "$status" -ne 137 ] || fail_now "velo-packs did not end within $((WAIT_MS / 1000)) s"
}
keep() { pnmtopng "$1" >"$shots/$2.png" && echo "picture: $shots/$2.png"; }
still_other_than() {   # picture.px: left as the new picture's
    wait_for_still "$win" "$work/now.ppm" "$1" || fail_now "the chooser did not change"
    window_pixels "$win" "$1"
}

start_packs "$data"
wait_for_still "$win" "$work/first.ppm" || fail_now "no still chooser"
window_pixels "$win" "$work/first.px"
keep "$work/first.ppm" chooser-bad-pack
check "the bad pack's fault on stderr, one line" \
    grep -qx "velo-packs: $mine/broken.pack:3:1: the file ends where 'author: ' (author) is due" "$work/err"
check "nothing else on stderr" [ "$(wc -l <"$work/err")" -eq 1 ]

# The game reads which keys are down at each poll: a key is held a little,
# never tapped. The bad pack is listed first (by name) and chosen: START
# and A do nothing.
hold Return 0.15
hold z 0.15
wait_for_still "$win" "$work/after-start.ppm" || fail_now "no still picture after START"
check "START and A on the bad pack leave the chooser as it was" cmp -s "$work/first.ppm" "$work/after-start.ppm"
check "velo-packs still runs" kill -0 $pid

# One step at a time, each seen on the screen before the next. A busy
# machine may not poll within a short press: pressed again, until the
# choice has moved.
press_moved() {   # key
    hold "$1" 0.2
    wait_for_still "$win" "$work/now.ppm" || return 1
    window_pixels "$win" "$work/now.px"
    ! cmp -s "$work/now.px" "$work/last.px"
}
step() {   # key
    wait_until "$WAIT_MS" press_moved "$1" || fail_now "$1 did not move the choice"
    cp "$work/now.px" "$work/last.px"
}
cp "$work/first.px" "$work/last.px"
step Down
cp "$work/now.ppm" "$work/caves.ppm"
keep "$work/now.ppm" chooser-test-caves
step Down
keep "$work/now.ppm" chooser-proven
step Up
check "UP goes back to the pack DOWN came from" cmp -s "$work/now.ppm" "$work/caves.ppm"

# Chosen: the pack's game, from its title to its first level.
hold Return 0.15
press_start_until_level() {
    hold Return 0.2
    window_part_shows "$win" "$work/panel.ppm" $PANEL_AT
}
wait_until "$WAIT_MS" press_start_until_level || fail_now "START reached no level"
wait_for "$win" "the pack's level 2 bricks at row 11" shows_the_bricks "$win" || fail_now "the level shown is not the pack's"
echo "ok: the level shown is the pack's own first level"
shoot_window "$win" "$work/level.ppm" && keep "$work/level.ppm" chosen-pack-level
xdotool key --clearmodifiers alt+F4
ends $pid
check "closed in play: status 0" [ "$status" -eq 0 ]

# Leaving the chooser: B, then SELECT on an empty shelf.
start_packs "$data"
wait_for_still "$win" "$work/first.ppm" || fail_now "no still chooser"
leave_with x
check "B leaves the chooser with status 0" [ "$status" -eq 0 ]
rm -rf "$mine"/*
start_packs "$work/empty"
wait_for_still "$win" "$work/empty.ppm" || fail_now "no still empty chooser"
keep "$work/empty.ppm" chooser-empty
leave_with BackSpace
check "SELECT leaves the empty chooser with status 0" [ "$status" -eq 0 ]
check "no fault on stderr with no bad pack" [ ! -s "$work/err" ]

state=$home/.local/state/velo
written=$(find "$home" "$data" "$work/empty" -newer "$work/before" ! -type d \
    ! \( -path "$state/*" \( -name '*.progress' -o -name '*.lock' \) \))
check "velo-packs wrote nothing in the player's home or the data folders but progress${written:+: $written}" [ -z "$written" ]
check "the pack played has its progress, beside its lock alone" \
    [ "$(cd "$state" && ls | sed 's/^[0-9a-f]\{64\}\././' | sort | tr '\n' ' ')" = ".lock .progress " ]
checks_passed
echo "velo-packs' chooser: all checks passed"
