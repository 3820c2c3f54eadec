#!/bin/bash
# Plays the same scripts with the native velo-replay and with the one built
# for ARCH (armhf or arm64, under qemu) and checks that the traces and the
# screenshots are byte for byte the same. The scripts: the end-to-end
# replays, the benchmark's, a few long random ones, and the proof of a
# level made in the editor page, on its pack. Prints a table;
# exits 1 if anything differs.
#   tools/check-sameness.sh ARCH [NATIVE_BUILD_DIR] [CROSS_BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
arch="${1:-}"
case "$arch" in
    armhf) qemu=qemu-arm-static ;;
    arm64) qemu=qemu-aarch64-static ;;
    *) echo "usage: $0 armhf|arm64 [NATIVE_BUILD_DIR] [CROSS_BUILD_DIR]" >&2; exit 2 ;;
esac
native="${2:-$root/build-test}/velo-replay"
cross="${3:-$root/build-cross/$arch}/velo-replay"
sysroot="$root/build-cross/sysroot-$arch"
for program in "$native" "$cross"; do
    [ -x "$program" ] || { echo "$program is not built" >&2; exit 1; }
done
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

work="$root/build-cross/sameness-$arch"
rm -rf "$work"
mkdir -p "$work/scripts" "$work/native" "$work/$arch"

cp "$root"/tests/pinned/*.txt "$root"/bench/*.txt "$work/scripts/"
for seed in 1 2 3; do
    "$native" --data "$root" --random-script "$seed" 6000 > "$work/scripts/random_$seed.txt"
done
# A script with a pack of its name beside it plays on that pack; the
# page-made pack's one level ends with its proof.
page_pack="$root/tests/web/fixtures/made-in-the-page.pack"
cp "$page_pack" "$work/scripts/made_in_the_page.pack"
sed '1,/^proof: /d' "$page_pack" > "$work/scripts/made_in_the_page.txt"

# Runs one velo-replay on a script; its trace and shots go to the folder.
play() {
    local out="$3/$(basename "$2" .txt)" pack=()
    [ -f "${2%.txt}.pack" ] && pack=(--pack "${2%.txt}.pack")
    "${@:4}" "$1" --data "$root" "${pack[@]}" --trace "$out.jsonl" --shot 1:"$out.1.bmp" \
        --shot end:"$out.end.bmp" "$2" 2> "$out.stderr"
}

printf '%-22s %7s %8s  %-16s  %-8s %s\n' script frames records "native trace" "$arch" shots
status=0
for script in "$work"/scripts/*.txt; do
    name="$(basename "$script" .txt)"
    play "$native" "$script" "$work/native" || { echo "$name: native run failed" >&2; status=1; continue; }
    play "$cross" "$script" "$work/$arch" "$qemu" -L "$sysroot" || true
    if cmp -s "$work/native/$name.jsonl" "$work/$arch/$name.jsonl"; then trace=same; else trace=DIFFERS; status=1; fi
    shots=same
    for shot in 1 end; do
        cmp -s "$work/native/$name.$shot.bmp" "$work/$arch/$name.$shot.bmp" || { shots=DIFFER; status=1; }
    done
    printf '%-22s %7s %8s  %-16s  %-8s %s\n' "$name" \
        "$(grep -c '"ev":"frame"' "$work/native/$name.jsonl")" "$(wc -l < "$work/native/$name.jsonl")" \
        "$(sha256sum "$work/native/$name.jsonl" | cut -c1-16)" "$trace" "$shots"
done
exit $status
