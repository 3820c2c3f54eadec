#!/bin/bash
# Sees the port as a handheld shows it: a whole emulated 64-bit ARM machine
# (tools/port/machine/make.sh: Debian 11's kernel, a root of what a
# firmware brings, no X server), its screens virtio GPUs of the sizes under
# test, drawn by SDL 2's KMSDRM driver through Mesa's GBM and EGL. The port
# folder sits in /roms/ports beside a stand-in collection control folder;
# the handheld's built-in pad is a uinput device. Each boot starts the
# port's launch script one or more times (guest.sh), each start with one
# SDL and one screen: the machine has a GPU per screen size, and a start
# sees only its own in /dev/dri, as a handheld has one. For each start:
#   - the title, taken with the monitor's screendump, must be velo-replay's
#     picture at the largest whole-number scale, centred on black, pixel for
#     pixel (the starts that test the game's own exit only wait for its
#     first screen to be drawn there);
#   - the launch script must say which SDL 2 it chose: the firmware's own,
#     or the folder's where the firmware's cannot show the game;
#   - then, by the start's kind:
#       title, title32 (armhf)  from the collection: the key helper's exit
#           (SIGTERM) ends the game with status 0 before its SIGKILL;
#       pad   from the collection: Start held on the pad the collection's
#           mapping names begins a game, its panel as velo-replay draws it;
#           then the key helper's exit;
#       hold, guide   started alone: Select+Start held, or the guide button,
#           pressed once the game has drawn, ends the game with status 0;
#     and nothing of the game or the helper may be left running.
# The sound card's output, captured by QEMU to a file, must hold the
# title's music at each boot's end, where the game sat on the title: not
# silence, never clipped.
#
# SDL: "firmware" is Debian 11's 2.0.14 as the root has it, which cannot
# show the game (the launch script must bring in the folder's own);
# "current" stands for a newer firmware's SDL 2 (make.sh: the folder's own
# build bound over the firmware's file for that start), which the launch
# script keeps.
#
#   tests/port/machine/run.sh FOLDER VELO_REPLAY SHOTS_DIR|'' [--every | BOOT...]
# A BOOT is one or more SDL:WxH:KIND,KIND... joined by "+", started in
# that order. Unless boots are named, one boot: 2.0.14 (so the folder's
# SDL) at 640x480 with the pad, 720x720; the current SDL at 480x320 with
# both standalone exits and armhf; 2.0.14 at 1280x720 last. --every: a boot
# per SDL, every size, everything at the first. A screen not seen in
# VELO_MACHINE_SCREEN_SECONDS (1800) fails.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
top="$(cd "$here/../../.." && pwd)"
usage="usage: $0 FOLDER VELO_REPLAY SHOTS_DIR|'' [--every | SDL:WXH:KIND,KIND...[+SDL:WXH:KIND...]...]"
folder=${1:?$usage}
replay=${2:?$usage} shots=${3-}
shift $(( $# < 3 ? $# : 3 ))
boots=()
sizes=(640x480 720x720 480x320 1280x720)
if [ "${1-}" = --every ]; then
    for sdl in firmware current; do
        b="$sdl:${sizes[0]}:pad,hold,guide,title32"
        for s in "${sizes[@]:1}"; do b+="+$sdl:$s:title"; done
        boots+=("$b")
    done
elif [ $# -gt 0 ]; then
    boots=("$@")
else
    # Every size with the SDL the port shows itself with on 2.0.14's
    # firmwares (the folder's), the firmware's current one kept at the
    # cheapest size, where the starts that need no other size go too; the
    # last start sits on the title, for the sound's check.
    boots=("firmware:640x480:pad+firmware:720x720:title+current:480x320:title,hold,guide,title32+firmware:1280x720:title")
fi
kinds_re='(title|title32|pad|hold|guide)'
for b in "${boots[@]}"; do
    [[ "$b" =~ ^(firmware|current):[0-9]+x[0-9]+:$kinds_re(,$kinds_re)*(\+(firmware|current):[0-9]+x[0-9]+:$kinds_re(,$kinds_re)*)*$ ]] ||
        { echo "$0: no such boot: $b"; echo "$usage"; exit 2; }
done
machine="$top/build-port/machine"
[ -f "$machine/.velo-machine" ] || { echo "no $machine: run tools/port/machine/make.sh"; exit 1; }
[ -x "$replay" ] || { echo "no native velo-replay at $replay"; exit 1; }
for t in qemu-system-aarch64 pnmtopng bmptopnm sox python3; do
    command -v "$t" >/dev/null || { echo "needs $t: install tools/packages-machine.txt"; exit 1; }
done
# The game's own launch script (the folder's other one starts velo-packs).
[ -f "$folder/Velo.sh" ] || { echo "$folder: no launch script Velo.sh at its top"; exit 1; }

now_ms() { date +%s%3N; }
[ -n "$shots" ] && mkdir -p "$shots" && rm -f "$shots/machine-"*.png
scratch=$(mktemp -d) || exit 1
qemu_pid=
trap '[ -n "$qemu_pid" ] && kill "$qemu_pid" 2>/dev/null; rm -rf "$scratch"' EXIT

# The title waits for START with its caption swaying to and fro; one pass
# of the sway is 62 polls, so these are all the title's pictures. Then the
# panel of a game begun by a START held on the title, on each of its two
# backdrops: which one a game draws depends on how long the title waited
# (START at once gives the second, after 100 polls the first).
mkdir "$scratch/ref"
for polls in $(seq 62) begun0 begun1; do
    case "$polls" in
    begun0) printf '100 -\n40 START\n' ;;
    begun1) echo "40 START" ;;
    *) echo "$polls -" ;;
    esac > "$scratch/ref/script"
    "$replay" --data "$top" --no-trace --shot "end:$scratch/ref/$polls.bmp" "$scratch/ref/script" &&
        bmptopnm "$scratch/ref/$polls.bmp" 2>/dev/null > "$scratch/ref/$polls.ppm" ||
        { echo "velo-replay gave no picture"; exit 1; }
