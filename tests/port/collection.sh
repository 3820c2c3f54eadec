#!/bin/bash
# The port as a port collection starts it, and every way out of it
# (tests/support/port-session.sh: under qemu, sealed from this machine's own libraries).
#
# From a collection: the folder in a ports folder, a stand-in control
# folder (control.txt with its variables, get_controls giving the virtual
# pad's mapping, pm_finish) and a stand-in key helper that does what the
# collection's does on its exit combination: SIGTERM to the game, SIGKILL
# three seconds on. Its SIGTERM must end the game with status 0 well before
# that, at moments of every kind: on the title, during a banner (the
# level's READY), in play, and in the wait after a game over. The launch
# script must have passed the mapping, started the key helper without a
# key mapping, logged to log.txt and called pm_finish; nothing of the game
# may be left running.
#
# Alone: the port's own exit. Select and Start held together, from the
# title and in play, and the guide button pressed inside a banner, must
# each end the game with status 0.
#
# Times are printed, not judged, but for the key helper's three seconds.
#   tests/port/collection.sh FOLDER arm64|armhf VELO_REPLAY
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
[ $# -eq 3 ] || { echo "usage: $0 FOLDER arm64|armhf VELO_REPLAY"; exit 2; }
folder=$1 arch=$2 replay=$3
scratch=$(mktemp -d) || exit 1
trap 'stop_x_session; rm -rf "$scratch"' EXIT
. "$root/tests/support/port-session.sh"
[ -f "$held_pad" ] || fail_now "no $held_pad: make the folder again"
make_port_references
screen=640x480
placement "$screen"

# A ports folder as collections keep it, and the control folder where they
# put it (found through XDG_DATA_HOME, which port-session.sh points here).
ports="$scratch/roms/ports"
mkdir -p "$ports"
cp -r "$folder/." "$ports/" || exit 1
wrap_game "$ports"
start_x_session "$screen" || fail_now "$arch: no X session"
# The collection's mapping is the virtual pad's, found before the control
# folder is there.
find_pad_config "$ports/Velo.sh"
control="$XDG_DATA_HOME/PortMaster"
mkdir -p "$control"
cat > "$control/control.txt" <<EOF
controlfolder="$control"
directory="${scratch#/}/roms"
ESUDO=""
GPTOKEYB="$control/gptokeyb"
DEVICE_ARCH=$machine
CFW_NAME=stand-in
DISPLAY_WIDTH=${screen%x*}
DISPLAY_HEIGHT=${screen#*x}
get_controls() {
    echo get_controls >> "$control/calls"
    sdl_controllerconfig="\$(cat "$control/mapping")"
}
pm_message() { echo "\$*"; }
# The key helper ends here; the stand-in first writes what it saw.
pm_finish() {
    echo pm_finish >> "$control/calls"
    local i
    for i in \$(seq 500); do [ ! -e "$control/press" ] || [ -e "$control/helper.log" ] && break; sleep 0.01; done
    [ -f "$control/helper.pid" ] && kill "\$(cat "$control/helper.pid")" 2>/dev/null
    true
}
EOF
[ "$arch" = armhf ] && sed -i 's/^DEVICE_ARCH=.*/DEVICE_ARCH=armhf/' "$control/control.txt"
# The key helper: on "$control/press" (the player's Select+Start) SIGTERM
# to the game, SIGKILL three seconds on; it says when and what happened.
cat > "$control/gptokeyb" <<EOF
#!/bin/bash
echo \$\$ > "$control/helper.pid"
echo "\$*" > "$control/helper.args"
while [ ! -e "$control/press" ]; do sleep 0.01; done
game=\$(pgrep -f -- '$ports/velo/.*velo(\.elf)?( |\$)' | head -1)
[ -n "\$game" ] || { echo "no game" > "$control/helper.log"; exit 1; }
start=\$(date +%s%3N)
kill -TERM "\$game"
while kill -0 "\$game" 2>/dev/null && [ \$(( \$(date +%s%3N) - start )) -lt 3000 ]; do sleep 0.01; done
if kill -0 "\$game" 2>/dev/null; then
    kill -KILL "\$game"
    echo "SIGKILL after 3000 ms" > "$control/helper.log"
else
    echo "ended \$(( \$(date +%s%3N) - start )) ms after SIGTERM" > "$control/helper.log"
fi
EOF
chmod +x "$control/gptokeyb"
echo "$pad_config" > "$control/mapping"

# Starts the game from the collection, the pad holding BUTTONS (a comma
# list, or empty), with the virtual pad's other settings: sets pid.
collection_start() {   # buttons [NAME=VALUE...]
    rm -f "$control/press" "$control/calls" "$control/helper."* "$ports/velo/log.txt"
    launch "$ports/Velo.sh" QEMU_SET_ENV="LD_PRELOAD=$held_pad" VELO_PAD_BUTTONS=17 VELO_PAD_HELD="$1" \
        VELO_PAD_DEADLINE_SECONDS=900 SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS=1 "${@:2}"
}

# Presses the exit combination now, and checks the way out: MOMENT names it.
collection_exit() {   # moment
    touch "$control/press"
    wait_for_exit "$pid" 30
    local helper log
    helper=$(cat "$control/helper.log" 2>/dev/null)
    log=$(cat "$ports/velo/log.txt" 2>/dev/null)
    if [ "$status" -ne 0 ] || [[ "$helper" != ended* ]] || ! grep -q 'velo: ended with status 0' <<<"$log"; then
        fail "$arch $1: the key helper's SIGTERM did not end the game cleanly: script status $status," \
            "key helper: ${helper:-nothing}; log.txt:"
        echo "$log" | tail -20
    else
        echo "$arch $1: the key helper's SIGTERM: the game $helper, status 0"
    fi
    if [ "$(cat "$control/calls" 2>/dev/null | tr '\n' ' ')" != "get_controls pm_finish " ]; then
        fail "$arch $1: the control folder's functions called: $(cat "$control/calls" 2>/dev/null | tr '\n' ' ')"
    fi
    if [ "$(cat "$control/helper.args" 2>/dev/null)" != velo ]; then
        fail "$arch $1: the key helper was started with: $(cat "$control/helper.args" 2>/dev/null)"
    fi
    if game_left "$ports"; then
        fail "$arch $1: something of the game is still running"
    fi
    check_sealed "$ports" "$1"
}

collection_start ""
wait_for_screen "$scale" -- $(title_references)
if [ -n "$seen" ]; then
    collection_exit "title"
else
    report_wrong_screen collection-title "the title, started from the collection"
    end_game "$ports"
fi

# START held (the collection's mapping makes it START): a game begins, its
# READY banner up for two seconds as the panel first shows. The virtual
# pad presses the exit combination itself as the banner begins: a busy
# machine's screen is seen too late for two seconds.
collection_start "$PAD_START" VELO_PAD_BANNER_FILE="$control/press"
if wait_until 300000 test -e "$control/press"; then
    collection_exit "READY banner"
else
    fail "$arch: the game never showed its READY banner"; cat "$ports/velo/log.txt"
    end_game "$ports"
fi

# Past the banner: the level plays, the player standing still.
collection_start "$PAD_START"
wait_for_play "$scale"
if [ -n "$seen" ]; then
    collection_exit "play"
else
    report_wrong_screen collection-play "a game in play, past its READY banner"
    end_game "$ports"
fi

# START and SELECT held: every attempt is given up until the game is over,
# and the wait after it lasts as long as START is held. The virtual pad
# says when the wait begins, in log.txt. The port's own exit on the same
# two buttons is off in a collection: otherwise the game ends before.
collection_start "$PAD_START,$PAD_SELECT"
deadline=$(( $(now_ms) + 300000 ))
while ! grep -q '^waiting' "$ports/velo/log.txt" 2>/dev/null && kill -0 "$pid" 2>/dev/null &&
    [ "$(now_ms)" -lt "$deadline" ]; do
    sleep 0.1
done
if grep -q '^waiting' "$ports/velo/log.txt" 2>/dev/null; then
    collection_exit "wait after a game over"
else
    fail "$arch: the game never reached the wait after a game over"; cat "$ports/velo/log.txt"
    end_game "$ports"
fi

# The port's own exit, started alone: no control folder. Each way: what
# the pad holds from the start, the moment the test waits for, then what
# the player presses (let go after MS; 0: held on). Held from the title,
# START begins a game at once, whose READY banner reads no buttons of the
# game's: the exit must still come about a second on. The guide press
# made and let go inside that banner must still be seen.
rm -rf "$control"
for way in "Select+Start from the title::title:$PAD_SELECT,$PAD_START:0" \
    "Select+Start in play:$PAD_START:play:$PAD_SELECT:0" \
    "the guide inside the READY banner:$PAD_START:banner:$PAD_GUIDE:150"; do
    IFS=: read -r name held moment press press_ms <<<"$way"
    rm -f "$scratch/press"
    banner=
    [ "$moment" = banner ] && banner=$scratch/press
    launch "$ports/Velo.sh" QEMU_SET_ENV="LD_PRELOAD=$held_pad" VELO_PAD_BUTTONS=17 VELO_PAD_HELD="$held" \
        VELO_PAD_PRESS_FILE="$scratch/press" VELO_PAD_PRESS="$press" VELO_PAD_PRESS_MS="$press_ms" \
        VELO_PAD_BANNER_FILE="$banner" VELO_PAD_DEADLINE_SECONDS=900 SDL_GAMECONTROLLERCONFIG="$pad_config"
    case "$moment" in
    title) wait_for_screen "$scale" -- $(title_references) ;;
    # The pad presses as the banner begins.
    banner) seen=; wait_until 300000 test -e "$scratch/press" && seen=1 ;;
    play) wait_for_play "$scale" ;;
    esac
    if [ -z "$seen" ]; then
        report_wrong_screen "exit-$moment" "the $moment"
        end_game "$ports"
        continue
    fi
    pressed=$(now_ms)
    touch "$scratch/press"
    wait_until 30000 grep -q leaving "$scratch/stderr"
    said=$(now_ms)
    wait_for_exit "$pid" 30
    if [ "$status" -eq 0 ] && grep -q 'leaving' "$scratch/stderr"; then
        echo "$arch $name: the port ended itself with status 0, $(( $(now_ms) - pressed )) ms after the press" \
            "(it said \"$(grep leaving "$scratch/stderr")\" within $(( said - pressed )) ms)"
    else
        fail "$arch $name: the port did not end itself cleanly: status $status"
        cat "$scratch/stderr"
    fi
    if game_left "$ports"; then
        fail "$arch $name: something of the game is still running"
    fi
    check_sealed "$ports" "$name"
done
stop_x_session
checks_passed
