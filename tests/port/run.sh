#!/bin/bash
# Tries the handheld port folder as a handheld would start it: a copy of the
# folder, its launch script, and the game for ARCH under qemu with only the
# libraries a handheld itself carries (build-port/device-ARCH: the C library
# and SDL 2 with what it needs) beside the folder's own. On X screens of a
# handheld's sizes, the title must fill the screen at the largest
# whole-number scale, centred on black, pixel for pixel the native
# velo-replay's picture enlarged (in the game's own 16-bit colours);
# SIGTERM must then end it with status 0.
#
# The launch script runs in bash, which reads BASH_ENV first: there `uname`
# answers as the handheld's processor, and the script's final `exec` goes
# through qemu, since this machine cannot start an ARM program itself.
#
#   tests/port/run.sh FOLDER arm64|armhf VELO_REPLAY SHOTS_DIR|'' [WxH...]
# (640x480, 720x720 and 480x320 unless screens are named)
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
folder=$1 arch=$2 replay=$3 shots=${4:-}
shift $(( $# < 4 ? $# : 4 ))
screens=("$@")
[ ${#screens[@]} -gt 0 ] || screens=(640x480 720x720 480x320)
. "$root/tests/window/x-session.sh"
need_x_tools
for t in pnmenlarge pnmpad bmptopnm; do
    command -v "$t" >/dev/null || { echo "needs $t: install tools/packages-test.txt"; exit 1; }
done
case "$arch" in
arm64) machine=aarch64 qemu=qemu-aarch64-static ;;
armhf) machine=armv7l qemu=qemu-arm-static ;;
*) echo "usage: $0 FOLDER arm64|armhf VELO_REPLAY SHOTS_DIR|'' [WxH...]"; exit 2 ;;
esac
device="$root/build-port/device-$arch"
[ -f "$device/.velo-device" ] || { echo "no $device: run tools/port/prepare.sh"; exit 1; }
[ -x "$replay" ] || { echo "no native velo-replay at $replay: build the test preset first"; exit 1; }

scratch=$(mktemp -d) || exit 1
trap 'stop_x_session; rm -rf "$scratch"' EXIT
cp -r "$folder" "$scratch/port" || exit 1
cat > "$scratch/handheld.bash" <<EOF
uname() { echo $machine; }
exec() { command exec $qemu -L "$device" "\$@"; }
EOF

# The title waits for START with its caption swaying to and fro; one pass
# of the sway is 62 polls, so these are all the title's pictures.
mkdir "$scratch/ref"
for polls in $(seq 62); do
    echo "$polls -" > "$scratch/ref/script"
    "$replay" --data "$root" --no-trace --shot "end:$scratch/ref/$polls.bmp" "$scratch/ref/script" &&
        bmptopnm "$scratch/ref/$polls.bmp" 2>/dev/null > "$scratch/ref/$polls.ppm" ||
        { echo "velo-replay gave no title picture"; exit 1; }
done

status_all=0
for screen in "${screens[@]}"; do
    w=${screen%x*} h=${screen#*x}
    scale=$(( w / 320 < h / 240 ? w / 320 : h / 240 ))
    left=$(( (w - 320 * scale) / 2 )) top=$(( (h - 240 * scale) / 2 ))
    start_x_session "$screen" || exit 1
    ( cd "$scratch" && exec env BASH_ENV="$scratch/handheld.bash" SDL_VIDEODRIVER=x11 \
        SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null bash "$scratch/port/velo.sh" 2>"$scratch/stderr" ) &
    pid=$!
    # Under qemu on a busy machine the intro may take a while.
    deadline=$(( $(now_ms) + 120000 )) seen=
    while [ "$(now_ms)" -lt "$deadline" ] && kill -0 "$pid" 2>/dev/null; do
        xwd -silent -root 2>/dev/null | xwdtopnm 2>/dev/null | pamdepth 255 2>/dev/null > "$scratch/screen.ppm"
        if python3 "$root/tests/port/match-screen.py" "$scratch/screen.ppm" "$scale" "$scratch/ref/"*.ppm \
            > "$scratch/fault"; then
            seen=1; break
        fi
        sleep 0.2
    done
    if [ -n "$seen" ]; then
        echo "$arch $screen: the title at ${scale}x from ($left,$top), as velo-replay draws it"
        [ -n "$shots" ] && pnmtopng < "$scratch/screen.ppm" > "$shots/port-$arch-$screen.png"
    else
        echo "$arch $screen: no screen showed the title at ${scale}x from ($left,$top) in time: $(cat "$scratch/fault")"
        pnmtopng < "$scratch/screen.ppm" > "$scratch/last.png"
        [ -n "$shots" ] && cp "$scratch/last.png" "$shots/port-$arch-$screen-wrong.png"
        cat "$scratch/stderr"
        status_all=1
    fi
    kill -TERM "$pid"
    wait_for_exit "$pid" 20
    if [ "$status" -eq 0 ]; then
        echo "$arch $screen: SIGTERM through the launch script ended the game with status 0"
    else
        cat "$scratch/stderr"
        echo "$arch $screen: after SIGTERM the game ended with status $status"
        status_all=1
    fi
    if pgrep -f -- "$scratch/port" >/dev/null; then
        echo "$arch $screen: something of the game is still running"
        status_all=1
    fi
    stop_x_session
done
exit "$status_all"