done
mv "$scratch/ref/begun0.ppm" "$scratch/ref/begun1.ppm" "$scratch/"
rm -f "$scratch/ref/"*.bmp "$scratch/ref/script"
PANEL_PART=240,0,80,240
# The collection's mapping of the pad uinput-pad.c makes: bus 0x19 (host),
# vendor 1, product 1, version 0x100; SDL numbers its buttons in evdev order.
PAD_GUID=19000000010000000100000000010000
PAD_MAPPING="$PAD_GUID,Handheld built-in pad,a:b1,b:b0,x:b2,y:b3,leftshoulder:b4,rightshoulder:b5,lefttrigger:b6,righttrigger:b7,back:b8,start:b9,guide:b10,leftstick:b11,rightstick:b12,dpup:b13,dpdown:b14,dpleft:b15,dpright:b16,leftx:a0,lefty:a1,rightx:a2,righty:a3,platform:Linux,"

status_all=0
fail() { echo "FAIL: $*"; status_all=1; }

# The latest screen in $scratch/screen.ppm, as the monitor writes it.
grab() {
    rm -f "$scratch/screen.ppm"
    python3 "$here/qmp.py" "$scratch/qmp" screendump \
        "{\"filename\": \"$scratch/screen.ppm\", \"device\": \"screen-$screen\"}" >/dev/null 2>&1
}

event() { grep -m1 -- "$1" "$roms/.machine/events" 2>/dev/null; }
event_ms() { event "$1" | cut -d' ' -f1; }

