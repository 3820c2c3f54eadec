#!/bin/bash
# Tries the port folder started alone, as a launcher without a port
# collection starts it (tests/support/port-session.sh: under qemu, sealed from this machine's
# own libraries). On X screens of a handheld's sizes, the title must fill
# the screen at the largest whole-number scale, centred on black, pixel for
# pixel the native velo-replay's picture enlarged (in the game's own 16-bit
# colours); SIGTERM must then end it with status 0. Then a pad of the
# launcher's: a virtual pad whose raw buttons come in a PlayStation-like
# order, named by the SDL_GAMECONTROLLERCONFIG the launch script is given,
# holds its options button (raw 9, which means nothing unmapped): a game
# must start, its panel as velo-replay draws it; SIGTERM ends it with
# status 0.
#
#   tests/port/run.sh [--title-only] FOLDER arm64|armhf VELO_REPLAY SHOTS_DIR|'' [WxH...]
# (640x480, 720x720 and 480x320 unless screens are named). With
# --title-only, only the titles: SHOTS_DIR/port-ARCH-WxH.png is each
# screen, kept only when it showed the title.
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
title_only=0
[ "${1:-}" = --title-only ] && { title_only=1; shift; }
[ $# -ge 3 ] || { echo "usage: $0 [--title-only] FOLDER arm64|armhf VELO_REPLAY SHOTS_DIR|'' [WxH...]"; exit 2; }
folder=$1 arch=$2 replay=$3 shots=${4:-}
shift $(( $# < 4 ? $# : 4 ))
screens=("$@")
[ ${#screens[@]} -gt 0 ] || screens=(640x480 720x720 480x320)
scratch=$(mktemp -d) || exit 1
trap 'stop_x_session; rm -rf "$scratch"' EXIT
. "$root/tests/support/port-session.sh"

# Screens of an earlier run would pass for this one's.
[ -n "$shots" ] && rm -f "$shots/port-$arch-"*.png
cp -r "$folder" "$scratch/port" || exit 1
wrap_game "$scratch/port"
script="$scratch/port/Velo.sh"
make_port_references

# Ends the game through the launch script as the launcher does.
end_with_sigterm() {   # what
    kill -TERM "$pid"
    wait_for_exit "$pid" 20
    if [ "$status" -eq 0 ]; then
        echo "$arch $1: SIGTERM through the launch script ended the game with status 0"
    else
        cat "$scratch/stderr"
        fail "$arch $1: after SIGTERM the game ended with status $status"
    fi
    if game_left "$scratch/port"; then
        fail "$arch $1: something of the game is still running"
    fi
    check_sealed "$scratch/port" "$1"
}

for screen in "${screens[@]}"; do
    placement "$screen"
    start_x_session "$screen" || fail_now "$arch: no X session"
    launch "$script"
    wait_for_screen "$scale" -- $(title_references)
    if [ -n "$seen" ]; then
        echo "$arch $screen: the title at ${scale}x from ($left,$top), as velo-replay draws it"
        [ -n "$shots" ] && pnmtopng < "$scratch/screen.ppm" > "$shots/port-$arch-$screen.png"
    else
        report_wrong_screen "$screen" "the title at ${scale}x from ($left,$top)"
    fi
    end_with_sigterm "$screen"
    stop_x_session
done
[ "$title_only" = 1 ] && checks_passed

[ -f "$held_pad" ] || fail_now "no $held_pad: make the folder again"
screen=${screens[0]}
placement "$screen"
start_x_session "$screen" || fail_now "$arch: no X session"
find_pad_config "$script"
launch "$script" QEMU_SET_ENV="LD_PRELOAD=$held_pad" VELO_PAD_BUTTONS=17 VELO_PAD_HELD=$PAD_START \
    VELO_PAD_DEADLINE_SECONDS=900 SDL_GAMECONTROLLERCONFIG="$pad_config"
wait_for_screen "$scale" --part panel -- "$scratch/ref/begun.ppm"
if [ -n "$seen" ]; then
    echo "$arch $screen: the pad mapped by SDL_GAMECONTROLLERCONFIG (${pad_config%%,*}) started a game: its panel at ${scale}x"
    [ -n "$shots" ] && pnmtopng < "$scratch/screen.ppm" > "$shots/port-$arch-pad.png"
else
    report_wrong_screen pad "a game begun by the mapped pad's start"
fi
end_with_sigterm "pad"
stop_x_session
checks_passed
