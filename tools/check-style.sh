#!/bin/bash
# Checks that the C++ and the JavaScript read as docs/style.md says: the C++
# against .clang-format (Debian's clang-format), the JavaScript against
# eslint.config.mjs (ESLint, installed in tools/style/ from its lock file).
#   tools/check-style.sh         check; lists what differs, fails if any
#   tools/check-style.sh --fix   rewrite the files as the tools would
set -uo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
    "") fix=0 ;;
    --fix) fix=1 ;;
    *) echo "usage: $0 [--fix]" >&2; exit 2 ;;
esac
bash tools/install-packages.sh packages-style.txt || exit 1
(cd tools/style && npm ci --no-audit --no-fund --loglevel=error) || exit 1

# The files git knows, and new ones not ignored: never a build's.
mapfile -t cpp < <(git ls-files -co --exclude-standard -- '*.cpp' '*.h' '*.cc' '*.c')
status=0
if [ "$fix" = 1 ]; then
    clang-format -i "${cpp[@]}" || status=1
    tools/style/node_modules/.bin/eslint --fix . || status=1
    exit "$status"
fi
differing=0
for f in "${cpp[@]}"; do
    clang-format --dry-run --Werror "$f" 2>/dev/null ||
        { echo "$f: not as .clang-format writes it (clang-format --dry-run $f)"; differing=$((differing + 1)); }
done
[ "$differing" -eq 0 ] || { echo "C++: $differing of ${#cpp[@]} files differ; tools/check-style.sh --fix rewrites them"; status=1; }
tools/style/node_modules/.bin/eslint . || status=1
[ "$status" -eq 0 ] && echo "style: ${#cpp[@]} C++ files and the JavaScript as the configurations write them"
exit "$status"
