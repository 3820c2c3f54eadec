# The one way a shell test fails: each failed check says "FAIL: what" on
# its own line and is counted, and the test goes on to its other checks;
# fail_now when nothing after it can run. A test ends on checks_passed.
# Sourced (x-session.sh sources it for the window and port tests).

failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

fail_now() { fail "$@"; exit 1; }

check() {   # description command...
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else fail "$what"; fi
}

# The test's status: 1 when any check failed.
checks_passed() {
    [ "$failures" -eq 0 ] && return 0
    echo "$failures check(s) failed"
    return 1
}
