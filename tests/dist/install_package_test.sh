#!/bin/bash
# The package as a player gets it: builds the .deb as a distribution would
# (a Release build with Debian's hardening flags), checks it with lintian
# and the desktop's validators, installs it with dpkg, plays the installed
# game from another folder, replays a script through the installed
# velo-replay for the build tree's trace, then purges it and checks that
# nothing is left.
#   tests/dist/install_package_test.sh SOURCE_DIR WORK_DIR BUILD_TREE_VELO_REPLAY
# Exits 77 (skipped) when it may not install packages: not root, or a velo
# package is installed already, which it leaves alone.
set -euo pipefail
src=$1 work=$2 build_replay=$3
script=$src/tests/pinned/clear_level_1.txt
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

skip() { echo "install test skipped: $*"; exit 77; }
fail() { echo "install test FAILED: $*"; exit 1; }

[ "$(id -u)" -eq 0 ] || skip "installing a package needs root (CI runs the suite as root)"
if dpkg-query -W -f='${Status}' velo 2>/dev/null | grep -q "installed"; then
    skip "a velo package is installed on this machine already; this test does not replace it"
fi
for tool in cpack file dpkg-shlibdeps dpkg-buildflags lintian desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null || {
        [ -n "${CI:-}" ] && fail "$tool is missing (tools/packages-test.txt)"
        skip "$tool is missing: install tools/packages-test.txt"
    }
done

# Another install may hold dpkg's lock for a while; wait for it, as apt does.
dpkg_waiting() {
    local out
    for _ in $(seq 240); do
        if out=$(dpkg "$@" 2>&1); then
            echo "$out"
            return 0
        fi
        grep -q "lock" <<<"$out" || { echo "$out"; return 1; }
        sleep 5
    done
    echo "$out"
    return 1
}

echo "== building the package"
build=$work/build
flags() { dpkg-buildflags --get "$1"; }
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
cmake --build "$build" -j2 --target velo velo-packs velo-replay velo-dist-docs >/dev/null
rm -f "$build"/velo_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/velo_*.deb)
echo "$deb"
dpkg-deb --info "$deb"
depends=$(dpkg-deb --field "$deb" Depends)
for lib in libsdl1.2debian libsdl-mixer1.2 libc6; do
    grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

echo "== lintian"
# Lintian leaves its scratch databases behind in TMPDIR: keep them in ours.
mkdir -p "$work/lintian-tmp"
TMPDIR=$work/lintian-tmp lintian --fail-on error,warning --info "$deb" || fail "lintian reports errors or warnings"
rm -rf "$work/lintian-tmp"

installed=0
cleanup() { [ $installed -eq 1 ] && dpkg_waiting --purge velo >/dev/null || true; }
trap cleanup EXIT

echo "== dpkg -i"
dpkg_waiting -i "$deb" || fail "dpkg -i failed"
installed=1
files=$(dpkg-query -L velo)

echo "== validators"
metainfo=$(grep '^/usr/share/metainfo/.*\.metainfo\.xml$' <<<"$files")
# The game's menu entry and velo-packs' own.
entries=$(grep -c '^/usr/share/applications/.*\.desktop$' <<<"$files")
[ "$entries" -eq 2 ] || fail "$entries desktop entries, not 2"
for desktop in $(grep '^/usr/share/applications/.*\.desktop$' <<<"$files"); do
    desktop-file-validate "$desktop" || fail "desktop-file-validate: $desktop"
    echo "desktop-file-validate $desktop ($(grep '^Exec=' "$desktop")): no messages"
