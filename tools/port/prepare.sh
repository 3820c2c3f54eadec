#!/bin/bash
# Prepares what the port folder is built from, all of it under
# build-port/ (nothing of ARM is installed on the system):
#
#   root/           a Debian 11 (glibc 2.31) system made with debootstrap,
#                   holding Debian 11's own cross compilers for arm64 and
#                   armhf and those architectures' Ogg Vorbis libraries;
#                   the folder's ELF files are all built or taken from there
#   root/velo/ARCH/ the SDL 1.2 compatibility library, its headers and
#                   SDL_mixer 1.2, installed for that root's compilers
#   root/velo/sdl2-ARCH/
#                   the SDL 2 the folder brings for firmwares whose own
#                   cannot show the game (sdl2.sh, run last)
#   device-ARCH/    what a handheld itself carries, to try the folder under
#                   qemu: Debian 11's C library and SDL 2 with what it needs
#
# Why a Debian 11 system and not Debian 12's cross compilers against a
# Debian 11 sysroot: Debian 12's libstdc++ (shared or static) needs
# __libc_single_threaded (glibc 2.32) and arc4random (2.36), so a C++ program
# from those compilers cannot keep to glibc 2.31. Debian 11's gcc 10 and its
# libstdc++ were built against glibc 2.31 itself.
#
# Two libraries are not taken as Debian 11 ships them:
# - The compatibility library is not in Debian 11, and the archive does not
#   serve its source. Debian 12's binary needs glibc 2.31 or older for every
#   symbol except dlopen, dlsym and dlclose, which moved from libdl into libc
#   in 2.34; those three are bound again to libdl (which newer C libraries
#   still provide), and their 2.34 need is dropped.
# - Debian 11's SDL_mixer 1.2 links FluidSynth, MikMod, libmad and FLAC,
#   whose own needs (GLib, JACK, PulseAudio, libsndfile, ...) would come
#   before the device's own copies on the library path, under its SDL 2.
#   It is built here from Debian's source with WAV and Ogg Vorbis only,
#   which is all the game plays, against Debian 11's Ogg Vorbis libraries.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
top="$(cd "$here/../.." && pwd)"
bash "$top/tools/install-packages.sh" packages-port.txt

port="$top/build-port"
root="$port/root"
mirror=http://deb.debian.org/debian
archs=(arm64 armhf)
triplet() { case "$1" in arm64) echo aarch64-linux-gnu ;; armhf) echo arm-linux-gnueabihf ;; esac; }

in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C "$@"; }

# Nothing is ever mounted in the root, so removing it removes only it.
remove_root() {
    if grep -q " $root[/ ]" /proc/self/mounts; then
        echo "$root has something mounted in it: not removing it" >&2
        exit 1
    fi
    rm -rf "$root"
}

# Bumped whenever what goes into the root changes.
root_version="1 gcc-10 vorbis autotools"
root_packages=(g++-aarch64-linux-gnu g++-arm-linux-gnueabihf cmake make pkg-config
    autotools-dev file libvorbis-dev:arm64 libvorbis-dev:armhf)
if [ "$(cat "$root/.velo-root" 2>/dev/null)" != "$root_version" ]; then
    echo "Making a Debian 11 build root in $root"
    mkdir -p "$port"
    remove_root
    debootstrap --variant=minbase bullseye "$root" "$mirror" >"$port/debootstrap.log" 2>&1 ||
        { tail -20 "$port/debootstrap.log"; exit 1; }
    echo "deb $mirror bullseye main" > "$root/etc/apt/sources.list"
    in_root dpkg --add-architecture arm64
    in_root dpkg --add-architecture armhf
    in_root apt-get update -qq
    in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "${root_packages[@]}" >"$port/root-packages.log" 2>&1 ||
        { tail -20 "$port/root-packages.log"; exit 1; }
    in_root apt-get clean
    echo "$root_version" > "$root/.velo-root"
fi

# Debian 12's packages and sources, through an apt of its own: the system's
# package lists and architectures stay as they are.
bookworm="$port/apt-bookworm"
bookworm_apt() {   # apt-get|apt-cache args...
    local tool=$1
    shift
    "$tool" -o "APT::Architecture=arm64" -o "APT::Architectures::=arm64" -o "APT::Architectures::=armhf" \
        -o "Dir::Etc::SourceList=$bookworm/sources.list" -o "Dir::Etc::SourceParts=/nonexistent" \
        -o "Dir::State::Lists=$bookworm/lists" -o "Dir::State::status=$bookworm/status" \
        -o "Dir::Cache=$bookworm/cache" -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root" "$@"
}

