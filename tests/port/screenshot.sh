#!/bin/bash
# The zip's screenshot.png is the port's own title, not a picture made by
# hand or left from an older build: 640x480, the title at 2x centred, pixel
# for pixel one of velo-replay's title pictures enlarged.
#   tests/port/screenshot.sh ZIP VELO_REPLAY
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
zip=$1 replay=$2
. "$root/tests/support/checks.sh"
command -v pngtopnm >/dev/null || fail_now "needs pngtopnm: install tools/packages-test.txt"
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
python3 -c 'import sys, zipfile; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read("velo/screenshot.png"))' \
    "$zip" > "$scratch/shot.png" || fail_now "no velo/screenshot.png in $zip"
pngtopnm "$scratch/shot.png" > "$scratch/shot.ppm" || fail_now "velo/screenshot.png is no PNG"
bash "$root/tests/support/title-pictures.sh" "$replay" "$root" "$scratch/ref" || fail_now "no reference pictures"
size=$(head -c 20 "$scratch/shot.ppm" | tr '\n' ' ' | cut -d' ' -f2,3)
[ "$size" = "640 480" ] || fail_now "velo/screenshot.png is ${size/ /x}, not 640x480"
if python3 "$root/tests/support/match_screen.py" "$scratch/shot.ppm" 2 "$scratch/ref/title/"*.ppm; then
    echo "velo/screenshot.png: 640x480, the port's title at 2x as velo-replay draws it"
else
    fail "velo/screenshot.png is not the port's title at 2x"
fi
checks_passed
