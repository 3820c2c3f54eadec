#!/bin/bash
# velo for ARM Linux handhelds, started two ways:
# - from a port collection's ports menu: the collection's control folder
#   gives the device's pad mapping, its key helper (only the exit switch:
#   the game reads the pad itself) and pm_finish; the game's output goes
#   to log.txt beside it, where a player finds why it would not start;
# - alone (no control folder), from a launcher or a shell: the game takes
#   the script's place, so a launcher's SIGTERM ends the game itself, and
#   its exit status is the script's.
# In both, the launcher's SDL_GAMECONTROLLERCONFIG reaches the game, and the
# libraries the folder brings come before the system's.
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

# The build for this processor; a collection knows the userland's, which
# on a 64-bit kernel may be 32-bit.
game_arch() {
    case "${DEVICE_ARCH:-$(uname -m)}" in
    aarch64 | arm64) echo aarch64 ;;
    armv7* | armv8l | armhf) echo armhf ;;
    *)
        echo "velo: no build for this processor (${DEVICE_ARCH:-$(uname -m)})" >&2
        return 1 ;;
    esac
}

# Through KMSDRM, SDL 2 from 2.0.16 on makes a GLES context yet picks its
# desktop OpenGL renderer for it, and the screen stays black. Where there
# is no GLES 2 renderer, SDL falls back to the others.
export SDL_RENDER_DRIVER="${SDL_RENDER_DRIVER:-opengles2}"

# SDL 2 before 2.0.16 shows nothing through KMSDRM (its renderer re-opens
# the screen and every page flip fails), and some firmwares have none. The
# folder brings a newer one, which draws only through KMSDRM: put first on
# the library path only there, with no X or Wayland display, when the
# firmware's is older or missing. Prints what was chosen.
choose_sdl() {   # game-folder arch
    local own="$1/$2/sdl2" version major minor patch
    [ -f "$own/libSDL2-2.0.so.0" ] || return 0
    [ -z "${DISPLAY-}${WAYLAND_DISPLAY-}" ] || return 0
    ls /dev/dri/card* >/dev/null 2>&1 || return 0
    version=$("$1/$2/sdl-version" 2>/dev/null)
    IFS=. read -r major minor patch <<<"$version"
    case "$major.$minor.$patch" in
    *[!0-9.]* | .* | *..* | *.) ;;
    *) if [ "$major" -gt 2 ] || { [ "$major" = 2 ] && { [ "$minor" -gt 0 ] || [ "$patch" -ge 16 ]; }; }; then
            echo "velo: the firmware's SDL $version"
            return 0
        fi ;;
    esac
    LD_LIBRARY_PATH="$own${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
    export LD_LIBRARY_PATH
    echo "velo: the firmware's SDL ${version:-2 is missing}${version:+ cannot show the game}: the folder's SDL $(cat "$own/version" 2>/dev/null)"
}

if [ -z "$controlfolder" ]; then
    arch=$(game_arch) || exit 1
    game="$here/velo"
    LD_LIBRARY_PATH="$game/$arch/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
    export LD_LIBRARY_PATH
    choose_sdl "$game" "$arch" >&2
    [ -n "${SDL_GAMECONTROLLERCONFIG-}" ] && export SDL_GAMECONTROLLERCONFIG
    cd "$game" || exit 1
    exec "./$arch/velo"
fi

# shellcheck source=/dev/null
source "$controlfolder/control.txt"
# shellcheck source=/dev/null
[ -f "$controlfolder/mod_${CFW_NAME}.txt" ] && source "$controlfolder/mod_${CFW_NAME}.txt"
get_controls

GAMEDIR="/$directory/ports/velo"
# A ports folder elsewhere than the collection expects: the game beside us.
[ -d "$GAMEDIR/velodat" ] || GAMEDIR="$here/velo"
cd "$GAMEDIR" || exit 1
: > "$GAMEDIR/log.txt" && exec > >(tee "$GAMEDIR/log.txt") 2>&1
echo "velo: starting on ${CFW_NAME:-an unnamed firmware}, ${DISPLAY_WIDTH:-?}x${DISPLAY_HEIGHT:-?}"

arch=$(game_arch) || { pm_finish; exit 1; }
export LD_LIBRARY_PATH="$GAMEDIR/$arch/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
choose_sdl "$GAMEDIR" "$arch"
export SDL_GAMECONTROLLERCONFIG="$sdl_controllerconfig"

# Without -c the key helper maps no keys: it only ends the game on the
# collection's exit combination (SIGTERM, then SIGKILL three seconds on).
# It is the only exit here: the game's own would undo a firmware's choice
# of combination and take its hotkey button.
export VELO_PORT_EXIT=off
[ -n "${GPTOKEYB-}" ] && $GPTOKEYB "velo" &
"./$arch/velo"
status=$?
echo "velo: ended with status $status"
pm_finish
exit "$status"
