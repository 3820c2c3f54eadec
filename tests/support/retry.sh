# Waiting for a condition with a deadline, and trying a timing-bound check
# again on a busy machine. Sourced through x-session.sh.

# Every wait for a condition gives up after this long: far more than an idle
# machine needs (the intro takes 7 s), so that a fault runs it out, never a
# busy machine.
WAIT_MS=60000

now_ms() { date +%s%3N; }

# Runs COMMAND every tenth of a second until it succeeds; fails when it has
# not within MS.
wait_until() {   # ms command...
    local end=$(( $(now_ms) + $1 ))
    shift
    until "$@"; do
        [ "$(now_ms)" -lt "$end" ] || return 1
        sleep 0.1
    done
}

# A check that needs the game to be quick at one moment (the intro's still
# picture, the jingle) starts it again when a busy machine was too slow: at
# least MIN games, and more until RETRY_MS have passed since the first. A
# count alone gives up while the machine is slow for a minute; time alone
# allows only a try or two when each game crawls.
RETRY_MS=180000
another_try() {   # min tries-so-far start_ms
    [ "$2" -lt "$1" ] || [ $(( $(now_ms) - $3 )) -lt "$RETRY_MS" ]
}

# Waits up to SECONDS for PID to end, killing it if it has not, and leaves
# its exit status in `status`. It polls: a watchdog subshell killed just
# after it forked would run the test's EXIT trap, and end the X session.
wait_for_exit() {   # pid seconds
    local deadline=$(( $(now_ms) + $2 * 1000 ))
    while kill -0 "$1" 2>/dev/null && [ "$(now_ms)" -lt "$deadline" ]; do sleep 0.01; done
    kill -9 "$1" 2>/dev/null
    status=0
    wait "$1" || status=$?
}
