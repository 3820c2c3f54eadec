# What the port's tests share, sourced: the port's folder started through
# its launch script as a handheld would start it, the game for ARCH under
# qemu with only the libraries a handheld itself carries
# (build-port/device-ARCH: the C library and SDL 2 with what it needs)
# beside the folder's own, on an X screen of a handheld's size.
#
# The launch script runs in bash, which reads BASH_ENV first: there `uname`
# answers as the handheld's processor. This machine cannot start an ARM
# program itself: the game goes through qemu (wrap_game).
#
# Sealed from this machine: qemu's -L falls back to the machine's own file
# wherever the stand-in lacks one, and Debian 12 keeps its ARM libraries
# (multiarch) in the very folders the loader searches by default. So the
# stand-in's own loader runs the game, told every folder to search (the
# folder's, then the stand-in's) and no cache; and the loader's own account
# of what it loaded must name only files of the stand-in or the folder.
#
# Needs: root (the repository), arch, replay and scratch set before.
. "$root/tests/support/x-session.sh"
need_x_tools
for t in pnmenlarge pnmpad bmptopnm pnmtopng; do
    command -v "$t" >/dev/null || { echo "needs $t: install tools/packages-test.txt"; exit 1; }
done
case "$arch" in
arm64) machine=aarch64 qemu=qemu-aarch64-static dir=aarch64 triplet=aarch64-linux-gnu loader=ld-linux-aarch64.so.1 ;;
armhf) machine=armv7l qemu=qemu-arm-static dir=armhf triplet=arm-linux-gnueabihf loader=ld-linux-armhf.so.3 ;;
*) echo "no such architecture: $arch"; exit 2 ;;
esac
device="$root/build-port/device-$arch"
[ -f "$device/.velo-device" ] || { echo "no $device: run tools/port/prepare.sh"; exit 1; }
[ -x "$replay" ] || { echo "no native velo-replay at $replay: build the port preset"; exit 1; }
# No collection's control folder unless a test makes one.
mkdir -p "$scratch/xdg" "$scratch/ld"
export XDG_DATA_HOME="$scratch/xdg"

cat > "$scratch/port.bash" <<EOF
uname() { echo $machine; }
EOF

# In the test's copy of the port folder, the game (or PROGRAM) for ARCH
# becomes a wrapper that runs it under qemu, sealed as above, in the same
# process: the launch script, alone or from a collection, starts it as it is.
wrap_game() {   # folder-copy [program]
    local program="$1/velo/$dir/${2:-velo}"
    mv "$program" "$program.elf" || exit 1
    cat > "$program" <<EOF
#!/bin/sh
exec env LD_DEBUG=libs LD_DEBUG_OUTPUT="$scratch/ld/debug" $qemu -L "$device" "$device/lib/$loader" \\
    --inhibit-cache --library-path "\$LD_LIBRARY_PATH:$device/lib/$triplet:$device/usr/lib/$triplet" "\$0.elf" "\$@"
EOF
    chmod 755 "$program"
}