# Waits until the screen shows one of the pictures at SCALE, centred, or
# PART of them, or (PART "drawn") anything in their place: sets seen, and
# saves the screen as $scratch/seen.ppm.
wait_for_screen() {   # scale part|drawn|'' picture...
    local scale=$1 deadline how=()
    case "$2" in
    '') ;;
    drawn) how=(--drawn "$screen") ;;
    *) how=(--part "$2") ;;
    esac
    shift 2
    # Emulated llvmpipe draws slowly: minutes on a busy machine, and a
    # start now and then runs at a quarter of its pace (its sound
    # underrunning all the while).
    deadline=$(( $(now_ms) + ${VELO_MACHINE_SCREEN_SECONDS:-1800} * 1000 )) seen=
    echo "no screen" > "$scratch/fault"
    while [ "$(now_ms)" -lt "$deadline" ] && kill -0 "$qemu_pid" 2>/dev/null &&
        [ -z "$(event "exited $name ")" ]; do
        if grab && python3 "$top/tests/port/match-screen.py" "${how[@]}" "$scratch/screen.ppm" \
            "$scale" "$@" > "$scratch/fault"; then
            seen=1
            cp "$scratch/screen.ppm" "$scratch/seen.ppm"
            return
        fi
        # Each look takes processor time from the emulated machine.
        sleep 2
    done
}

wait_for_event() {   # pattern seconds
    local deadline=$(( $(now_ms) + $2 * 1000 ))
    while [ "$(now_ms)" -lt "$deadline" ]; do
        [ -n "$(event "$1")" ] && return 0
        kill -0 "$qemu_pid" 2>/dev/null || return 1
        sleep 0.5
    done
    return 1
}

ask() { echo "$2" > "$roms/.machine/do-$1.part" && mv "$roms/.machine/do-$1.part" "$roms/.machine/do-$1"; }

keep_shot() {   # from suffix
    [ -n "$shots" ] && [ -f "$1" ] && pnmtopng < "$1" > "$shots/machine-$sdl-$screen-$kind$2.png" 2>/dev/null
}

# One start of the launch script, its checks by KIND; NAME is the start's
# own in the machine's events. The start's SDL and screen are sdl's and
# screen's.
check_start() {   # kind name
    kind=$1 name=$2
    local arch=aarch64 w h scale left up label started
    [ "$kind" = title32 ] && arch=armhf
    w=${screen%x*} h=${screen#*x}
    scale=$(( w / 320 < h / 240 ? w / 320 : h / 240 ))
    left=$(( (w - 320 * scale) / 2 )) up=$(( (h - 240 * scale) / 2 ))
    label="SDL $sdl, $screen, $kind ($arch)"
    if ! wait_for_event "start $name " 600; then
        fail "$label: the machine never started the game"
        return
    fi
    started=$(now_ms)
    local what="the title" how='' suffix=''
    case "$kind" in
    hold | guide)
        # The way out is watched in every screen: these press it as soon
        # as the game has drawn its first, and spare the machine the long
        # walk to the title.
        what="the game's first screen" how=drawn suffix=-first ;;
    esac
    wait_for_screen "$scale" "$how" "$scratch/ref/"*.ppm
    if [ -n "$seen" ]; then
        echo "$label: $what at ${scale}x from ($left,$up)$([ -z "$how" ] && echo ", as velo-replay draws it"), $(( ($(now_ms) - started) / 1000 )) s after the launch script started"
        keep_shot "$scratch/seen.ppm" "$suffix"
    else
        fail "$label: no screen showed $what at ${scale}x from ($left,$up) in time: $(cat "$scratch/fault")"
        keep_shot "$scratch/screen.ppm" "$suffix-wrong"
    fi
    case "$kind" in
    pad)
        if [ -n "$seen" ]; then
            ask "$name" "pad START"
            wait_for_screen "$scale" "$PANEL_PART" "$scratch/begun0.ppm" "$scratch/begun1.ppm"
            if [ -n "$seen" ]; then
                echo "$label: Start held on the pad the collection's mapping names began a game: its panel at ${scale}x"
                keep_shot "$scratch/seen.ppm" "-panel"
            else
                fail "$label: the pad's Start began no game: $(cat "$scratch/fault")"
                keep_shot "$scratch/screen.ppm" "-panel-wrong"
            fi
        fi
        ask "$name" "helper" ;;
    hold) ask "$name" "pad SELECT START" ;;
    guide) ask "$name" "pad MODE" ;;
    *) ask "$name" "helper" ;;
    esac
    if ! wait_for_event "left $name" 120; then
        fail "$label: the game did not end"
        return
    fi
    local out="$roms/.machine/$name.out" exited chosen left sigterm calls pressed ended
    exited=$(event "exited $name status" | sed 's/.* status //')
    left=$(event "left $name" | sed "s/^[0-9]* left $name //")
    chosen=$(grep -m1 "^velo: the firmware's SDL" "$out")
    echo "$label: the launch script chose: ${chosen#velo: }"
    if [ "$sdl" = firmware ]; then
        [[ "$chosen" == *"the folder's SDL"* ]] || fail "$label: the launch script kept SDL 2.0.14, which cannot show the game"
    else
        [[ "$chosen" == *"the firmware's SDL 2."[1-9]* ]] || fail "$label: the launch script did not keep the firmware's current SDL"
    fi
    case "$kind" in
    hold | guide)
        pressed=$(event_ms "$name: pad holds $( [ "$kind" = hold ] && echo SELECT START || echo MODE)")
        ended=$(event_ms "exited $name status")
        echo "$label: started alone, the pad's $( [ "$kind" = hold ] && echo Select+Start held || echo guide button) ended the game $(( ended - pressed )) ms after the press, status $exited"
        grep -q "$name: pm_finish" "$roms/.machine/events" && fail "$label: started alone, the launch script took a collection's way" ;;
    *)
        sigterm=$(event "$name: sigterm" | sed "s/^[0-9]* $name: sigterm //")
        calls=$(sed -n "s/^[0-9]* $name: \(get_controls\|pm_finish.*\|gptokeyb.*\)$/\1/p" "$roms/.machine/events" | paste -sd, -)
        echo "$label: the key helper's exit: SIGTERM ${sigterm:-was never sent}; status $exited (collection calls: ${calls:-none})"
        case "$sigterm" in "ended "*) ;; *) fail "$label: SIGTERM did not end the game" ;; esac
        grep -q "$name: pm_finish 0" "$roms/.machine/events" || fail "$label: pm_finish did not see status 0" ;;
    esac
    [ "$exited" = 0 ] || fail "$label: the launch script ended with status $exited"
    [ "$left" = nothing ] || fail "$label: still running after the game: $left"
}

