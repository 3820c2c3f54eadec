#!/bin/bash
# velo-packs in the port folder, started alone through VeloPacks.sh as a
# launcher starts it, under qemu and sealed as the game's tests are
# (tests/support/port-session.sh), on a 640x480 X screen: its chooser lists the folder's
# packs/ and the player's own (one of them broken, its fault in the
# output) and stands still on the screen, and DOWN chooses a pack that plays.
# That pack (tests/port/fixtures/one-ledge.pack: one level, the player beside
# the gold) is played: START, RIGHT held until it is cleared, the ending,
# and the chooser is back. Its progress and records are kept in the port's
# own conf/, nowhere in HOME or XDG_STATE_HOME; the native velo-replay
# confirms the records and takes the clear as the level's proof. Chosen
# again, its level choice plays the clear back with R to its end and B
# goes back; B leaves the chooser with status 0, having loaded nothing of
# this machine's. The screens are kept in SHOTS_DIR as port-ARCH-packs.png,
# -packs-chosen.png, -ending.png, -packs-played.png, -level-choice.png and
# -watching.png.
#   tests/port/packs.sh FOLDER arm64|armhf VELO_REPLAY SHOTS_DIR
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
[ $# -eq 4 ] || { echo "usage: $0 FOLDER arm64|armhf VELO_REPLAY SHOTS_DIR"; exit 2; }
folder=$1 arch=$2 replay=$3 shots=$4
scratch=$(mktemp -d) || exit 1
# The chooser ends before its X server does, which it would not outlive
# cleanly; after a failure, its output is shown.
end_chooser() {
    [ "${failures:-0}" -eq 0 ] || cat "$scratch/stderr" "$scratch/out" 2>/dev/null
    [ -n "${pid:-}" ] && kill -TERM "$pid" 2>/dev/null && wait_for_exit "$pid" 20
}
trap 'end_chooser; stop_x_session; rm -rf "$scratch"' EXIT
. "$root/tests/support/port-session.sh"

# Screens of an earlier run would pass for this one's.
rm -f "$shots/port-$arch-"{packs,packs-chosen,ending,packs-played,level-choice,watching,packs-wrong}.png
cp -r "$folder" "$scratch/port" || exit 1
wrap_game "$scratch/port" velo-packs
[ -f "$scratch/port/velo/packs/velo.pack" ] || fail_now "$arch: no velo/packs/velo.pack in the folder"

mine="$XDG_DATA_HOME/velo/packs"
mkdir -p "$mine"
cp "$root/packs/velo.pack" "$mine/mine.pack"
printf 'velo-pack 1\n' >"$mine/broken.pack"
# The level of tests/support/tiny_pack.h, with its proof. Listed second,
# after the broken one: the pack DOWN chooses.
pack="$mine/ledge.pack"
cp "$root/tests/port/fixtures/one-ledge.pack" "$pack"
digest=$(sha256sum "$pack" | cut -c1-64)
conf="$scratch/port/velo/conf"
# Where a desktop build would keep progress: the port must not.
mkdir -p "$scratch/home" "$scratch/state"
"$replay" --verify "$pack" --data "$root" >/dev/null || fail_now "the pack's own proof does not clear its level"

# A failed step keeps the screen it ended on.
fail_on_screen() {   # what
    shoot_screen
    pnmtopng <"$scratch/now.ppm" >"$shots/port-$arch-packs-wrong.png"
    fail_now "$1 (the screen: $shots/port-$arch-packs-wrong.png)"
}
differ() { ! cmp -s "$1" "$2"; }
shoot_screen() {
    xwd -silent -root 2>/dev/null | xwdtopnm 2>/dev/null | pamdepth 255 2>/dev/null >"$scratch/now.ppm"
}
# Still: two looks a little apart agree, and the picture has more than one colour.
screen_still() {
    shoot_screen
    [ "$(ppmhist -noheader "$scratch/now.ppm" 2>/dev/null | wc -l)" -gt 2 ] || return 1
    if cmp -s "$scratch/now.ppm" "$scratch/before.ppm"; then return 0; fi
    cp "$scratch/now.ppm" "$scratch/before.ppm"
    return 1
}

start_x_session 640x480 || fail_now "$arch: no X session"
placement 640x480
make_port_references
launch "$scratch/port/VeloPacks.sh" HOME="$scratch/home" XDG_STATE_HOME="$scratch/state"
# Under qemu on a busy machine the start may take a while.
wait_until 120000 screen_still || fail_now "$arch: no still chooser on the screen"
pnmtopng <"$scratch/now.ppm" >"$shots/port-$arch-packs.png"
echo "$arch: the chooser's screen: $shots/port-$arch-packs.png"
win=$(xdotool search --onlyvisible --name '^velo$' 2>/dev/null | tail -1)
[ -n "$win" ] && xdotool windowactivate --sync "$win" >/dev/null 2>&1
# DOWN to a pack that plays: its first level's map and its figures, as
# the port's screen shows them. Under qemu a short press may fall between
# polls: pressed again until the picture has moved.
cp "$scratch/now.ppm" "$scratch/first.ppm"
moved_and_still() { screen_still && ! cmp -s "$scratch/now.ppm" "$scratch/first.ppm"; }
down_moved() {
    hold Down 0.3
    wait_until 10000 moved_and_still
}
wait_until 90000 down_moved || fail_now "$arch: DOWN did not move the chooser's choice"
cp "$scratch/now.ppm" "$scratch/chosen.ppm"
pnmtopng <"$scratch/now.ppm" >"$shots/port-$arch-packs-chosen.png"
echo "$arch: a pack chosen: $shots/port-$arch-packs-chosen.png"
grep -q "broken.pack:2:1: the file ends where 'title: ' (title) is due" "$scratch/stderr" ||
    fail_now "$arch: the broken pack's fault is not in the output"
# All four listed, as --list prints them: a 32-bit readdir without
# large-file offsets once found none here.
(cd "$scratch/port/velo" && LD_LIBRARY_PATH="$PWD/$dir/lib" "./$dir/velo-packs" --list) >"$scratch/list" 2>&1
cat "$scratch/list"
[ "$(grep -c ', 6 levels; Not played yet$' "$scratch/list")" -eq 3 ] && grep -q "/port/velo/packs/velo-proven.pack: " "$scratch/list" &&
    grep -q "/ledge.pack: One ledge, by Port Test, 1 level; Not played yet$" "$scratch/list" ||
    fail_now "$arch: velo-packs --list did not list the folder's and the player's packs"

# The pack DOWN chose, played: START (pressed until the game has begun,
# the title taking START held as one), RIGHT held until the level is
# cleared and the pack's ending shows: the game's screen (its panel's
# title) with the ending's banner.
progress_says() { grep -qx "$1" "$conf/$digest.progress" 2>/dev/null; }
start_until_begun() {
    hold Return 0.3
    progress_says "reached 1"
}
wait_until 120000 start_until_begun || fail_on_screen "$arch: START began no game on the pack"
ENDING_BANNER=$(banner_region PIC_ENDING)
# A game begun, on either of the panel's two backdrops (the game picks one
# by how long the title waited).
begun=("$scratch/ref/begun.ppm" "$scratch/ref/begun-late.ppm")
shows_ending() {
    shoot_screen
    python3 "$root/tests/support/match_screen.py" --part 240,0,80,33 --present "$ENDING_BANNER" \
        "$scratch/now.ppm" "$scale" "${begun[@]}" >"$scratch/fault"
}
xdotool keydown Right
wait_until 60000 shows_ending
found=$?
xdotool keyup Right
[ $found -eq 0 ] || fail_on_screen "$arch: holding RIGHT did not clear the pack's level to its ending: $(cat "$scratch/fault")"
pnmtopng <"$scratch/now.ppm" >"$shots/port-$arch-ending.png"
echo "$arch: RIGHT held cleared the pack's level; its ending: $shots/port-$arch-ending.png"
cp "$scratch/now.ppm" "$scratch/ending.ppm"
# The ending waits, past the clear's delay (2.5 s), for a press and its
# release; then the game ends and its records are kept. A press after that
# would choose the pack again, so each press waits long for them.
end_the_ending() {
    hold Return 3
    wait_until 10000 test -s "$conf/$digest.best.record"
}
wait_until 60000 end_the_ending || fail_on_screen "$arch: the ending did not end, or the game kept no records"
map_part() {   # picture out
    pamcut -left $((left + 4 * scale)) -top $((top + 108 * scale)) -width $((90 * scale)) -height $((90 * scale)) "$1" >"$2"
}
map_part "$scratch/chosen.ppm" "$scratch/chosen-map.ppm"
# The chooser: its picture still, the same pack's map chosen.
chooser_back() {
    screen_still && ! cmp -s "$scratch/now.ppm" "$scratch/ending.ppm" &&
        map_part "$scratch/now.ppm" "$scratch/now-map.ppm" && cmp -s "$scratch/now-map.ppm" "$scratch/chosen-map.ppm"
}
wait_until 30000 chooser_back || fail_on_screen "$arch: after the ending the chooser was not back with the pack chosen"
cp "$scratch/now.ppm" "$scratch/played.ppm"
pnmtopng <"$scratch/played.ppm" >"$shots/port-$arch-packs-played.png"
echo "$arch: the chooser after the ending, the pack chosen: $shots/port-$arch-packs-played.png"
check "$arch: the chooser shows the pack's new progress" differ "$scratch/played.ppm" "$scratch/chosen.ppm"

# Kept in the port's own folder, and nowhere else.
echo "$arch: in the port's conf/: $(cd "$conf" && ls | tr '\n' ' ')"
check "$arch: the progress in conf/ says the level was reached and cleared" \
    eval 'progress_says "reached 1" && progress_says "cleared 1" && ! progress_says "best 0"'
check "$arch: the best game's record is in conf/" test -s "$conf/$digest.best.record"
check "$arch: the level's clear record is in conf/" test -s "$conf/$digest.level-1.record"
check "$arch: nothing written in HOME or XDG_STATE_HOME: $(find "$scratch/home" "$scratch/state" -mindepth 1 | head -3)" \
    [ -z "$(find "$scratch/home" "$scratch/state" -mindepth 1)" ]
check "$arch: nothing written beside the packs" [ "$(ls "$mine" | wc -l)" -eq 3 ]
clear_record="$conf/$digest.level-1.record"
head -4 "$clear_record" | sed 's/^/    /'
out=$("$replay" --confirm "$pack" --data "$root" "$clear_record" 2>&1)
check "$arch: velo-replay confirms the clear: $out" [ $? -eq 0 ]
check "$arch: confirmed as a clear of level 1" grep -q ": confirmed: level 1 cleared in [0-9,]* frames$" <<<"$out"
out=$("$replay" --confirm "$pack" --data "$root" "$conf/$digest.best.record" 2>&1)
check "$arch: velo-replay confirms the best game: $out" [ $? -eq 0 ]
frames=$(sed -n 's/^# claims clear in \([0-9]*\) frames$/\1/p' "$clear_record")
verdict=$("$replay" --verify "$pack" --data "$root" "$clear_record")
echo "$verdict"
check "$arch: --verify takes the clear record as the level's proof, in its ${frames:-?} frames" \
    grep -q "^{\"level\":1,.*\"cleared\":true,\"frames\":${frames:-x}," <<<"$verdict"

# Chosen again, a pack played once asks where to start: its level choice
# (still, the pack's map where the chooser drew it), where R plays the
# clear back to its end and the level choice comes back as it was;
# watching keeps nothing.
still_apart_from() {   # picture
    screen_still && differ "$scratch/now.ppm" "$1"
}
start_until_left() {
    hold Return 0.3
    wait_until 15000 still_apart_from "$scratch/played.ppm"
}
wait_until 60000 start_until_left || fail_on_screen "$arch: START on the chooser did not choose the pack again"
shows_level_choice() {
    still_apart_from "$scratch/played.ppm" && map_part "$scratch/now.ppm" "$scratch/now-map.ppm" &&
        cmp -s "$scratch/now-map.ppm" "$scratch/chosen-map.ppm"
}
wait_until 30000 shows_level_choice || fail_on_screen "$arch: the pack played once showed no level choice"
cp "$scratch/now.ppm" "$scratch/choice.ppm"
pnmtopng <"$scratch/choice.ppm" >"$shots/port-$arch-level-choice.png"
echo "$arch: the level choice: $shots/port-$arch-level-choice.png"
kept_before=$(cd "$conf" && sha256sum ./*)
r_until_watching() {
    hold End 0.3
    wait_until 15000 still_apart_from "$scratch/choice.ppm"
}
wait_until 60000 r_until_watching || fail_on_screen "$arch: R on the level choice played nothing back"
# Watched to its end: a game in play shows (its panel as velo-replay
# draws it, past the title), then the level choice as it was.
seen_play=0
watched_to_the_end() {
    shoot_screen
    cmp -s "$scratch/now.ppm" "$scratch/choice.ppm" && return 0
    if [ "$seen_play" = 0 ] && python3 "$root/tests/support/match_screen.py" --part panel \
        "$scratch/now.ppm" "$scale" "${begun[@]}" >/dev/null; then
        seen_play=1
        pnmtopng <"$scratch/now.ppm" >"$shots/port-$arch-watching.png"
    fi
    return 1
}
wait_until 120000 watched_to_the_end || fail_on_screen "$arch: the clear played back did not end in the level choice"
check "$arch: the clear played back showed the level in play ($shots/port-$arch-watching.png)" [ "$seen_play" = 1 ]
echo "$arch: R played the clear back to its end, and the level choice is back as it was"
check "$arch: watching kept nothing" [ "$(cd "$conf" && sha256sum ./*)" = "$kept_before" ]
# Back to the chooser: pressed until it shows, each press waited for long,
# as a B more would leave velo-packs.
b_until_chooser() {
    hold x 0.3
    wait_until 15000 eval 'screen_still && cmp -s "$scratch/now.ppm" "$scratch/played.ppm"'
}
wait_until 60000 b_until_chooser || fail_on_screen "$arch: B on the level choice did not go back to the chooser"
echo "$arch: B went back to the chooser"

hold x 0.3
wait_for_exit "$pid" 60
[ "$status" -eq 0 ] || fail_now "$arch: B did not leave the chooser with status 0 (status $status)"
echo "$arch: B left the chooser, status 0"
check_sealed "$scratch/port" "the chooser"
checks_passed
