#!/bin/bash
# Pins every replay: writes the SHA-256 of the trace of each script under
# tests/pinned/ beside it, as NAME.sha256. Its first line is the whole
# trace's digest; then one line per stretch of a hundred frames (with the
# records that lead up to each frame), so that a failing check can say which
# frames first differ (velo-replay --digests cuts and digests it, as the
# test reads it). Only for a deliberate change of play; the replay_digests
# tests check the pinned digests in every build.
#   tests/pinned/pin-replays.sh PATH/TO/velo-replay
# or: cmake --build build-test --target pin-replays
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 PATH/TO/velo-replay" >&2; exit 2; }
replay=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
cd "$(dirname "$0")/../.."
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for script in tests/pinned/*.txt; do
    pin=${script%.txt}.sha256
    "$replay" --data . "$script" >"$work/trace"
    "$replay" --digests "$work/trace" >"$work/pin"
    if cmp -s "$work/pin" "$pin"; then
        echo "$pin: unchanged"
    else
        cp "$work/pin" "$pin"
        echo "$pin: written"
    fi
done
