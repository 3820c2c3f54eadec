#!/bin/bash
# The pause in a real window: Escape, P and losing focus freeze the picture
# under an overlay and hold the sound; resuming gives back the very screen
# that was paused and the sound goes on.
#   pause_test.sh GAME [SHOT_DIR]
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
. "$here/x-session.sh"
need_x_tools
game=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shots=${2:-}
scratch=$(mktemp -d)
trap 'kill "$other" 2>/dev/null; stop_x_session; rm -rf "$scratch"' EXIT
start_x_session || exit 1
failures=0
check() {   # description command...
    local what=$1; shift
    if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}
differs() { ! cmp -s "$1" "$2"; }

# Another window to take the focus away.
xlogo -geometry 100x100+1170+0 2>/dev/null & other=$!
other_win=$(xdotool search --sync --onlyvisible --class xlogo | head -1)

launch_game "$game" "$scratch" SDL_DISKAUDIOFILE="$scratch/sound.raw" || { echo "no window"; exit 1; }
xdotool windowactivate --sync "$game_win"
# The jingle's still picture ("Produced by"), with the jingle playing.
wait_for_still "$game_win" "$scratch/before.ppm" 1000 || { echo "no still picture"; exit 1; }

xdotool windowactivate --sync "$other_win"
sleep 0.3
shoot_window "$game_win" "$scratch/paused.ppm"
check "losing focus shows the overlay" differs "$scratch/paused.ppm" "$scratch/before.ppm"
sleep 1.5
shoot_window "$game_win" "$scratch/later.ppm"
check "nothing moves while paused" cmp -s "$scratch/paused.ppm" "$scratch/later.ppm"
[ -n "$shots" ] && shoot_screen "$shots/pause-focus.png"
xdotool windowactivate --sync "$game_win"
sleep 0.1
shoot_window "$game_win" "$scratch/after.ppm"
check "focus back resumes and gives back the paused screen exactly" cmp -s "$scratch/after.ppm" "$scratch/before.ppm"

for key in p Escape; do
    xdotool key "$key"
    sleep 0.3
    shoot_window "$game_win" "$scratch/paused-$key.ppm"
    check "$key shows the same overlay" cmp -s "$scratch/paused-$key.ppm" "$scratch/paused.ppm"
    xdotool key "$key"
    sleep 0.1
    shoot_window "$game_win" "$scratch/after-$key.ppm"
    check "$key again resumes on the same screen" cmp -s "$scratch/after-$key.ppm" "$scratch/before.ppm"
done

# A pause holds the jingle: the device then plays one steady value (SDL's
# silence) for as long, between stretches of the jingle.
close_game || failures=$((failures + 1))
held=$(od -An -v -tu2 -w4 "$scratch/sound.raw" | awk '
    $1 == last { run++; next }
    { if (sounding && run > best) best = run; if (run < 10) sounding = 1; run = 0; last = $1 }
    END { print best + 0 }')
echo "longest steady stretch between sounds: $held samples"
check "the sound holds through a pause of a second and a half" [ "$held" -ge $((44100 * 14 / 10)) ]
[ "$failures" -eq 0 ]
