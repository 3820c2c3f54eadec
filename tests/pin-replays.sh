#!/bin/bash
# Pins every replay: writes the SHA-256 of the trace of each script under
# tests/replays/ beside it, as NAME.sha256. Only for a deliberate change of
# play; the replay_digests tests check the pinned digests in every build.
#   tests/pin-replays.sh PATH/TO/velo-replay
# or: cmake --build build-test --target pin-replays
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 PATH/TO/velo-replay" >&2; exit 2; }
replay=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
cd "$(dirname "$0")/.."
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
for script in tests/replays/*.txt; do
    pin=${script%.txt}.sha256
    digest=$("$replay" --data . "$script" | sha256sum | cut -d' ' -f1)
    if [ "$(cat "$pin" 2>/dev/null)" = "$digest" ]; then
        echo "$pin: unchanged"
    else
        echo "$digest" >"$pin"
        echo "$pin: written"
    fi
done
