#!/bin/bash
# velo-packs for ARM Linux handhelds: the game on level packs, chosen from
# the packs in the folder's packs/ (the six levels, and the same six with a
# run that clears each, to begin with) and the player's own data folder.
# Started as Velo.sh starts the game: from a port collection's ports menu,
# with its pad mapping, its key helper (only the exit switch) and output to
# log.txt, where players look; or alone, where the program takes the script's place.
XDG_DATA_HOME=${XDG_DATA_HOME:-$HOME/.local/share}
controlfolder=
for folder in /opt/system/Tools/PortMaster /opt/tools/PortMaster "$XDG_DATA_HOME/PortMaster" \
    /roms/ports/PortMaster; do
    if [ -f "$folder/control.txt" ]; then
        controlfolder=$folder
        break
    fi
done

here=$(cd "$(dirname "$0")" && pwd)

game_arch() {
    case "${DEVICE_ARCH:-$(uname -m)}" in
    aarch64 | arm64) echo aarch64 ;;
    armv7* | armv8l | armhf) echo armhf ;;
    *)
        echo "velo-packs: no build for this processor (${DEVICE_ARCH:-$(uname -m)})" >&2
        return 1 ;;
    esac
}

# As in Velo.sh: SDL 2 through KMSDRM needs its GLES 2 renderer asked for.
export SDL_RENDER_DRIVER="${SDL_RENDER_DRIVER:-opengles2}"

if [ -z "$controlfolder" ]; then
    arch=$(game_arch) || exit 1
    game="$here/velo"
    LD_LIBRARY_PATH="$game/$arch/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
    export LD_LIBRARY_PATH
    [ -n "${SDL_GAMECONTROLLERCONFIG-}" ] && export SDL_GAMECONTROLLERCONFIG
    cd "$game" || exit 1
    exec "./$arch/velo-packs"
fi

# shellcheck source=/dev/null
source "$controlfolder/control.txt"
# shellcheck source=/dev/null
[ -f "$controlfolder/mod_${CFW_NAME}.txt" ] && source "$controlfolder/mod_${CFW_NAME}.txt"
get_controls

GAMEDIR="/$directory/ports/velo"
[ -d "$GAMEDIR/velodat" ] || GAMEDIR="$here/velo"
cd "$GAMEDIR" || exit 1
: > "$GAMEDIR/log.txt" && exec > >(tee "$GAMEDIR/log.txt") 2>&1
echo "velo-packs: starting on ${CFW_NAME:-an unnamed firmware}, ${DISPLAY_WIDTH:-?}x${DISPLAY_HEIGHT:-?}"

arch=$(game_arch) || { pm_finish; exit 1; }
export LD_LIBRARY_PATH="$GAMEDIR/$arch/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
export SDL_GAMECONTROLLERCONFIG="$sdl_controllerconfig"

# The collection's exit combination is the only exit in play; in the
# chooser, B or SELECT leaves too.
export VELO_PORT_EXIT=off
[ -n "${GPTOKEYB-}" ] && $GPTOKEYB "velo-packs" &
"./$arch/velo-packs"
status=$?
echo "velo-packs: ended with status $status"
pm_finish
exit "$status"