libs_version="1 compat-1.2.60 mixer-1.2.12-17 wav-ogg"
work="$port/work"
rm -rf "$work"
for arch in "${archs[@]}"; do
    t=$(triplet "$arch")
    prefix="$root/velo/$arch"
    if [ "$(cat "$prefix/.velo-libs" 2>/dev/null)" = "$libs_version" ]; then
        continue
    fi
    echo "Preparing the $arch libraries in $prefix"
    if [ ! -d "$work/src" ]; then
        mkdir -p "$bookworm/lists/partial" "$bookworm/cache/archives/partial" "$work/src"
        touch "$bookworm/status"
        printf 'deb %s bookworm main\ndeb-src %s bookworm main\n' "$mirror" "$mirror" > "$bookworm/sources.list"
        bookworm_apt apt-get update -qq
        (cd "$work/src" && bookworm_apt apt-get source -qq sdl-mixer1.2 >/dev/null 2>&1) ||
            { echo "cannot fetch SDL_mixer 1.2's source" >&2; exit 1; }
    fi
    rm -rf "$prefix"
    mkdir -p "$prefix/lib/pkgconfig" "$prefix/include" "$prefix/licences" "$work/$arch/debs" "$work/$arch/x"
    (cd "$work/$arch/debs" && bookworm_apt apt-get download -qq "libsdl1.2-compat:$arch" "libsdl1.2-compat-dev:$arch")
    for deb in "$work/$arch/debs"/*.deb; do dpkg-deb -x "$deb" "$work/$arch/x"; done

    compat="$(readlink -f "$work/$arch/x/usr/lib/$t/sdl12-compat/libSDL-1.2.so.0")"
    cp "$compat" "$prefix/lib/libSDL-1.2.so.0"
    patchelf --add-needed libdl.so.2 --clear-symbol-version dlopen \
        --clear-symbol-version dlsym --clear-symbol-version dlclose "$prefix/lib/libSDL-1.2.so.0"
    python3 "$here/drop-version-needs.py" "$prefix/lib/libSDL-1.2.so.0"
    ln -s libSDL-1.2.so.0 "$prefix/lib/libSDL.so"
    cp -r "$work/$arch/x/usr/include/SDL" "$prefix/include/SDL"
    cp "$work/$arch/x/usr/share/doc/libsdl1.2-compat/copyright" "$prefix/licences/sdl12-compat.txt"
    version=$(dpkg-deb -f "$work/$arch/debs"/libsdl1.2-compat_*.deb Version)
    cat > "$prefix/lib/pkgconfig/sdl.pc" <<EOF
prefix=/velo/$arch
Name: sdl
Description: SDL 1.2 compatibility library (Debian $version)
Version: ${version%%-*}
Libs: -L\${prefix}/lib -lSDL
Cflags: -I\${prefix}/include/SDL -D_GNU_SOURCE=1 -D_REENTRANT
EOF

    # SDL_mixer 1.2 from Debian's source, built in the root for this root.
    mixer_src=$(find "$work/src" -maxdepth 1 -type d -name 'sdl-mixer1.2-*' | head -1)
    rm -rf "$root/velo/mixer-$arch"
    cp -r "$mixer_src" "$root/velo/mixer-$arch"
    cp "$mixer_src/debian/copyright" "$prefix/licences/sdl-mixer1.2.txt"
    # The release's own config.sub predates aarch64.
    cp "$root/usr/share/misc/config.sub" "$root/usr/share/misc/config.guess" "$root/velo/mixer-$arch/build-scripts/"
    in_root sh -c "cd /velo/mixer-$arch &&
        PKG_CONFIG_LIBDIR=/velo/$arch/lib/pkgconfig:/usr/lib/$t/pkgconfig:/usr/share/pkgconfig \
        CFLAGS='-O2 -g0' ./configure --host=$t --prefix=/velo/$arch --disable-static \
            --disable-sdltest --enable-music-wave --enable-music-ogg --disable-music-ogg-shared \
            --disable-music-mod --disable-music-midi --disable-music-mp3 \
            --disable-music-flac --disable-music-cmd >/velo/mixer-$arch.log 2>&1 &&
        make -j2 >>/velo/mixer-$arch.log 2>&1 && make install >>/velo/mixer-$arch.log 2>&1" ||
        { tail -30 "$root/velo/mixer-$arch.log"; exit 1; }
    in_root "$t-strip" --strip-unneeded "/velo/$arch/lib/libSDL_mixer-1.2.so.0"
    rm -rf "$root/velo/mixer-$arch"

    # Ogg Vorbis as Debian 11 ships it.
    cp "$root/usr/share/doc/libvorbis0a/copyright" "$prefix/licences/libvorbis.txt"
    cp "$root/usr/share/doc/libogg0/copyright" "$prefix/licences/libogg.txt"
    echo "$libs_version" > "$prefix/.velo-libs"
done
rm -rf "$work"

# A handheld's own libraries: the C library and SDL 2 with everything it
# needs, from Debian 11, and nothing else. SDL 2 loads libudev by itself,
# so no package names it; without it, this SDL faults when its joysticks
# stop.
device_version="2 sdl2-2.0.14 udev"
for arch in "${archs[@]}"; do
    device="$port/device-$arch"
    if [ "$(cat "$device/.velo-device" 2>/dev/null)" = "$device_version" ]; then
        continue
    fi
    echo "Unpacking a handheld's own $arch libraries into $device"
    rm -rf "$device" "$root/velo/debs-$arch"
    mkdir -p "$device" "$root/velo/debs-$arch"
    wanted=$(in_root apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts \
        --no-breaks --no-replaces --no-enhances "libsdl2-2.0-0:$arch" "libudev1:$arch" "libc6:$arch" |
        grep -v '^[ <]' | grep ":$arch\$" | sed 's/:.*//' | grep -E '^(lib|zlib1g$)' | sort -u |
        sed "s/\$/:$arch/")
    in_root sh -c "cd /velo/debs-$arch && apt-get download -qq $(echo $wanted)" 2>&1 |
        grep -v 'unsandboxed as root' || true
    for deb in "$root/velo/debs-$arch"/*.deb; do dpkg-deb -x "$deb" "$device"; done
    rm -rf "$root/velo/debs-$arch"
    echo "$device_version" > "$device/.velo-device"
done

bash "$here/sdl2.sh"