# The sound of a whole boot, and of its last seconds, where the game sat on
# the title: its music must be there, unclipped.
check_sound() {   # label wav
    local whole tail peak rms length tail_peak tail_rms
    whole=$(sox "$2" -n stats 2>&1)
    tail=$(sox "$2" -n trim -4 -0.5 stats 2>&1)
    peak=$(awk '/^Pk lev dB/ { print $4 }' <<<"$whole")
    rms=$(awk '/^RMS lev dB/ { print $4 }' <<<"$whole")
    length=$(awk '/^Length s/ { print $3 }' <<<"$whole")
    tail_peak=$(awk '/^Pk lev dB/ { print $4 }' <<<"$tail")
    tail_rms=$(awk '/^RMS lev dB/ { print $4 }' <<<"$tail")
    echo "$1: sound captured ${length:-?} s: peak ${peak:-?} dBFS, RMS ${rms:-?} dBFS; on the title (its last 3.5 s): peak ${tail_peak:-?} dBFS, RMS ${tail_rms:-?} dBFS"
    # Silence measures -inf; a clipped wave reaches 0 dBFS.
    awk -v p="$peak" -v tp="$tail_peak" -v tr="$tail_rms" \
        'BEGIN { exit !(p != "" && p != "-inf" && p + 0 < -0.1 && tp != "-inf" && tp + 0 < -0.1 && tr + 0 > -50) }' ||
        fail "$1: the title's music is silent or clipped"
}

