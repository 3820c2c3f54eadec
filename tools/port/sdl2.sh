#!/bin/bash
# Builds, in the Debian 11 root (prepare.sh's), the SDL 2 the port folder
# brings for firmwares whose own cannot show the game through KMSDRM (SDL 2
# older than 2.0.16: its KMSDRM driver re-opens the screen under the GLES
# renderer, and every page flip fails). From the source of Debian 13's
# libsdl2, a stable release whose files stay served, for arm64 and armhf:
# KMSDRM with GLES 2, ALSA, udev and Linux's joysticks, each loaded when
# used as the firmware's own SDL loads them, and nothing of X, Wayland or
# desktop OpenGL, so it needs glibc 2.31 and nothing else at start.
#
#   root/velo/sdl2-ARCH/libSDL2-2.0.so.0, copyright, version
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
port="$top/build-port"
root="$port/root"
mirror=http://deb.debian.org/debian
suite=trixie
triplet() { case "$1" in arm64) echo aarch64-linux-gnu ;; armhf) echo arm-linux-gnueabihf ;; esac; }
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C "$@"; }

# Bumped whenever the build's choices change.
sdl_version="3 $suite kmsdrm-gles2 alsa udev joystick"
wanted=()
for arch in arm64 armhf; do
    [ "$(cat "$root/velo/sdl2-$arch/.velo-sdl2" 2>/dev/null)" = "$sdl_version" ] || wanted+=("$arch")
done
[ ${#wanted[@]} -gt 0 ] || exit 0

echo "Building SDL 2 from Debian $suite's source for ${wanted[*]}"
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    libdrm-dev:arm64 libgbm-dev:arm64 libegl-dev:arm64 libgles-dev:arm64 libasound2-dev:arm64 libudev-dev:arm64 \
    libdrm-dev:armhf libgbm-dev:armhf libegl-dev:armhf libgles-dev:armhf libasound2-dev:armhf libudev-dev:armhf \
    >"$port/sdl2-packages.log" 2>&1 || { tail -20 "$port/sdl2-packages.log"; exit 1; }
in_root apt-get clean

# The suite's sources through an apt of its own: the root's stays Debian 11.
apt_dir="$port/apt-$suite"
rm -rf "$apt_dir" "$root/velo/sdl2-src"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$root/velo/sdl2-src"
touch "$apt_dir/status"
printf 'deb-src %s %s main\n' "$mirror" "$suite" > "$apt_dir/sources.list"
suite_apt() {
    local tool=$1
    shift
    "$tool" -o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=/nonexistent" \
        -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::State::status=$apt_dir/status" \
        -o "Dir::Cache=$apt_dir/cache" -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root" "$@"
}
suite_apt apt-get update -qq
(cd "$root/velo/sdl2-src" && suite_apt apt-get source -qq libsdl2 >"$port/sdl2-source.log" 2>&1) ||
    { tail -5 "$port/sdl2-source.log"; echo "cannot fetch libsdl2's source from Debian $suite" >&2; exit 1; }
src=$(find "$root/velo/sdl2-src" -maxdepth 1 -type d -name 'libsdl2-*' | head -1)
[ -n "$src" ] || { echo "no libsdl2 source unpacked" >&2; exit 1; }
rm -rf "$apt_dir"

# Configures and builds the library alone (no test library, no install)
# for ARCH, in the root.
build() {   # arch
    local arch=$1 t b
    t=$(triplet "$arch") b="/velo/sdl2-build-$arch"
    rm -rf "$root$b"
    mkdir -p "$root$b"
    # Only what a handheld's game needs: the screen through KMSDRM with
    # GLES 2 (also the dummy one), ALSA (also the dummy), udev and evdev
    # for pads; no desktop OpenGL, so no renderer can be picked that a GLES
    # context cannot draw.
    in_root sh -c "cd $b &&
        PKG_CONFIG_LIBDIR=/usr/lib/$t/pkgconfig:/usr/share/pkgconfig \
        CFLAGS='-O2 -g0' /velo/sdl2-src/$(basename "$src")/configure --host=$t --disable-static --disable-rpath \
            --enable-video-kmsdrm --enable-video-opengles --enable-video-opengles2 --disable-video-opengles1 \
            --disable-video-opengl --disable-video-x11 --disable-video-wayland --disable-video-vulkan \
            --disable-video-rpi --disable-video-vivante --disable-video-directfb --disable-video-offscreen \
            --enable-alsa --disable-pulseaudio --disable-pipewire --disable-jack --disable-sndio \
            --disable-esd --disable-arts --disable-nas --disable-oss --disable-diskaudio \
            --disable-libsamplerate --enable-libudev --disable-dbus --disable-ime --disable-ibus \
            --disable-fcitx --disable-hidapi --disable-hidapi-libusb --disable-hidapi-joystick \
            --disable-sensor --disable-power --disable-locale &&
        make -j2 build/libSDL2.la" >"$root/velo/sdl2-$arch.log" 2>&1
}

pids=()
for arch in "${wanted[@]}"; do
    build "$arch" &
    pids+=($!)
done
for i in "${!wanted[@]}"; do
    arch=${wanted[$i]}
    wait "${pids[$i]}" || { tail -30 "$root/velo/sdl2-$arch.log"; echo "SDL 2 for $arch failed to build" >&2; exit 1; }
done
for arch in "${wanted[@]}"; do
    t=$(triplet "$arch") b="$root/velo/sdl2-build-$arch" out="$root/velo/sdl2-$arch"
    grep -q 'SDL_VIDEO_DRIVER_KMSDRM 1' "$b/include/SDL_config.h" ||
        { echo "SDL 2 for $arch was built without KMSDRM" >&2; exit 1; }
    rm -rf "$out"
    mkdir -p "$out"
    in_root "$t-strip" --strip-unneeded -o "/velo/sdl2-$arch/libSDL2-2.0.so.0" \
        "/velo/sdl2-build-$arch/build/.libs/libSDL2-2.0.so.0"
    cp "$src/debian/copyright" "$out/copyright"
    sed -n 's/^Version: //p' "$b/sdl2.pc" > "$out/version"
    rm -rf "$b"
    echo "$sdl_version" > "$out/.velo-sdl2"
done
rm -rf "$root/velo/sdl2-src"
