#!/bin/bash
# Builds the fuzz targets (the `fuzz` preset: clang and libFuzzer) and runs
# them, one at a time, each for FUZZ_SECONDS (default 600). New inputs go to
# build-fuzz/found/<target>/; fuzz/corpus/<target>/ is only read.
#   fuzz/run.sh [script|text|pack|progress|record]...   (default: all five)
# To fold findings into the committed corpus, keeping it to tens of files
# (edges only, not hit counts):
#   build-fuzz/fuzz_<target> -merge=1 -use_counters=0 fuzz/corpus/<target> build-fuzz/found/<target>
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-packages.sh packages-build.txt packages-fuzz.txt
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j2
seconds="${FUZZ_SECONDS:-600}"
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(script text pack progress record)
for t in "${targets[@]}"; do
    mkdir -p "build-fuzz/found/$t" "build-fuzz/crashes/$t"
    dict=()
    [ -f "fuzz/$t.dict" ] && dict=(-dict="fuzz/$t.dict")
    echo "== fuzz_$t for ${seconds}s"
    "build-fuzz/fuzz_$t" "${dict[@]}" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="build-fuzz/crashes/$t/" "build-fuzz/found/$t" "fuzz/corpus/$t"
done
