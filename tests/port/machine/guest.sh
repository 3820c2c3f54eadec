#!/bin/sh
# Runs on the emulated handheld (its start runs it from /roms/.machine):
# for each line "NAME ARCH" of the plan, starts the port's launch script as
# a collection's ports menu does, leaves the screen to the host until it
# writes seen-NAME (pad runs: a pad is made first, and the host's press-NAME
# makes it hold Start), then ends the game with the key helper's exit and
# notes, in events, the script's status and what is left running.
m=/roms/.machine
cd / || exit 1
script=$(ls /roms/ports/*.sh | head -1)
mapping=$(cat /roms/ports/PortMaster/gamecontrollerdb.txt)
ms() { awk '{ printf "%d\n", $1 * 1000 }' /proc/uptime; }
note() { echo "$(ms) $*" >> "$m/events"; }
wait_for() {   # file seconds
    local n=0
    while [ ! -e "$1" ] && [ "$n" -lt $(( $2 * 10 )) ]; do sleep 0.1; n=$(( n + 1 )); done
    [ -e "$1" ]
}
note "up; launch script ${script##*/}; SDL $(readlink /usr/lib/aarch64-linux-gnu/libSDL2-2.0.so.0)"
while read -r name arch; do
    rm -f "$m/quit"
    pad=
    if [ "${name#pad}" != "$name" ]; then
        /roms/.machine/uinput-pad "$m/press-$name" > "$m/$name-pad.out" 2>&1 &
        pad=$!
        wait_for "/dev/input/js0" 20 || note "$name: no joystick device from the pad"
        udevadm settle --timeout=20
    fi
    case "$arch" in
    armhf) personality=linux32 ;;
    *) personality= ;;
    esac
    # A launch script that knows no collection is given the pad's mapping
    # by the menu, as on firmwares that set it for every program.
    legacy=
    grep -q control.txt "$script" || legacy="SDL_GAMECONTROLLERCONFIG=$mapping"
    : > "$m/calls"
    note "start $name $arch"
    (cd /roms/ports && exec env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root TERM=linux DEVICE_ARCH="$arch" \
        ${legacy:+"$legacy"} $personality bash "$script" > "$m/$name.out" 2>&1) &
    game=$!
    n=0
    while [ ! -e "$m/seen-$name" ] && [ "$n" -lt 9000 ]; do
        kill -0 "$game" 2>/dev/null || { note "gone $name"; break; }
        sleep 0.1
        n=$(( n + 1 ))
    done
    note "quit $name"
    touch "$m/quit"
    wait "$game"
    status=$?
    note "ended $name status $status"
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
    note "left $name${left:- nothing}"
    cat "$m/calls" | while read -r line; do note "$name: $line"; done
    [ -n "$pad" ] && kill "$pad"
done < "$m/plan"
note "done"
