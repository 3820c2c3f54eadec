#!/bin/sh
# Regenerates velodat/, the desktop's and the web app's icons and the contact sheet into a
# scratch directory and compares them with the committed files. Exits 77 (skipped) when the asset
# tools are not installed, except under CI, where that is a failure.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

for tool in abc2midi fluidsynth sox oggenc g++ pkg-config; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "asset tools missing ($tool): install tools/packages-assets.txt"
        [ -n "${CI:-}" ] && exit 1
        exit 77
    fi
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM
mkdir -p "$tmp/icons" "$tmp/web-icons"
"$here/make-assets.sh" "$tmp/velodat" --contact "$tmp/contact-sheet.png" --icons "$tmp/icons" \
    --web-icons "$tmp/web-icons"

status=0
for f in "$tmp"/velodat/*; do
    name=$(basename "$f")
    if ! cmp -s "$f" "$root/velodat/$name"; then
        echo "velodat/$name differs from what the sources give"
        status=1
    fi
done
for f in "$root"/velodat/*; do
    name=$(basename "$f")
    [ -f "$tmp/velodat/$name" ] || { echo "velodat/$name is not made by the generator"; status=1; }
done
for f in "$tmp"/icons/*; do
    name=$(basename "$f")
    if ! cmp -s "$f" "$root/dist/icons/$name"; then
        echo "dist/icons/$name differs from what the sources give"
        status=1
    fi
done
for f in "$root"/dist/icons/*; do
    name=$(basename "$f")
    [ -f "$tmp/icons/$name" ] || { echo "dist/icons/$name is not made by the generator"; status=1; }
done
for f in "$tmp"/web-icons/*; do
    name=$(basename "$f")
    if ! cmp -s "$f" "$root/web/icons/$name"; then
        echo "web/icons/$name differs from what the sources give"
        status=1
    fi
done
for f in "$root"/web/icons/*; do
    name=$(basename "$f")
    [ -f "$tmp/web-icons/$name" ] || { echo "web/icons/$name is not made by the generator"; status=1; }
done
if ! cmp -s "$tmp/contact-sheet.png" "$root/docs/contact-sheet.png"; then
    echo "docs/contact-sheet.png differs from what the sources give"
    status=1
fi
[ $status -eq 0 ] && echo "velodat/, the icons, the web icons and the contact sheet match their sources"
exit $status
