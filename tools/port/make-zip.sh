#!/bin/bash
# Makes ZIP, the port as port collections ship it, from the port folder
# FOLDER (make-folder.sh's): the launch script at the top and the game's
# folder, velo/, with its screenshot.png: the port's own title on a 640x480
# screen (arm64, under qemu), taken as its tests take their screens and
# kept only when it is velo-replay's picture enlarged. Then checks the zip
# against the collections' rules (check-zip.py).
#   tools/port/make-zip.sh FOLDER VELO_REPLAY ZIP
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
top="$(cd "$here/../.." && pwd)"
folder="${1:?usage: $0 FOLDER VELO_REPLAY ZIP}" replay="${2:?}" zip="${3:?}"

shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
rm -f "$folder/velo/screenshot.png"
echo "Taking the port's title for its screenshot"
bash "$top/tests/port/run.sh" --title-only "$folder" arm64 "$replay" "$shots" 640x480 ||
    { echo "the port showed no title to take" >&2; exit 1; }
cp "$shots/port-arm64-640x480.png" "$folder/velo/screenshot.png"

python3 - "$folder" "$zip" <<'PY'
import os, sys, zipfile
folder, out = sys.argv[1], sys.argv[2]
tmp = out + ".part"
with zipfile.ZipFile(tmp, "w", zipfile.ZIP_DEFLATED) as z:
    for base, dirs, files in os.walk(folder):
        dirs.sort()
        for name in sorted(dirs) + sorted(files):
            path = os.path.join(base, name)
            arc = os.path.relpath(path, folder)
            if os.path.isdir(path):
                info = zipfile.ZipInfo(arc + "/", (2026, 12, 17, 0, 0, 0))
                info.external_attr = (0o40755 << 16) | 0x10
                z.writestr(info, b"")
                continue
            info = zipfile.ZipInfo(arc, (2026, 12, 17, 0, 0, 0))
            # Unix modes kept: the launch script and the games stay runnable.
            info.external_attr = ((os.stat(path).st_mode & 0o777) | 0o100000) << 16
            info.create_system = 3
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as f:
                z.writestr(info, f.read())
os.replace(tmp, out)
PY
python3 "$here/check-zip.py" "$zip"
