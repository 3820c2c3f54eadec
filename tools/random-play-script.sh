#!/bin/bash
# Prints a random play script for SEED of about POLLS polls, from the long
# play's gestures (tests/programs/random_play_gestures.txt), with a generator of its
# own so that any awk writes the same script for a seed. Odd seeds first
# play the level-1 clearing replay, so their random play goes on in level 2.
#   tools/random-play-script.sh SEED POLLS
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
[ $# -eq 2 ] || { echo "usage: $0 SEED POLLS" >&2; exit 2; }
awk -v seed="$1" -v polls="$2" -v cleared="$root/tests/pinned/clear_level_1.txt" '
function below(n) { state = (state * 48271) % 2147483647; return state % n }
/^#/ || NF == 0 { next }
{
    ++gestures; weight[gestures] = $1; len[gestures] = $2
    sub(/^[^ ]+ +[^ ]+ +/, ""); choices[gestures] = $0
}
END {
    state = seed * 7919 + 1
    for (g = 1; g <= gestures; ++g) total += weight[g]
    print "# random play, seed " seed
    if (seed % 2)
        while ((getline line < cleared) > 0) print line
    print 1 + below(5) " -"
    print "START"
    for (used = 0; used < polls; used += n) {
        pick = below(total)
        for (g = 1; pick >= weight[g]; ++g) pick -= weight[g]
        k = split(choices[g], c, "|")
        n = 1 + below(len[g])
        print n " " c[1 + below(k)]
    }
}' "$root/tests/programs/random_play_gestures.txt"
