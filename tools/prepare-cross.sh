#!/bin/bash
# Prepares a cross build for ARCH (armhf or arm64): installs the cross
# compiler and qemu, then unpacks that architecture's libraries and headers
# into build-cross/sysroot-ARCH. Nothing of the other architecture is
# installed on the system: its -dev packages would replace the native ones
# and silently break the native build. The same folder is qemu's library
# prefix, so the loader, the C library and SDL all come from one release.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
arch="${1:-}"
case "$arch" in
    armhf|arm64) ;;
    *) echo "usage: $0 armhf|arm64" >&2; exit 2 ;;
esac
bash "$here/install-packages.sh" "packages-cross-$arch.txt"

cross="$(cd "$here/.." && pwd)/build-cross"
sysroot="$cross/sysroot-$arch"
apt_dir="$cross/apt-$arch"
debs="$cross/debs-$arch"

# Headers and link files; their own dependencies are not followed, since
# those would bring the other architecture's C library headers along.
dev_packages=(libsdl1.2-compat-dev libsdl-mixer1.2-dev libgtest-dev nlohmann-json3-dev)
# What the programs load at run time, followed to every library it needs
# (not to programs, data or the alternatives among sound fonts). The
# original SDL 1.2 is one of the alternatives the mixer accepts; it would
# take the place of the compatibility layer that the native build uses.
run_packages=(libc6 libstdc++6 libgcc-s1 libsdl1.2-compat libsdl1.2-compat-shim libsdl-mixer1.2 libsdl2-2.0-0)

# apt with a state of its own: the system's package lists and its set of
# architectures stay as they are.
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$debs"
touch "$apt_dir/status"
apt_options=(
    -o "APT::Architecture=$arch" -o "APT::Architectures::=$arch"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::State::status=$apt_dir/status"
    -o "Dir::Cache=$apt_dir/cache" -o "Debug::NoLocking=1"
    -o "APT::Sandbox::User=root"
)
apt-get "${apt_options[@]}" update -qq

closure="$(apt-cache "${apt_options[@]}" depends --recurse --no-recommends --no-suggests \
    --no-conflicts --no-breaks --no-replaces --no-enhances "${run_packages[@]}" |
    grep -v '^[ <]' | sed 's/:.*//' | grep -E '^(lib|zlib1g$)' | grep -vx libsdl1.2debian | sort -u)"
wanted=$( (printf '%s\n' "${dev_packages[@]}"; printf '%s\n' "$closure") | sort -u)

versions="$(apt-cache "${apt_options[@]}" show --no-all-versions $wanted |
    awk '/^Package:/ {p=$2} /^Version:/ {print p, $2}' | sort -u)"
if [ -f "$sysroot/.packages" ] && [ "$(cat "$sysroot/.packages")" = "$versions" ]; then
    echo "$sysroot is up to date"
    exit 0
fi

echo "Unpacking $(echo "$wanted" | wc -l) $arch packages into $sysroot"
rm -rf "$sysroot" "$debs"
mkdir -p "$sysroot" "$debs"
(cd "$debs" && apt-get "${apt_options[@]}" download -qq $wanted)
for deb in "$debs"/*.deb; do
    dpkg-deb -x "$deb" "$sysroot"
done
rm -rf "$debs"
sdl="$(readlink -f "$sysroot/usr/lib/"*-linux-gnu*/libSDL-1.2.so.0)"
case "$sdl" in
    */sdl12-compat/*) ;;
    *) echo "SDL 1.2 in $sysroot is not the compatibility layer: $sdl" >&2; exit 1 ;;
esac
echo "$versions" > "$sysroot/.packages"