boot() {   # n SDL:WxH:KIND,KIND...[+...]
    local n=$1 groups=$2 began group kinds kind i=0 screens=() gpus=() plan=() s w h
    local label="boot $n (${groups//+/, })"
    roms="$scratch/roms"
    rm -rf "$roms" "$scratch/sound.wav" "$scratch/qmp"
    mkdir -p "$roms/ports/PortMaster" "$roms/.machine"
    cp -r "$folder/." "$roms/ports/"
    cp "$here/control/control.txt" "$here/control/gptokeyb" "$roms/ports/PortMaster/"
    echo "$PAD_MAPPING" > "$roms/ports/PortMaster/gamecontrollerdb.txt"
    cp "$here/guest.sh" "$machine/tools/uinput-pad" "$roms/.machine/"
    echo Velo.sh > "$roms/.machine/script"
    cp -r "$machine/sdl-current" "$roms/.machine/sdl"
    # Each start: its name in the events, kind, SDL and screen.
    for group in ${groups//+/ }; do
        IFS=: read -r sdl screen kinds <<<"$group"
        [[ " ${screens[*]} " == *" $screen "* ]] || screens+=("$screen")
        for kind in ${kinds//,/ }; do
            i=$(( i + 1 ))
            plan+=("s$i-$kind $kind $sdl $screen")
            case "$kind" in
            title32) echo "s$i-$kind armhf collection $sdl $screen" ;;
            hold | guide) echo "s$i-$kind aarch64 alone $sdl $screen" ;;
            *) echo "s$i-$kind aarch64 collection $sdl $screen" ;;
            esac
        done
    done > "$roms/.machine/plan"
    for s in "${screens[@]}"; do
        w=${s%x*} h=${s#*x}
        gpus+=(-device "virtio-gpu-pci,id=screen-$s,xres=$w,yres=$h")
    done
    began=$(now_ms)
    # An ARMv8.2 processor, with PAN: without it (cortex-a53) Debian's
    # kernel guards user memory by switching page tables around each access
    # to it, and each switch empties QEMU's translation cache: every frame
    # cost 1.65 times as much.
    qemu-system-aarch64 -M virt -cpu cortex-a76 -smp "${VELO_MACHINE_CPUS:-2}" -m 1024 -nodefaults -no-reboot \
        -display none -serial "file:$scratch/console-$n.log" \
        -kernel "$machine/vmlinuz" -initrd "$machine/initrd.gz" -append "console=ttyAMA0 loglevel=4" \
        "${gpus[@]}" \
        -fsdev "local,id=root,path=$machine/root,security_model=none,readonly=on" \
        -device virtio-9p-pci,fsdev=root,mount_tag=root \
        -fsdev "local,id=roms,path=$roms,security_model=none" \
        -device virtio-9p-pci,fsdev=roms,mount_tag=roms \
        -audiodev "wav,id=snd,path=$scratch/sound.wav" -device intel-hda -device hda-output,audiodev=snd \
        -qmp "unix:$scratch/qmp,server=on,wait=off" &
    qemu_pid=$!
    for start in "${plan[@]}"; do
        read -r name kind sdl screen <<<"$start"
        check_start "$kind" "$name"
    done
    local deadline=$(( $(now_ms) + 120000 ))
    while kill -0 "$qemu_pid" 2>/dev/null && [ "$(now_ms)" -lt "$deadline" ]; do sleep 0.5; done
    if kill -0 "$qemu_pid" 2>/dev/null; then
        fail "$label: the machine did not power off"
        kill "$qemu_pid"
    fi
    wait "$qemu_pid" 2>/dev/null
    qemu_pid=
    check_sound "$label" "$scratch/sound.wav"
    echo "$label: the boot took $(( ($(now_ms) - began) / 1000 )) s; $(sed -n 's/^[0-9]* up; //p' "$roms/.machine/events")"
    if [ "$status_all" != 0 ]; then
        echo "--- the machine's console:"; tail -30 "$scratch/console-$n.log"
        echo "--- the game's output:"; tail -30 "$roms/.machine/"*.out 2>/dev/null
        echo "--- the guest's log:"; tail -20 "$roms/.machine/guest.log" 2>/dev/null
        echo "--- the events:"; cat "$roms/.machine/events" 2>/dev/null
    fi
}

test_began=$(now_ms)
n=0
for b in "${boots[@]}"; do
    n=$(( n + 1 ))
    boot "$n" "$b"
done
echo "The whole-machine test took $(( ($(now_ms) - test_began) / 1000 )) s"
exit "$status_all"
