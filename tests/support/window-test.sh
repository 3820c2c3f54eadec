# The opening every window test shares, sourced first: the display's
# helpers, a scratch folder, the display started, and all of it (with the
# other window, if one was started) gone at exit. Sets root and scratch.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$root/tests/support/x-session.sh"
need_x_tools
scratch=$(mktemp -d)
trap 'kill "${other_pid:-}" 2>/dev/null; stop_x_session; rm -rf "$scratch"' EXIT
start_x_session || exit 1

# A program named on the command line, from wherever the test goes.
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
