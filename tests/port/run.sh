#!/bin/bash
# Tries the handheld port folder as a handheld would start it: a copy of the
# folder, its launch script, and the game for ARCH under qemu with only the
# libraries a handheld itself carries (build-port/device-ARCH: the C library
# and SDL 2 with what it needs) beside the folder's own. On X screens of a
# handheld's sizes, the title must fill the screen at the largest
# whole-number scale, centred on black, pixel for pixel the native
# velo-replay's picture enlarged (in the game's own 16-bit colours);
# SIGTERM must then end it with status 0. Then a pad of the launcher's:
# a virtual pad whose raw buttons come in a PlayStation-like order, named
# by the SDL_GAMECONTROLLERCONFIG the launch script is given, holds its
# options button (raw 9, which means nothing unmapped): a game must start,
# its panel as velo-replay draws it; SIGTERM ends it with status 0.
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
. "$root/tests/support/x-session.sh"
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

# Screens of an earlier run would pass for this one's.
[ -n "$shots" ] && rm -f "$shots/port-$arch-"*.png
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

# The launch script as the launcher starts it, in the background: sets pid.
launch() {   # NAME=VALUE...
    ( cd "$scratch" && exec env BASH_ENV="$scratch/handheld.bash" SDL_VIDEODRIVER=x11 \
        SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null "$@" bash "$scratch/port/velo.sh" 2>"$scratch/stderr" ) &
    pid=$!
}

# Ends the game through the launch script as the launcher does.
end_with_sigterm() {   # what
    kill -TERM "$pid"
    wait_for_exit "$pid" 20
    if [ "$status" -eq 0 ]; then
        echo "$arch $1: SIGTERM through the launch script ended the game with status 0"
    else
        cat "$scratch/stderr"
        echo "$arch $1: after SIGTERM the game ended with status $status"
        status_all=1
    fi
    if pgrep -f -- "$scratch/port" >/dev/null; then
        echo "$arch $1: something of the game is still running"
        status_all=1
    fi
}

# Waits until the screen shows one of the pictures at SCALE, centred, or
# PART of them (X,Y,W,H in the game's pixels): sets seen.
wait_for_screen() {   # scale part|'' picture...
    local scale=$1 part=$2 deadline
    shift 2
    # Under qemu on a busy machine the intro may take a while.
    deadline=$(( $(now_ms) + 120000 )) seen=
    while [ "$(now_ms)" -lt "$deadline" ] && kill -0 "$pid" 2>/dev/null; do
        xwd -silent -root 2>/dev/null | xwdtopnm 2>/dev/null | pamdepth 255 2>/dev/null > "$scratch/screen.ppm"
        if python3 "$root/tests/port/match-screen.py" ${part:+--part "$part"} "$scratch/screen.ppm" "$scale" "$@" \
            > "$scratch/fault"; then
            seen=1; return
        fi
        sleep 0.2
    done
}

# Keeps the last screen when it was not what was waited for.
report_wrong_screen() {   # name what
    echo "$arch $1: no screen showed $2 in time: $(cat "$scratch/fault")"
    pnmtopng < "$scratch/screen.ppm" > "$scratch/last.png"
    [ -n "$shots" ] && cp "$scratch/last.png" "$shots/port-$arch-$1-wrong.png"
    cat "$scratch/stderr"
    status_all=1
}

scale_for() {   # WxH
    local w=${1%x*} h=${1#*x}
    echo $(( w / 320 < h / 240 ? w / 320 : h / 240 ))
}

for screen in "${screens[@]}"; do
    w=${screen%x*} h=${screen#*x}
    scale=$(scale_for "$screen")
    left=$(( (w - 320 * scale) / 2 )) top=$(( (h - 240 * scale) / 2 ))
    start_x_session "$screen" || exit 1
    launch
    wait_for_screen "$scale" "" "$scratch/ref/"*.ppm
    if [ -n "$seen" ]; then
        echo "$arch $screen: the title at ${scale}x from ($left,$top), as velo-replay draws it"
        [ -n "$shots" ] && pnmtopng < "$scratch/screen.ppm" > "$shots/port-$arch-$screen.png"
    else
        report_wrong_screen "$screen" "the title at ${scale}x from ($left,$top)"
    fi
    end_with_sigterm "$screen"
    stop_x_session
done

# The panel of a game just begun, which START held from the first poll
# reaches, the same through the set-up and the first moves.
pad="$root/build-port/test-$arch/held_pad.so"
[ -f "$pad" ] || { echo "no $pad: make the folder again"; exit 1; }
echo "40 START" > "$scratch/ref/begun"
"$replay" --data "$root" --no-trace --shot "end:$scratch/ref/begun.bmp" "$scratch/ref/begun" &&
    bmptopnm "$scratch/ref/begun.bmp" 2>/dev/null > "$scratch/ref/begun.ppm" ||
    { echo "velo-replay gave no picture of a game begun"; exit 1; }
PANEL_PART=240,0,80,240
PAD_MAPPING="PlayStation-like pad,a:b0,b:b1,y:b2,x:b3,leftshoulder:b4,rightshoulder:b5,back:b8,start:b9,guide:b10,dpup:b13,dpdown:b14,dpleft:b15,dpright:b16,"
screen=${screens[0]}
scale=$(scale_for "$screen")
start_x_session "$screen" || exit 1
guid=$(cd "$scratch" && env BASH_ENV="$scratch/handheld.bash" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk \
    SDL_DISKAUDIOFILE=/dev/null QEMU_SET_ENV="LD_PRELOAD=$pad" VELO_PAD_SHOW_GUID=1 VELO_PAD_BUTTONS=17 \
    bash "$scratch/port/velo.sh" 2>"$scratch/stderr" | sed -n 's/^guid //p')
if [ -z "$guid" ]; then
    cat "$scratch/stderr"
    echo "$arch: the virtual pad gave no GUID"
    exit 1
fi
launch QEMU_SET_ENV="LD_PRELOAD=$pad" VELO_PAD_BUTTONS=17 VELO_PAD_HELD=9 VELO_PAD_DEADLINE_SECONDS=900 \
    SDL_GAMECONTROLLERCONFIG="$guid,$PAD_MAPPING"
wait_for_screen "$scale" "$PANEL_PART" "$scratch/ref/begun.ppm"
if [ -n "$seen" ]; then
    echo "$arch $screen: the pad mapped by SDL_GAMECONTROLLERCONFIG ($guid) started a game: its panel at ${scale}x"
    [ -n "$shots" ] && pnmtopng < "$scratch/screen.ppm" > "$shots/port-$arch-pad.png"
else
    report_wrong_screen pad "a game begun by the mapped pad's start"
fi
end_with_sigterm "pad"
stop_x_session
exit "$status_all"
