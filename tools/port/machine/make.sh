#!/bin/bash
# Makes, under build-port/machine/, a whole 64-bit ARM handheld to boot in
# qemu-system-aarch64 (no X server anywhere), from Debian 11's archive only:
#
#   vmlinuz         Debian 11's arm64 kernel
#   initrd.gz       busybox and the modules that mount the root over 9p
#   root/           what a handheld's firmware brings, unpacked from
#                   Debian 11's packages without their scripts: glibc 2.31
#                   for arm64 and armhf, SDL 2 (2.0.14) with its KMSDRM
#                   driver, Mesa's GBM and EGL in software, ALSA (and
#                   amixer, to set the volume as a firmware does), udev,
#                   bash and busybox; no libGL.so.1 (handhelds' drivers are
#                   GLES only) and, booted, no X server
#   sdl-current/    a current SDL 2 to stand for a newer firmware's: the
#                   one the port folder brings, built from source in the
#                   Debian 11 root (tools/port/sdl2.sh): KMSDRM, ALSA and
#                   udev, nothing of X or Wayland, so it needs glibc 2.31
#
# Nothing is installed on this system but tools/packages-machine.txt; the
# Debian 11 root of tools/port/prepare.sh is where packages are fetched.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
top="$(cd "$here/../../.." && pwd)"
bash "$top/tools/install-packages.sh" packages-port.txt packages-machine.txt
bash "$top/tools/port/prepare.sh"

port="$top/build-port"
root="$port/root"
out="$port/machine"
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C "$@"; }

# Every package PKG:ARCH... needs, with them, as names with their :ARCH;
# only libraries are followed beyond the packages named.
with_needs() {
    in_root apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts \
        --no-breaks --no-replaces --no-enhances "$@" |
        grep -v '^[ <]' | grep -E ':(arm64|armhf)$' | grep -E "^(lib|zlib1g:)" | sort -u
}

