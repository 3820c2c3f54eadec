#!/bin/bash
# The port seen as a handheld shows it, from a fresh clone (as root): makes
# the port folder and its native velo-replay (the port preset's build) when
# they are missing, the emulated handheld (tools/port/machine/make.sh),
# then runs tests/port/machine/run.py. Its screens go to
# build-port/machine-shots/.
#   tests/port/machine/check.sh [run.py's --every or boots]
# ./test.sh --all runs it after the port's workflow, reusing its build.
set -euo pipefail
top="$(cd "$(dirname "$0")/../../.." && pwd)"
cd "$top"
folder=build-port/cmake/folder replay=build-port/cmake/native/velo-replay
began=$(date +%s)
if [ ! -x "$folder/velo/aarch64/velo" ] || [ ! -x "$replay" ]; then
    cmake --preset port >/dev/null
    cmake --build --preset port
fi
bash tools/port/machine/make.sh
echo "The emulated handheld made in $(( $(date +%s) - began )) s"
python3 tests/port/machine/run.py "$folder" "$replay" build-port/machine-shots "$@"