done
grep -qx 'Exec=velo-packs' /usr/share/applications/*.packs.desktop || fail "no menu entry starts velo-packs"
for path in /usr/games/velo-packs /usr/lib/games/velo/velo-packs /usr/share/man/man6/velo-packs.6.gz \
    /usr/share/games/velo/packs/velo.pack /usr/share/games/velo/packs/velo-proven.pack; do
    grep -qx "$path" <<<"$files" || fail "the package lacks $path"
done
echo "velo-packs installed: $(grep -E 'velo-packs|/packs/' <<<"$files" | tr '\n' ' ')"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate: $metainfo"
for size in 16 32 48 64 128 256; do
    grep -qx "/usr/share/icons/hicolor/${size}x$size/apps/velo.png" <<<"$files" ||
        fail "no ${size}x$size icon"
done

elsewhere=$(mktemp -d)
cd "$elsewhere"

echo "== the installed velo, started from $elsewhere"
status=0
timeout 3 /usr/games/velo 2>"$elsewhere/stderr" >/dev/null || status=$?
cat "$elsewhere/stderr"
[ $status -eq 124 ] || fail "velo ended by itself within 3 s, status $status"
if grep -E "velodat|cannot|start-up" "$elsewhere/stderr"; then
    fail "velo named a data file or a failed start on standard error"
fi
echo "velo ran until stopped; nothing about its data on standard error"
/usr/games/velo --help >/dev/null || fail "velo --help"
status=0
/usr/games/velo --bogus 2>/dev/null || status=$?
[ $status -eq 2 ] || fail "velo with an option: status $status, not 2"

echo "== the installed velo-packs, started from $elsewhere"
# The player's folder, with one pack of their own and one broken.
export HOME=$elsewhere/home
mkdir -p "$HOME/.local/share/velo/packs"
cp "$src/packs/velo.pack" "$HOME/.local/share/velo/packs/mine.pack"
printf 'velo-pack 1\n' >"$HOME/.local/share/velo/packs/broken.pack"
/usr/games/velo-packs --list >list.txt || fail "velo-packs --list"
cat list.txt
cat >expected.txt <<LIST
$HOME/.local/share/velo/packs/broken.pack:2:1: the file ends where 'title: ' (title) is due
$HOME/.local/share/velo/packs/mine.pack: velo, by The velo developers, 6 levels; Not played yet
/usr/share/games/velo/packs/velo-proven.pack: velo, by The velo developers, 6 levels; Not played yet
/usr/share/games/velo/packs/velo.pack: velo, by The velo developers, 6 levels; Not played yet
LIST
diff expected.txt list.txt || fail "velo-packs --list did not find the player's and the installed packs"
# A pack named from where the player is.
status=0
/usr/games/velo-packs home/.local/share/velo/packs/broken.pack 2>err.txt || status=$?
[ $status -eq 2 ] || fail "velo-packs on a bad pack: status $status, not 2"
grep -qx "velo-packs: $elsewhere/home/.local/share/velo/packs/broken.pack:2:1: the file ends where 'title: ' (title) is due" err.txt ||
    fail "velo-packs on a bad pack said: $(cat err.txt)"
status=0
timeout 3 /usr/games/velo-packs home/.local/share/velo/packs/mine.pack 2>err.txt >/dev/null || status=$?
cat err.txt
[ $status -eq 124 ] || fail "velo-packs on a pack ended by itself within 3 s, status $status"
[ ! -s err.txt ] || fail "velo-packs on a good pack wrote to standard error"
echo "velo-packs played a pack named from $elsewhere until stopped"
written=$(find "$HOME" -newer list.txt ! -type d)
[ -z "$written" ] || fail "velo-packs wrote $written"

echo "== the installed velo-replay against the build tree's"
/usr/games/velo-replay --data /usr/share/games/velo --trace installed.jsonl "$script"
(cd "$src" && "$build_replay" --trace "$elsewhere/built.jsonl" "$script")
cmp installed.jsonl built.jsonl || fail "the installed velo-replay's trace differs"
echo "identical traces: $(wc -l <installed.jsonl) records, $(sha256sum <installed.jsonl | cut -c1-16)"
cd /
rm -rf "$elsewhere"

echo "== dpkg -r, dpkg --purge"
dpkg_waiting -r velo || fail "dpkg -r failed"
# Removing leaves only configuration files, and velo has none; purge
# whatever dpkg still keeps.
if dpkg-query -W velo >/dev/null 2>&1; then
    dpkg_waiting --purge velo || fail "dpkg --purge failed"
fi
installed=0
if dpkg-query -W -f='${Status}' velo 2>/dev/null | grep -q "installed"; then
    fail "dpkg still lists velo"
fi
left=0
# Shared folders such as /usr/share/man stay; every file and the game's own
# folders must go.
while read -r path; do
    if [ -e "$path" ] && ! [ -d "$path" ]; then
        echo "left behind: $path"
        left=1
    fi
done <<<"$files"
for dir in /usr/lib/games/velo /usr/share/games/velo /usr/share/doc/velo; do
    [ -e "$dir" ] && { echo "left behind: $dir"; left=1; }
done
[ $left -eq 0 ] || fail "files were left after purging"
echo "purged: none of the package's $(wc -l <<<"$files") paths is left"
