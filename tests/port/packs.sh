#!/bin/bash
# velo-packs in the port folder, started alone through VeloPacks.sh as a
# launcher starts it, under qemu and sealed as the game's tests are
# (tests/support/port-session.sh), on a 640x480 X screen: its chooser lists the folder's
# packs/ and the player's own (one of them broken, its fault in the
# output) and stands still on the screen, and DOWN chooses a pack that plays; B leaves it with
# status 0, having loaded nothing of this machine's. The chooser's screens are kept as SHOTS_DIR/port-ARCH-packs.png and port-ARCH-packs-chosen.png.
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

cp -r "$folder" "$scratch/port" || exit 1
wrap_game "$scratch/port" velo-packs
[ -f "$scratch/port/velo/packs/velo.pack" ] || fail_now "$arch: no velo/packs/velo.pack in the folder"

mine="$XDG_DATA_HOME/velo/packs"
mkdir -p "$mine"
cp "$root/packs/velo.pack" "$mine/mine.pack"
printf 'velo-pack 1\n' >"$mine/broken.pack"

# Still: two looks a little apart agree, and the picture has more than one colour.
chooser_still() {
    xwd -silent -root 2>/dev/null | xwdtopnm 2>/dev/null | pamdepth 255 2>/dev/null >"$scratch/now.ppm"
    [ "$(ppmhist -noheader "$scratch/now.ppm" 2>/dev/null | wc -l)" -gt 2 ] || return 1
    if cmp -s "$scratch/now.ppm" "$scratch/before.ppm"; then return 0; fi
    cp "$scratch/now.ppm" "$scratch/before.ppm"
    return 1
}

start_x_session 640x480 || fail_now "$arch: no X session"
launch "$scratch/port/VeloPacks.sh"
# Under qemu on a busy machine the start may take a while.
wait_until 120000 chooser_still || fail_now "$arch: no still chooser on the screen"
pnmtopng <"$scratch/now.ppm" >"$shots/port-$arch-packs.png"
echo "$arch: the chooser's screen: $shots/port-$arch-packs.png"
win=$(xdotool search --onlyvisible --name '^velo$' 2>/dev/null | tail -1)
[ -n "$win" ] && xdotool windowactivate --sync "$win" >/dev/null 2>&1
# DOWN to a pack that plays: its first level's map and its figures, as
# the port's screen shows them. Under qemu a short press may fall between
# polls: pressed again until the picture has moved.
cp "$scratch/now.ppm" "$scratch/first.ppm"
moved_and_still() { chooser_still && ! cmp -s "$scratch/now.ppm" "$scratch/first.ppm"; }
down_moved() {
    hold Down 0.3
    wait_until 10000 moved_and_still
}
wait_until 90000 down_moved || fail_now "$arch: DOWN did not move the chooser's choice"
pnmtopng <"$scratch/now.ppm" >"$shots/port-$arch-packs-chosen.png"
echo "$arch: a pack chosen: $shots/port-$arch-packs-chosen.png"
grep -q "broken.pack:2:1: the file ends where 'title: ' (title) is due" "$scratch/stderr" ||
    fail_now "$arch: the broken pack's fault is not in the output"
# All four listed, as --list prints them: a 32-bit readdir without
# large-file offsets once found none here.
(cd "$scratch/port/velo" && LD_LIBRARY_PATH="$PWD/$dir/lib" "./$dir/velo-packs" --list) >"$scratch/list" 2>&1
cat "$scratch/list"
[ "$(grep -c ', 6 levels; Not played yet$' "$scratch/list")" -eq 3 ] && grep -q "/port/velo/packs/velo-proven.pack: " "$scratch/list" ||
    fail_now "$arch: velo-packs --list did not list the folder's and the player's packs"
hold x 0.3
wait_for_exit "$pid" 60
[ "$status" -eq 0 ] || fail_now "$arch: B did not leave the chooser with status 0 (status $status)"
echo "$arch: B left the chooser, status 0"
check_sealed "$scratch/port" "the chooser"
checks_passed