# Unpacks PKG:ARCH... into DIR.
unpack() {   # dir pkg...
    local dir=$1 debs="$root/velo/machine-debs"
    shift
    rm -rf "$debs"
    mkdir -p "$debs"
    in_root sh -c "cd /velo/machine-debs && apt-get download -qq $*" 2>&1 |
        grep -v 'unsandboxed as root' || true
    for deb in "$debs"/*.deb; do dpkg-deb -x "$deb" "$dir"; done
    (cd "$debs" && ls) > "$dir/.packages-$(date +%s%N)"
    rm -rf "$debs"
}

machine_version="3 bullseye-5.10 9p mesa-swrast alsa alsa-utils udev bash busybox few-modules"
# The kernel modules the machine loads: its root over 9p (the initramfs's),
# then its screen, sound card and pads (guest-init.sh's).
machine_modules=(virtio_pci 9pnet_virtio 9p virtio-gpu snd-hda-intel snd-hda-codec-generic evdev uinput)
if [ "$(cat "$out/.velo-machine" 2>/dev/null)" != "$machine_version" ]; then
    echo "Making the emulated handheld in $out"
    rm -rf "$out/root" "$out/initrd" "$out/vmlinuz" "$out/initrd.gz"
    mkdir -p "$out/root"
    in_root apt-get update -qq
    # The kernel the metapackage names, unsigned: the same build.
    kernel=$(in_root apt-cache depends linux-image-arm64:arm64 | sed -n 's/.*Depends: \(linux-image-[0-9].*-arm64\)\(:arm64\)\?$/\1/p' | head -1)
    [ -n "$kernel" ] || { echo "cannot find Debian 11's arm64 kernel" >&2; exit 1; }
    version=${kernel#linux-image-}
    # Of its modules, only those the machine loads and what they need.
    whole="$port/machine-kernel"
    rm -rf "$whole"
    unpack "$whole" "$kernel-unsigned:arm64"
    cp "$whole/boot/vmlinuz-$version" "$out/vmlinuz"
    depmod -b "$whole" "$version"
    for m in "${machine_modules[@]}"; do modprobe -d "$whole" -S "$version" --show-depends "$m"; done |
        awk '$1 == "insmod" { print $2 }' | sort -u | while read -r ko; do
            mkdir -p "$out/root/$(dirname "${ko#"$whole"/}")"
            cp "$ko" "$out/root/${ko#"$whole"/}"
        done
    cp "$whole/lib/modules/$version/"modules.{order,builtin,builtin.modinfo} \
        "$out/root/lib/modules/$version/"
    rm -rf "$whole"

    # A handheld's userland. Its SDL 2 loads libudev, EGL, GLES and GBM by
    # itself; libgl1 and the GLX libraries are left out.
    firmware=(libsdl2-2.0-0 libudev1 libegl1 libgles2 libglvnd0 libegl-mesa0 libgbm1
        libgl1-mesa-dri libglapi-mesa libasound2 libdrm2)
    wanted=()
    for arch in arm64 armhf; do wanted+=("${firmware[@]/%/:$arch}"); done
    libs=$(with_needs "${wanted[@]}" udev:arm64 bash:arm64 alsa-utils:arm64 | grep -Ev '^(libgl1|libglx[^:]*):')
    unpack "$out/root" $libs libasound2-data udev:arm64 bash:arm64 alsa-utils:arm64 busybox-static:arm64

    # busybox stands in for everything else a system has.
    for applet in $(qemu-aarch64-static "$out/root/bin/busybox" --list-full); do
        [ -e "$out/root/$applet" ] || [ -L "$out/root/$applet" ] ||
            { mkdir -p "$out/root/$(dirname "$applet")" && ln -s /bin/busybox "$out/root/$applet"; }
    done
    ln -sf bash "$out/root/bin/sh.bash"
    mkdir -p "$out/root/"{proc,sys,dev,run,tmp,roms,var/tmp,root}
    echo "handheld" > "$out/root/etc/hostname"
    printf 'root:x:0:0:root:/root:/bin/sh\n' > "$out/root/etc/passwd"
    printf 'root:x:0:\ninput:x:101:\nvideo:x:44:\naudio:x:29:\nrender:x:105:\nkvm:x:106:\n' > "$out/root/etc/group"
    depmod -b "$out/root" "$version"
    echo "$version" > "$out/root/etc/kernel-version"

    # The initramfs: busybox, the modules that reach the root, and /init.
    initrd="$out/initrd"
    mkdir -p "$initrd/bin" "$initrd/modules"
    cp "$out/root/bin/busybox" "$initrd/bin/busybox"
    : > "$initrd/modules/order"
    for m in virtio_pci 9pnet_virtio 9p; do modprobe -d "$out/root" -S "$version" --show-depends "$m"; done |
        awk '$1 == "insmod" { print $2 }' | while read -r ko; do
            name=$(basename "$ko")
            [ -f "$initrd/modules/$name" ] && continue
            cp "$ko" "$initrd/modules/$name"
            echo "/modules/$name" >> "$initrd/modules/order"
        done
    cp "$here/initramfs-init.sh" "$initrd/init"
    chmod 755 "$initrd/init"
    (cd "$initrd" && find . | cpio -o -H newc --quiet | gzip -1) > "$out/initrd.gz"
    rm -rf "$initrd"
    echo "$machine_version" > "$out/.velo-machine"
fi
# The guest's own start, kept current without making the root again.
install -m 755 "$here/guest-init.sh" "$out/root/sbin/velo-init"

# A current SDL 2 to stand for a newer firmware's own: the one the port
# folder brings (tools/port/sdl2.sh, built by prepare.sh above).
rm -rf "$out/sdl-current"
for arch in arm64 armhf; do
    mkdir -p "$out/sdl-current/$arch"
    cp "$root/velo/sdl2-$arch/libSDL2-2.0.so.0" "$root/velo/sdl2-$arch/copyright" "$out/sdl-current/$arch/"
done
cp "$root/velo/sdl2-arm64/version" "$out/sdl-current/version"

# The test's pad: a uinput device with a handheld's built-in buttons.
mkdir -p "$out/tools"
if [ ! "$out/tools/uinput-pad" -nt "$top/tests/port/machine/uinput-pad.c" ]; then
    cp "$top/tests/port/machine/uinput-pad.c" "$root/velo/uinput-pad.c"
    in_root aarch64-linux-gnu-gcc -O2 -Wall -Werror -o /velo/uinput-pad /velo/uinput-pad.c
    mv "$root/velo/uinput-pad" "$out/tools/uinput-pad"
    rm -f "$root/velo/uinput-pad.c"
fi
echo "The emulated handheld is in $out (kernel $(cat "$out/root/etc/kernel-version"), current SDL $(cat "$out/sdl-current/version"))"
