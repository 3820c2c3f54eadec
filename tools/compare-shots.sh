#!/bin/bash
# Plays the same scripts with two velo-replay builds and compares their
# screen pictures byte for byte: at frames spread evenly over each game, at
# up to CLOSE_SHOTS frames in which the guards stepped while two stood close
# (where they are nudged apart and drawn at once), and at the end. The scripts: the
# pinned replays and random whole games from the long play's gestures. Prints
# how many pictures it compared and which differ; exits 1 if any differ.
#   tools/compare-shots.sh OLD_REPLAY NEW_REPLAY [SEED...]
# SHOTS (spread frames a script, default 48), CLOSE_SHOTS (close-guard frames
# a script, default 32), POLLS (a random script's length, default 6000) and
# WORK (the folder kept for a look, default a fresh one) change the run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
[ $# -ge 2 ] || { echo "usage: $0 OLD_REPLAY NEW_REPLAY [SEED...]" >&2; exit 2; }
old="$1"
new="$2"
shift 2
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=(1 2 3 4 5 6)
for program in "$old" "$new"; do
    [ -x "$program" ] || { echo "$program is not a program" >&2; exit 2; }
done
shots="${SHOTS:-48}"
close_shots="${CLOSE_SHOTS:-32}"
polls="${POLLS:-6000}"
work="${WORK:-$(mktemp -d /tmp/compare-shots.XXXXXX)}"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

rm -rf "$work/scripts" "$work/old" "$work/new"
mkdir -p "$work/scripts" "$work/old" "$work/new"
cp "$root"/tests/pinned/*.txt "$work/scripts/"
for seed in "${seeds[@]}"; do
    "$new" --data "$root" --random-script "$seed" "$polls" > "$work/scripts/random_$seed.txt"
done

# The frames to shoot from the old build's trace, one a line with its kind:
# SHOTS spread from the first to the last, then the close-guard frames.
pick_frames() {
    awk -v shots="$shots" -v close_shots="$close_shots" '
    function near(a, b) { return (a > b ? a - b : b - a) <= 1 }
    /"ev":"frame"/ {
        match($0, /"n":[0-9]+/); n = substr($0, RSTART + 4, RLENGTH - 4)
        match($0, /"guard_tick":[0-9]+/); tick = substr($0, RSTART + 13, RLENGTH - 13)
        g = $0; sub(/.*"guards":/, "", g)
        k = 0
        while (match(g, /"col":[0-9]+,"row":[0-9]+/)) {
            split(substr(g, RSTART, RLENGTH), p, /[:,]/)
            ++k; col[k] = p[2]; row[k] = p[4]
            g = substr(g, RSTART + RLENGTH)
        }
        last = n
        if (tick == 0 && count < close_shots)
            for (i = 1; i < k; ++i)
                for (j = i + 1; j <= k; ++j)
                    if (near(col[i], col[j]) && near(row[i], row[j]) && !(n in closeby)) {
                        closeby[n] = 1; ++count
                    }
    }
    END {
        if (last == "") exit
        for (i = 0; i < shots; ++i) {
            f = 1 + int(i * (last - 1) / (shots > 1 ? shots - 1 : 1))
            if (!(f in seen)) { seen[f] = 1; print f, "spread" }
        }
        for (f in closeby) if (!(f in seen)) { seen[f] = 1; print f, "close" }
    }' "$1"
}

# Runs one build on a script with a shot at every picked frame and the end.
play() {
    local program="$1" script="$2" out="$3" name args=()
    name="$(basename "$script" .txt)"
    while read -r f _; do
        args+=(--shot "$f:$out/$name.$f.bmp")
    done < "$work/$name.frames"
    "$program" --data "$root" --trace "$out/$name.jsonl" "${args[@]}" \
        --shot end:"$out/$name.end.bmp" "$script" 2> "$out/$name.stderr"
}

compared=0
differ=()
status=0
printf '%-28s %7s %6s %6s  %s\n' script frames shots close result
for script in "$work"/scripts/*.txt; do
    name="$(basename "$script" .txt)"
    "$old" --data "$root" --trace "$work/$name.probe.jsonl" "$script" 2> /dev/null ||
        { echo "$name: the old build failed on it" >&2; status=1; continue; }
    pick_frames "$work/$name.probe.jsonl" > "$work/$name.frames"
    play "$old" "$script" "$work/old" || { echo "$name: old run failed" >&2; status=1; continue; }
    play "$new" "$script" "$work/new" || { echo "$name: new run failed" >&2; status=1; continue; }
    result=same
    count=0
    for picture in "$work/old/$name".*.bmp; do
        ((++count))
        if ! cmp -s "$picture" "$work/new/$(basename "$picture")"; then
            differ+=("$(basename "$picture")")
            result=DIFFERS
        fi
    done
    cmp -s "$work/old/$name.jsonl" "$work/new/$name.jsonl" || { differ+=("$name.jsonl"); result=DIFFERS; }
    compared=$((compared + count))
    printf '%-28s %7s %6s %6s  %s\n' "$name" \
        "$(grep -c '"ev":"frame"' "$work/old/$name.jsonl" || true)" "$count" \
        "$(grep -c close "$work/$name.frames" || true)" \
        "$result"
done
echo "compared $compared pictures (and every trace) over $(ls "$work"/scripts | wc -l) scripts in $work"
if [ ${#differ[@]} -gt 0 ]; then
    echo "${#differ[@]} differ:"
    printf '  %s\n' "${differ[@]}"
    exit 1
fi
[ $status -eq 0 ] && echo "none differ"
exit $status
