#!/bin/sh
# velo for ARM Linux handhelds: picks the build for this processor, puts the
# libraries it brings before the system's and starts the game in its folder,
# where it finds velodat/. The launcher's SDL_GAMECONTROLLERCONFIG reaches
# the game as it is; the game takes the script's place, so the launcher's
# SIGTERM ends the game itself, and its exit status is the script's.
here=$(cd "$(dirname "$0")" && pwd)
case "$(uname -m)" in
aarch64 | arm64) arch=aarch64 ;;
armv7* | armv8l | armhf) arch=armhf ;;
*)
    echo "velo: no build for this processor ($(uname -m))" >&2
    exit 1 ;;
esac
game="$here/velo"
LD_LIBRARY_PATH="$game/$arch/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
export LD_LIBRARY_PATH
[ -n "${SDL_GAMECONTROLLERCONFIG-}" ] && export SDL_GAMECONTROLLERCONFIG
# Through KMSDRM, SDL 2 from 2.0.16 on makes a GLES context yet picks its
# desktop OpenGL renderer for it, and the screen stays black. Where there
# is no GLES 2 renderer, SDL falls back to the others.
SDL_RENDER_DRIVER=${SDL_RENDER_DRIVER:-opengles2}
export SDL_RENDER_DRIVER
cd "$game" || exit 1
exec "./$arch/velo"
