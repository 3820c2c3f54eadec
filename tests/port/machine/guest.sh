#!/bin/sh
# Runs on the emulated handheld (its start runs it from /roms/.machine).
# The handheld's built-in pad is made first (uinput-pad) and stays. Then for
# each line "NAME ARCH WAY SDL SCREEN [SCRIPT]" of the plan it starts the
# launch script SCRIPT (Velo.sh or VeloPacks.sh), or the one named in script:
#   collection  as a collection's ports menu starts it (the stand-in control
#               folder in /roms/ports/PortMaster);
#   alone       as a firmware's own menu starts it: no control folder, the
#               pad's mapping in SDL_GAMECONTROLLERCONFIG;
# with SDL "firmware" (the root's own) or "current" (the one in sdl/, bound
# over the root's files for the start), on the GPU whose screen is SCREEN
# (WxH): /dev/dri then holds that one alone, as on a handheld;
# and, while the game runs, does what the host asks in do-NAME, one line at
# a time: "pad BUTTON..." (hold those, "-" for none) or "helper" (the key
# helper's exit combination). Everything is noted in events, each line
# starting with the machine's uptime in milliseconds.
m=/roms/.machine
cd / || exit 1
boot_script=$(cat "$m/script")
script=/roms/ports/$boot_script
mapping=$(cat /roms/ports/PortMaster/gamecontrollerdb.txt)
ms() { awk '{ printf "%d\n", $1 * 1000 }' /proc/uptime; }
note() { echo "$(ms) $*" >> "$m/events"; }
note "up; launch script ${script##*/}; SDL $(readlink /usr/lib/aarch64-linux-gnu/libSDL2-2.0.so.0)"

# The current SDL over the firmware's, or the firmware's again.
use_sdl() {   # firmware|current
    # Names of their own: this shell has no local variables.
    for sdl_pair in arm64:aarch64-linux-gnu armhf:arm-linux-gnueabihf; do
        sdl_file=$(readlink -f "/usr/lib/${sdl_pair#*:}/libSDL2-2.0.so.0")
        umount "$sdl_file" 2>/dev/null
        [ "$1" = current ] || continue
        mount --bind "$m/sdl/${sdl_pair%%:*}/libSDL2-2.0.so.0" "$sdl_file" || return 1
    done
}

# /dev/dri with only the GPU whose preferred mode is WxH (its card and
# render node, under their own names); all of them again when none is named.
use_screen() {   # WxH|''
    umount /dev/dri 2>/dev/null
    [ -n "$1" ] || return 0
    for c in /sys/class/drm/card[0-9]*-*; do
        [ "$(head -1 "$c/modes" 2>/dev/null)" = "$1" ] || continue
        card=${c##*/}
        card=${card%%-*}
        render=$(ls -d /sys/class/drm/"$card"/device/drm/renderD* 2>/dev/null | head -1)
        mount -t tmpfs -o mode=0755 screen /dev/dri || return 1
        mknod -m 0666 "/dev/dri/$card" c $(tr : ' ' < "/sys/class/drm/$card/dev") || return 1
        [ -n "$render" ] && mknod -m 0666 "/dev/dri/${render##*/}" c $(tr : ' ' < "$render/dev")
        return 0
    done
    return 1
}

mkfifo /tmp/pad
"$m/uinput-pad" < /tmp/pad > "$m/pad.out" 2>&1 &
exec 3> /tmp/pad
n=0
until grep -qs "Handheld built-in pad" /sys/class/input/input*/name || [ "$n" -ge 200 ]; do sleep 0.1; n=$(( n + 1 )); done
grep -qs "Handheld built-in pad" /sys/class/input/input*/name || note "the pad made no input device"
udevadm settle --timeout=20
hold() {   # name buttons...
    who=$1
    shift
    echo "$*" >&3
    note "$who: pad holds $*"
}

while read -r name arch way sdl screen start_script; do
    script=/roms/ports/${start_script:-$boot_script}
    hold "$name" -
    use_sdl "$sdl" || note "$name: cannot bind the current SDL"
    use_screen "$screen" || note "$name: no screen of $screen"
    rm -f "$m/quit" "$m/do-$name"
    : > "$m/calls"
    case "$arch" in
    armhf) personality=linux32 ;;
    *) personality= ;;
    esac
    if [ "$way" = alone ]; then
        mv /roms/ports/PortMaster /roms/.machine/PortMaster.away
        set -- "SDL_GAMECONTROLLERCONFIG=$mapping"
    else
        set --
    fi
    note "start $name $arch $way"
    (
        cd /roms/ports && env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root TERM=linux DEVICE_ARCH="$arch" \
            "$@" $personality bash "$script" > "$m/$name.out" 2>&1
        note "exited $name status $?"
    ) &
    game=$!
    n=0
    # Seldom: every process started costs the emulated machine's game dearly.
    while kill -0 "$game" 2>/dev/null && [ "$n" -lt 6000 ]; do
        if [ -f "$m/do-$name" ]; then
            while read -r what rest; do
                case "$what" in
                pad) hold "$name" $rest ;;
                helper) note "$name: the key helper's exit"; touch "$m/quit" ;;
                esac
            done < "$m/do-$name"
            rm -f "$m/do-$name"
        fi
        sleep 0.5
        n=$(( n + 1 ))
    done
    if kill -0 "$game" 2>/dev/null; then
        note "$name: still running after 3000 s: killed"
        kill -KILL $(pidof velo velo-packs) 2>/dev/null
    fi
    wait "$game"
    [ -d /roms/.machine/PortMaster.away ] && mv /roms/.machine/PortMaster.away /roms/ports/PortMaster
    sleep 0.5
    left=
    for p in /proc/[0-9]*; do
        exe=$(readlink "$p/exe" 2>/dev/null)
        cwd=$(readlink "$p/cwd" 2>/dev/null)
        comm=$(cat "$p/comm" 2>/dev/null)
        case "$exe $cwd $comm" in
        */roms/ports/*|*gptokeyb*) left="$left ${p#/proc/}:$comm" ;;
        esac
    done
    use_screen ''
    use_sdl firmware
    # The collection's calls first: the host reads them once "left" is there.
    while read -r line; do note "$name: $line"; done < "$m/calls"
    note "left $name${left:- nothing}"
done < "$m/plan"
hold end -
exec 3>&-
note "done"
