#!/bin/bash
# Sees the port as a handheld shows it: a whole emulated 64-bit ARM machine
# (tools/port/machine/make.sh: Debian 11's kernel, a root of what a
# firmware brings, no X server), its screen a virtio GPU of the size under
# test, drawn by SDL 2's KMSDRM driver through Mesa's GBM and EGL. The port
# folder sits in /roms/ports beside a stand-in collection control folder,
# and its launch script is started as a collection's ports menu starts it.
# One boot per screen size and SDL, and in it:
#   - the title, taken with the monitor's screendump, must be velo-replay's
#     picture at the largest whole-number scale, centred on black, pixel for
#     pixel;
#   - the key helper's exit (SIGTERM) must end the game with status 0 well
#     before its SIGKILL, and leave nothing running;
#   - the sound card's output, captured to a file, must hold the title's
#     music: not silence, never clipped;
# and in the first size's boot also:
#   - a uinput pad with a handheld's built-in buttons, named by the
#     collection's mapping (get_controls), holds Start on the title: a game
#     must begin, its panel as velo-replay draws it;
#   - the armhf build, on the same 64-bit kernel, shows the title too.
# Each SDL is the firmware's own in its boot: Debian 11's 2.0.14 as the root
# has it, then the newest SDL 2 built by make.sh in its place.
#
#   tests/port/machine/run.sh FOLDER VELO_REPLAY SHOTS_DIR|'' [firmware|current...] [WxH...]
# (both SDLs; 640x480, 720x720, 480x320 and 1280x720 unless named). A
# screen not seen in VELO_MACHINE_SCREEN_SECONDS (600) fails.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
top="$(cd "$here/../../.." && pwd)"
folder=${1:?usage: $0 FOLDER VELO_REPLAY SHOTS_DIR|\'\' [firmware|current...] [WxH...]}
replay=${2:?} shots=${3-}
shift $(( $# < 3 ? $# : 3 ))
sdls=() screens=()
for a in "$@"; do
    case "$a" in
    firmware | current) sdls+=("$a") ;;
    *x*) screens+=("$a") ;;
    *) echo "unknown argument $a" >&2; exit 2 ;;
    esac
