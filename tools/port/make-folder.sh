#!/bin/bash
# Makes the port folder OUT (Velo.sh, VeloPacks.sh and velo/): builds the
# game and velo-packs for arm64 and armhf in the Debian 11 root that prepare.sh makes, which it
# runs first, and gathers the game, its data and the libraries it brings.
# Then checks that no ELF file in the folder needs glibc newer than 2.31.
# Beside the folder, in build-port/test-ARCH, it builds the virtual pad that
# the folder's tests preload into the game.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
top="$(cd "$here/../.." && pwd)"
out="${1:?usage: $0 OUT}"
# This machine's own build of velo-replay, whose pictures the port's
# screens must show, and the tests' tools.
bash "$top/tools/install-packages.sh" packages-build.txt packages-test.txt
bash "$here/prepare.sh"

root="$top/build-port/root"
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C "$@"; }

# The sources the game's build reads, copied with their times so that the
# builds in the root stay incremental.
rm -rf "$root/velo/game-src"
mkdir -p "$root/velo/game-src"
tar -C "$top" -cf - CMakeLists.txt LICENSE cmake src tools/replay tools/packs tools/assetgen tools/port/sdl-version.c \
    dist bench/floor.cpp tests/preload |
    tar -C "$root/velo/game-src" -xf -

rm -rf "$out"
mkdir -p "$out/velo/licences"
for arch in arm64 armhf; do
    case "$arch" in
    arm64) t=aarch64-linux-gnu dir=aarch64 ;;
    armhf) t=arm-linux-gnueabihf dir=armhf ;;
    esac
    echo "Building the game for $arch"
    in_root env VELO_PORT_TRIPLET="$t" cmake -S /velo/game-src -B "/velo/build-$arch" \
        -DCMAKE_TOOLCHAIN_FILE=/velo/game-src/cmake/port.cmake -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_TESTING=OFF -DVELO_WERROR=ON -DVELO_PORT=ON >"$top/build-port/cmake-$arch.log" ||
        { cat "$top/build-port/cmake-$arch.log"; exit 1; }
    in_root env VELO_PORT_TRIPLET="$t" cmake --build "/velo/build-$arch" --target velo velo-packs -j2 |
        grep -v '^\[' || true
    [ "${PIPESTATUS[0]}" = 0 ] || exit 1
    mkdir -p "$out/velo/$dir/lib"
    in_root "$t-strip" -o "/velo/velo-$arch" "/velo/build-$arch/velo"
    mv "$root/velo/velo-$arch" "$out/velo/$dir/velo"
    in_root "$t-strip" -o "/velo/velo-packs-$arch" "/velo/build-$arch/velo-packs"
    mv "$root/velo/velo-packs-$arch" "$out/velo/$dir/velo-packs"
    lib="$out/velo/$dir/lib"
    cp -L "$root/velo/$arch/lib/libSDL-1.2.so.0" "$root/velo/$arch/lib/libSDL_mixer-1.2.so.0" "$lib/"
    for so in libvorbisfile.so.3 libvorbis.so.0 libogg.so.0; do
        cp -L "$root/usr/lib/$t/$so" "$lib/"
    done
    chmod 644 "$lib"/*
    # The SDL 2 for firmwares whose own cannot show the game, off the
    # library path unless Velo.sh finds the firmware's too old (its
    # sdl-version says which the loader finds).
    mkdir -p "$out/velo/$dir/sdl2"
    cp "$root/velo/sdl2-$arch/libSDL2-2.0.so.0" "$root/velo/sdl2-$arch/version" "$out/velo/$dir/sdl2/"
    chmod 644 "$out/velo/$dir/sdl2/"*
    in_root "$t-gcc" -O2 -Wall -Wextra -Werror -o "/velo/sdl-version-$arch" /velo/game-src/tools/port/sdl-version.c -ldl
    in_root "$t-strip" "/velo/sdl-version-$arch"
    mv "$root/velo/sdl-version-$arch" "$out/velo/$dir/sdl-version"
    mkdir -p "$top/build-port/test-$arch"
    in_root "$t-g++" -shared -fPIC -O2 -static-libstdc++ -static-libgcc -o "/velo/held_pad-$arch.so" \
        /velo/game-src/tests/preload/held_pad.cpp -ldl -pthread
    mv "$root/velo/held_pad-$arch.so" "$top/build-port/test-$arch/held_pad.so"
done
cp "$root/velo/arm64/licences/"* "$out/velo/licences/"
cp "$root/velo/sdl2-arm64/copyright" "$out/velo/licences/sdl2.txt"
cp -r "$top/velodat" "$out/velo/velodat"
# What velo-packs offers to begin with; players add their own beside them.
mkdir -p "$out/velo/packs"
cp "$top/packs/velo.pack" "$top/packs/velo-proven.pack" "$out/velo/packs/"
cp "$top/LICENSE" "$out/velo/LICENSE.txt"
cp "$here/README.md" "$here/port.json" "$here/gameinfo.xml" "$out/velo/"
cp "$here/Velo.sh" "$out/"
# velo-packs starts as the game does, the folder's SDL chosen the same way:
# its script is Velo.sh with the program's name in place of the game's.
sed -e '2s/^# velo for/# velo-packs (the game on the level packs in velo\/packs\/ and the\n# player'"'"'s own) for/' \
    -e 's#\./\$arch/velo"#./$arch/velo-packs"#' -e 's#\$GPTOKEYB "velo"#$GPTOKEYB "velo-packs"#' \
    -e 's#echo "velo:#echo "velo-packs:#' "$here/Velo.sh" > "$out/VeloPacks.sh"
[ "$(grep -c 'velo-packs' "$out/VeloPacks.sh")" -ge 6 ] || { echo "VeloPacks.sh was not made from Velo.sh" >&2; exit 1; }
chmod 755 "$out/Velo.sh" "$out/VeloPacks.sh"

bash "$here/check-glibc.sh" "$out"