# Fails, saying what, when the game loaded anything from outside the
# stand-in and the folder (FOLDER: where the test copied it), but for the
# test's own virtual pad.
check_sealed() {   # folder what
    local outside= file
    # A path of the handheld's own (a library's RUNPATH, say) is the
    # stand-in's file when the stand-in has it: qemu takes that first.
    while read -r file; do
        case "$file" in
        "$device"/* | "$1"/* | "$held_pad") ;;
        *) [ -e "$device$file" ] || outside+=" $file" ;;
        esac
    done < <(cat "$scratch/ld/debug".* 2>/dev/null | sed -n 's/.*calling init: //p' | sort -u)
    if [ -n "$outside" ]; then
        echo "$arch $2: the game loaded libraries of this machine's own: $outside"
        status_all=1
    elif ! grep -q 'calling init: ' "$scratch/ld/debug".* 2>/dev/null; then
        echo "$arch $2: the loader gave no account of what it loaded"
        status_all=1
    fi
    rm -f "$scratch/ld/debug".*
}

# The title waits for START with its caption swaying to and fro; one pass
# of the sway is 62 polls, so these are all the title's pictures. Then the
# panel of a game just begun, which START held from the first poll reaches,
# the same through the set-up and the first moves.
make_port_references() {
    mkdir -p "$scratch/ref"
    for polls in $(seq 62); do
        echo "$polls -" > "$scratch/ref/script"
        "$replay" --data "$root" --no-trace --shot "end:$scratch/ref/$polls.bmp" "$scratch/ref/script" &&
            bmptopnm "$scratch/ref/$polls.bmp" 2>/dev/null > "$scratch/ref/$polls.ppm" ||
            { echo "velo-replay gave no title picture"; exit 1; }
    done
    echo "40 START" > "$scratch/ref/begun"
    "$replay" --data "$root" --no-trace --shot "end:$scratch/ref/begun.bmp" "$scratch/ref/begun" &&
        bmptopnm "$scratch/ref/begun.bmp" 2>/dev/null > "$scratch/ref/begun.ppm" ||
        { echo "velo-replay gave no picture of a game begun"; exit 1; }
    rm -f "$scratch/ref/"*.bmp
}
title_references() { ls "$scratch/ref/"[0-9]*.ppm; }
PANEL_PART=240,0,80,240

# A virtual pad whose raw buttons come in a PlayStation-like order, and the
# mapping that names them, as a collection's get_controls gives it: select
# 8, start 9, guide 10.
PAD_MAPPING="PlayStation-like pad,a:b0,b:b1,y:b2,x:b3,leftshoulder:b4,rightshoulder:b5,back:b8,start:b9,guide:b10,dpup:b13,dpdown:b14,dpleft:b15,dpright:b16,"
PAD_SELECT=8 PAD_START=9 PAD_GUIDE=10
held_pad="$root/build-port/test-$arch/held_pad.so"

# The GUID by which the mapping names the virtual pad: sets pad_config.
find_pad_config() {   # script
    local guid
    guid=$(cd "$scratch" && env BASH_ENV="$scratch/port.bash" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk \
        SDL_DISKAUDIOFILE=/dev/null QEMU_SET_ENV="LD_PRELOAD=$held_pad" VELO_PAD_SHOW_GUID=1 VELO_PAD_BUTTONS=17 \
        bash "$1" 2>"$scratch/stderr" | sed -n 's/^guid //p')
    rm -f "$scratch/ld/debug".*
    if [ -z "$guid" ]; then
        cat "$scratch/stderr"
        echo "$arch: the virtual pad gave no GUID"
        exit 1
    fi
    pad_config="$guid,$PAD_MAPPING"
}

# The launch script SCRIPT as the launcher starts it, in the background,
# its output in $scratch/out and $scratch/stderr: sets pid.
launch() {   # script NAME=VALUE...
    local script=$1
    shift
    ( cd "$scratch" && exec env BASH_ENV="$scratch/port.bash" SDL_VIDEODRIVER=x11 \
        SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null "$@" bash "$script" >"$scratch/out" 2>"$scratch/stderr" ) &
    pid=$!
}

# Whatever of the game runs still, in FOLDER.
game_left() { pgrep -f -- "$1/.*velo(\\.elf)?( |\$)" >/dev/null; }

# After a check that failed: ends what is left of the game in FOLDER, so
# that the next check starts alone.
end_game() {   # folder
    local left
    for left in $(pgrep -f -- "$1/.*velo(\\.elf)?( |\$)"); do kill -KILL "$left" 2>/dev/null; done
    wait_for_exit "$pid" 20
}

# Waits until the screen shows one of the pictures at SCALE, centred, or
# PART of them (X,Y,W,H in the game's pixels): sets seen.
wait_for_screen() {   # scale part|'' picture...
    local scale=$1 part=$2
    shift 2
    wait_for_match "$scale" ${part:+--part "$part"} -- "$@"
}

# The READY banner over a level's set-up: where the picture sheet holds it
# and where it stands on the screen, as match-screen.py takes them.
READY_BANNER="$root/velodat/logo.chr:$(sed -n 's/^constexpr PictureRegion PIC_READY *{"PIC_READY", *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\)}.*/\1,\2,\3,\4:\5,\6/p' "$root/src/layout/sheet_layout.h")"

# Waits until the screen shows a game begun (its panel) in play, past its
# READY banner: sets seen.
wait_for_play() {   # scale
    wait_for_match "$1" --part "$PANEL_PART" --absent "$READY_BANNER" -- "$scratch/ref/begun.ppm"
}

# Waits until match-screen.py, given OPTIONs, finds one of the pictures at
# SCALE on the screen: sets seen.
wait_for_match() {   # scale option... -- picture...
    local scale=$1 options=() deadline
    shift
    while [ $# -gt 0 ] && [ "$1" != -- ]; do options+=("$1"); shift; done
    shift
    # Under qemu on a busy machine the intro may take a while.
    deadline=$(( $(now_ms) + 120000 )) seen=
    while [ "$(now_ms)" -lt "$deadline" ] && kill -0 "$pid" 2>/dev/null; do
        xwd -silent -root 2>/dev/null | xwdtopnm 2>/dev/null | pamdepth 255 2>/dev/null > "$scratch/screen.ppm"
        if python3 "$root/tests/port/match-screen.py" "${options[@]}" "$scratch/screen.ppm" "$scale" "$@" \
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
    [ -n "${shots:-}" ] && cp "$scratch/last.png" "$shots/port-$arch-$1-wrong.png"
    cat "$scratch/stderr"
    status_all=1
}

scale_for() {   # WxH
    local w=${1%x*} h=${1#*x}
    echo $(( w / 320 < h / 240 ? w / 320 : h / 240 ))
}
