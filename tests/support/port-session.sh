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
. "$root/tests/support/port-pad.sh"      # the virtual pad and its mapping
. "$root/tests/support/port-screens.sh"  # the game's pictures, waited for on the screen
need_x_tools
for t in bmptopnm pnmtopng; do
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

# A check that fails, saying what, when the game loaded anything from outside the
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
        fail "$arch $2: the game loaded libraries of this machine's own: $outside"
    elif ! grep -q 'calling init: ' "$scratch/ld/debug".* 2>/dev/null; then
        fail "$arch $2: the loader gave no account of what it loaded"
    fi
    rm -f "$scratch/ld/debug".*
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

