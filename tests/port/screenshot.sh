#!/bin/bash
# The zip's screenshot.png is the port's own title, not a picture made by
# hand or left from an older build: 640x480, the title at 2x centred, pixel
# for pixel one of velo-replay's title pictures enlarged.
#   tests/port/screenshot.sh ZIP VELO_REPLAY
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
zip=$1 replay=$2
for t in pngtopnm bmptopnm; do
    command -v "$t" >/dev/null || { echo "needs $t: install tools/packages-test.txt"; exit 1; }
done
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
python3 -c 'import sys, zipfile; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read("velo/screenshot.png"))' \
    "$zip" > "$scratch/shot.png" || { echo "no velo/screenshot.png in $zip"; exit 1; }
pngtopnm "$scratch/shot.png" > "$scratch/shot.ppm" || { echo "velo/screenshot.png is no PNG"; exit 1; }
for polls in $(seq 62); do
    echo "$polls -" > "$scratch/script"
    "$replay" --data "$root" --no-trace --shot "end:$scratch/$polls.bmp" "$scratch/script" &&
        bmptopnm "$scratch/$polls.bmp" 2>/dev/null > "$scratch/$polls.ppm" ||
        { echo "velo-replay gave no title picture"; exit 1; }
done
size=$(head -c 20 "$scratch/shot.ppm" | tr '\n' ' ' | cut -d' ' -f2,3)
[ "$size" = "640 480" ] || { echo "velo/screenshot.png is ${size/ /x}, not 640x480"; exit 1; }
if python3 "$root/tests/port/match-screen.py" "$scratch/shot.ppm" 2 "$scratch/"[0-9]*.ppm; then
    echo "velo/screenshot.png: 640x480, the port's title at 2x as velo-replay draws it"
else
    echo "velo/screenshot.png is not the port's title at 2x"
    exit 1
fi
