#!/bin/bash
# The game's reference pictures for the port's tests, made headless by
# velo-replay, as PPMs in OUT:
#   title/1.ppm ... title/62.ppm  the title, which waits for START with its
#       caption swaying to and fro; one pass of the sway is 62 polls, so
#       these are all its pictures: one run, a shot at each poll;
#   begun-late.ppm  the panel of a game begun by START held after 100 polls
#       of the title (the same run), on the first of the level's backdrops;
#   begun.ppm  the panel of a game begun by START held from the first poll,
#       on the second: which one a game draws depends on how long the title
#       waited. The panel is the same through the set-up and the first moves.
#   tests/support/title-pictures.sh VELO_REPLAY DATA_DIR OUT
set -uo pipefail
[ $# -eq 3 ] || { echo "usage: $0 VELO_REPLAY DATA_DIR OUT"; exit 2; }
replay=$1 data=$2 out=$3
command -v bmptopnm >/dev/null || { echo "needs bmptopnm: install tools/packages-test.txt"; exit 1; }
mkdir -p "$out/title" || exit 1
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
shots=()
for polls in $(seq 62); do shots+=(--shot "poll:$polls:$work/$polls.bmp"); done
printf '100 -\n40 START\n' > "$work/late.txt"
echo "40 START" > "$work/begun.txt"
"$replay" --data "$data" --no-trace "${shots[@]}" --shot "end:$work/begun-late.bmp" "$work/late.txt" &&
    "$replay" --data "$data" --no-trace --shot "end:$work/begun.bmp" "$work/begun.txt" ||
    { echo "velo-replay gave no reference pictures"; exit 1; }
for polls in $(seq 62); do
    bmptopnm -quiet "$work/$polls.bmp" > "$out/title/$polls.ppm" || exit 1
done
bmptopnm -quiet "$work/begun-late.bmp" > "$out/begun-late.ppm" &&
    bmptopnm -quiet "$work/begun.bmp" > "$out/begun.ppm"
