#!/bin/bash
# Makes the README's screenshots with velo-replay, scaled twice as PNG.
# Needs a build of velo-replay (BUILD, default build/) and Debian's netpbm.
set -euo pipefail
cd "$(dirname "$0")/.."
replay="${BUILD:-build}/velo-replay"
out=docs/screens
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

shoot() {  # name, when to shoot (frame number or end), script text
    printf '%s\n' "$3" > "$work/$1.txt"
    "$replay" --no-trace --shot "$2:$work/$1.bmp" "$work/$1.txt"
    bmptopnm -quiet "$work/$1.bmp" | pamscale 2 | pnmtopng -compression 9 > "$out/$1.png"
}

# The title, waiting for START with the caption swaying.
shoot title end "20 -"
# Level 1 in play: holes dug, gold taken, guards on their rows.
shoot level-1 84 "$(cat tests/pinned/clear_level_1.txt)"
# Level 2's first frame, after the clear.
shoot level-2 100 "$(cat tests/pinned/clear_level_1.txt)
2 -"
# Game over, waiting for START, A or B.
shoot game-over end "$(sed '/give up at 0/q' tests/pinned/lose_all_lives.txt)
3 -"