done
[ ${#sdls[@]} -gt 0 ] || sdls=(firmware current)
[ ${#screens[@]} -gt 0 ] || screens=(640x480 720x720 480x320 1280x720)
machine="$top/build-port/machine"
[ -f "$machine/.velo-machine" ] || { echo "no $machine: run tools/port/machine/make.sh"; exit 1; }
[ -x "$replay" ] || { echo "no native velo-replay at $replay"; exit 1; }
for t in qemu-system-aarch64 pngtopnm bmptopnm pnmtopng sox python3; do
    command -v "$t" >/dev/null || { echo "needs $t: install tools/packages-machine.txt"; exit 1; }
done
script=$(cd "$folder" && ls ./*.sh 2>/dev/null)
[ "$(echo "$script" | wc -w)" = 1 ] || { echo "$folder: no single launch script at its top"; exit 1; }

now_ms() { date +%s%3N; }
[ -n "$shots" ] && mkdir -p "$shots" && rm -f "$shots/machine-"*.png
scratch=$(mktemp -d) || exit 1
qemu_pid=
trap '[ -n "$qemu_pid" ] && kill "$qemu_pid" 2>/dev/null; rm -rf "$scratch"' EXIT

# The title waits for START with its caption swaying to and fro; one pass
# of the sway is 62 polls, so these are all the title's pictures. Then the
# panel of a game begun by a START held on the title.
mkdir "$scratch/ref"
for polls in $(seq 62) begun; do
    if [ "$polls" = begun ]; then echo "40 START"; else echo "$polls -"; fi > "$scratch/ref/script"
    "$replay" --data "$top" --no-trace --shot "end:$scratch/ref/$polls.bmp" "$scratch/ref/script" &&
        bmptopnm "$scratch/ref/$polls.bmp" 2>/dev/null > "$scratch/ref/$polls.ppm" ||
        { echo "velo-replay gave no picture"; exit 1; }
done
mv "$scratch/ref/begun.ppm" "$scratch/begun.ppm"
PANEL_PART=240,0,80,240
# The collection's mapping of the pad uinput-pad.c makes: bus 0x19 (host),
# vendor 1, product 1, version 0x100; SDL numbers its buttons in evdev order.
PAD_GUID=19000000010000000100000000010000
PAD_MAPPING="$PAD_GUID,Handheld built-in pad,a:b1,b:b0,x:b2,y:b3,leftshoulder:b4,rightshoulder:b5,lefttrigger:b6,righttrigger:b7,back:b8,start:b9,guide:b10,leftstick:b11,rightstick:b12,dpup:b13,dpdown:b14,dpleft:b15,dpright:b16,leftx:a0,lefty:a1,rightx:a2,righty:a3,platform:Linux,"

status_all=0
fail() { echo "$*"; status_all=1; }

# The latest screen as a PPM in $scratch/screen.ppm.
grab() {
    rm -f "$scratch/screen.png"
    python3 "$here/qmp.py" "$scratch/qmp" screendump "{\"filename\": \"$scratch/screen.png\", \"format\": \"png\"}" \
        >/dev/null 2>&1 && pngtopnm "$scratch/screen.png" > "$scratch/screen.ppm" 2>/dev/null
}

# Waits until the screen shows one of the pictures at SCALE, centred, or
# PART of them: sets seen and saved the screen as $scratch/seen.png.
wait_for_screen() {   # scale part|'' picture...
    local scale=$1 part=$2 deadline
    shift 2
    # Emulated llvmpipe draws the first frames slowly: minutes on a busy machine.
    deadline=$(( $(now_ms) + ${VELO_MACHINE_SCREEN_SECONDS:-600} * 1000 )) seen=
    echo "no screen" > "$scratch/fault"
    while [ "$(now_ms)" -lt "$deadline" ] && kill -0 "$qemu_pid" 2>/dev/null &&
        ! grep -q "gone $name\$" "$roms/.machine/events"; do
        if grab && python3 "$top/tests/port/match-screen.py" ${part:+--part "$part"} "$scratch/screen.ppm" \
            "$scale" "$@" > "$scratch/fault"; then
            seen=1
            cp "$scratch/screen.png" "$scratch/seen.png"
            return
        fi
        sleep 1
    done
}

wait_for_event() {   # pattern seconds
    local deadline=$(( $(now_ms) + $2 * 1000 ))
    while [ "$(now_ms)" -lt "$deadline" ]; do
        grep -q -- "$1" "$roms/.machine/events" 2>/dev/null && return 0
        kill -0 "$qemu_pid" 2>/dev/null || return 1
        sleep 0.5
    done
    return 1
}

# A screen's check: the title (or, for a pad run, the panel after Start).
check_screen() {   # name arch screen sdl
    name=$1
    local arch=$2 screen=$3 sdl=$4 w h scale left up label shot
    w=${screen%x*} h=${screen#*x}
    scale=$(( w / 320 < h / 240 ? w / 320 : h / 240 ))
    left=$(( (w - 320 * scale) / 2 )) up=$(( (h - 240 * scale) / 2 ))
    label="SDL $sdl, $arch $screen"
    shot="${shots:+$shots/machine-$sdl-$arch-$screen-$name}"
    if ! wait_for_event "start $name " 600; then
        fail "$label: the machine never started the game"
        return
    fi
    started=$(now_ms)
    wait_for_screen "$scale" "" "$scratch/ref/"*.ppm
    if [ -n "$seen" ]; then
        echo "$label: the title at ${scale}x from ($left,$up), as velo-replay draws it, $(( ($(now_ms) - started) / 1000 )) s after the launch script started"
        [ -n "$shot" ] && cp "$scratch/seen.png" "$shot.png"
    else
        fail "$label: no screen showed the title at ${scale}x from ($left,$up) in time: $(cat "$scratch/fault")"
        [ -n "$shot" ] && [ -f "$scratch/screen.png" ] && cp "$scratch/screen.png" "$shot-wrong.png"
    fi
    if [ "${name#pad}" != "$name" ] && [ -n "$seen" ]; then
        touch "$roms/.machine/press-$name"
        wait_for_screen "$scale" "$PANEL_PART" "$scratch/begun.ppm"
        if [ -n "$seen" ]; then
            echo "$label: Start held on the pad the collection's mapping names began a game: its panel at ${scale}x"
            [ -n "$shot" ] && cp "$scratch/seen.png" "$shot-panel.png"
        else
            fail "$label: the pad's Start began no game: $(cat "$scratch/fault")"
            [ -n "$shot" ] && [ -f "$scratch/screen.png" ] && cp "$scratch/screen.png" "$shot-panel-wrong.png"
        fi
    fi
    touch "$roms/.machine/seen-$name"
    if ! wait_for_event "left $name" 60; then
        fail "$label: the game did not end"
        return
    fi
    local ended sigterm left calls
    ended=$(sed -n "s/^[0-9]* ended $name status //p" "$roms/.machine/events")
    sigterm=$(sed -n "s/^[0-9]* $name: sigterm //p" "$roms/.machine/events")
    left=$(sed -n "s/^[0-9]* left $name //p" "$roms/.machine/events")
    calls=$(sed -n "s/^[0-9]* $name: \(get_controls\|pm_finish.*\|gptokeyb.*\)$/\1/p" "$roms/.machine/events" | paste -sd, -)
    echo "$label: the key helper's exit: SIGTERM ${sigterm:-was never sent}; the launch script ended with status $ended; left running: $left (collection calls: ${calls:-none})"
    case "$sigterm" in "ended "*) ;; *) fail "$label: SIGTERM did not end the game" ;; esac
    [ "$ended" = 0 ] || fail "$label: the launch script ended with status $ended"
    [ "$left" = nothing ] || fail "$label: still running after the game: $left"
    if grep -q "pm_finish" "$roms/.machine/events" && ! grep -q "$name: pm_finish 0" "$roms/.machine/events"; then
        fail "$label: the game ended with $(sed -n "s/^[0-9]* $name: pm_finish/status/p" "$roms/.machine/events")"
    fi
}

# The sound of a whole boot: the title's music must be there, unclipped.
check_sound() {   # label wav
    local stats peak rms
    stats=$(sox "$2" -n stats 2>&1)
    peak=$(awk '/^Pk lev dB/ { print $4 }' <<<"$stats")
    rms=$(awk '/^RMS lev dB/ { print $4 }' <<<"$stats")
    length=$(awk '/^Length s/ { print $3 }' <<<"$stats")
    echo "$1: sound captured ${length:-?} s, peak ${peak:-?} dBFS, RMS ${rms:-?} dBFS"
    # Silence measures -inf; a clipped wave reaches 0 dBFS.
    awk -v p="$peak" -v r="$rms" 'BEGIN { exit !(p != "" && p != "-inf" && p + 0 < -0.1 && r + 0 > -50) }' ||
        fail "$1: the sound is silent or clipped"
}

boot() {   # sdl screen plan-lines...
    local sdl=$1 screen=$2 w h began
    shift 2
    w=${screen%x*} h=${screen#*x}
    roms="$scratch/roms"
    rm -rf "$roms" "$scratch/sound.wav" "$scratch/qmp"
    mkdir -p "$roms/ports/PortMaster" "$roms/.machine"
    cp -r "$folder/." "$roms/ports/"
    cp "$here/control/control.txt" "$here/control/gptokeyb" "$roms/ports/PortMaster/"
    echo "$PAD_MAPPING" > "$roms/ports/PortMaster/gamecontrollerdb.txt"
    cp "$here/guest.sh" "$machine/tools/uinput-pad" "$roms/.machine/"
    printf '%s\n' "$@" > "$roms/.machine/plan"
    local append="console=ttyAMA0 loglevel=4"
    if [ "$sdl" = current ]; then
        cp -r "$machine/sdl-current" "$roms/.machine/sdl"
        append+=" velo.sdl=.machine/sdl"
    fi
    began=$(now_ms)
    qemu-system-aarch64 -M virt -cpu cortex-a53 -smp 2 -m 1536 -nodefaults -no-reboot \
        -display none -serial "file:$scratch/console-$sdl-$screen.log" \
        -kernel "$machine/vmlinuz" -initrd "$machine/initrd.gz" -append "$append" \
        -device "virtio-gpu-pci,xres=$w,yres=$h" \
        -fsdev "local,id=root,path=$machine/root,security_model=none,readonly=on" \
        -device virtio-9p-pci,fsdev=root,mount_tag=root \
        -fsdev "local,id=roms,path=$roms,security_model=none" \
        -device virtio-9p-pci,fsdev=roms,mount_tag=roms \
        -audiodev "wav,id=snd,path=$scratch/sound.wav" -device intel-hda -device hda-output,audiodev=snd \
        -qmp "unix:$scratch/qmp,server=on,wait=off" &
    qemu_pid=$!
    local line
    for line in "$@"; do
        check_screen ${line% *} ${line#* } "$screen" "$sdl"
    done
    local deadline=$(( $(now_ms) + 120000 ))
    while kill -0 "$qemu_pid" 2>/dev/null && [ "$(now_ms)" -lt "$deadline" ]; do sleep 0.5; done
    if kill -0 "$qemu_pid" 2>/dev/null; then
        fail "SDL $sdl $screen: the machine did not power off"
        kill "$qemu_pid"
    fi
    wait "$qemu_pid" 2>/dev/null
    qemu_pid=
    check_sound "SDL $sdl $screen" "$scratch/sound.wav"
    echo "SDL $sdl $screen: the boot took $(( ($(now_ms) - began) / 1000 )) s; $(sed -n 's/^[0-9]* up; //p' "$roms/.machine/events")"
    if [ "$status_all" != 0 ]; then
        echo "--- the machine's console:"; tail -30 "$scratch/console-$sdl-$screen.log"
        echo "--- the game's output:"; tail -30 "$roms/.machine/"*.out 2>/dev/null
        echo "--- the guest's log:"; tail -20 "$roms/.machine/guest.log" 2>/dev/null
    fi
}

test_began=$(now_ms)
for sdl in "${sdls[@]}"; do
    first=1
    for screen in "${screens[@]}"; do
        if [ "$first" = 1 ]; then
            boot "$sdl" "$screen" "title aarch64" "pad aarch64" "title32 armhf"
        else
            boot "$sdl" "$screen" "title aarch64"
        fi
        first=
    done
done
echo "The whole-machine test took $(( ($(now_ms) - test_began) / 1000 )) s"
exit "$status_all"
