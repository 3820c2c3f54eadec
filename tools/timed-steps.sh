# The steps of a long test script: each one's time for a table at the end,
# its output kept in a log, and, when any failed, what failed printed last
# so that nobody has to look for it. Sourced by test.sh and
# tools/test-cross.sh.
step_times=()
failed_steps=()
step_log_dir=${step_log_dir:-build-logs}
rm -rf "$step_log_dir"
mkdir -p "$step_log_dir"

# Runs one step with its output shown and kept. Returns the step's status:
# called as `timed ... || status=1`, the command runs without `set -e`, and
# a failure must still be seen. A step may write what explains its failure
# to "$step_details" (a failing test's own output, say); without that, the
# end of its log explains it.
timed() {   # label command...
    local label="$1" start=$SECONDS status=0 n=$(( ${#step_times[@]} + 1 ))
    shift
    step_log="$step_log_dir/$(printf '%02d' "$n")-${label//[^A-Za-z0-9]/-}.log"
    step_details="$step_log.details"
    : >"$step_details"
    # The step's own function runs in this shell, so that it can see
    # step_details; only its output goes through tee, by a pipe of its own
    # whose reader is waited for by its number (a process substitution does
    # not always set $!, and a bare wait would wait for a step beside).
    local pipe tee_pid
    pipe=$(mktemp -u "${TMPDIR:-/tmp}/velo-step-XXXXXX")
    mkfifo "$pipe" || return
    tee "$step_log" < "$pipe" &
    tee_pid=$!
    "$@" > "$pipe" 2>&1 || status=$?
    wait "$tee_pid" 2>/dev/null || true
    rm -f "$pipe"
    local result=ok
    [ "$status" -eq 0 ] || { result="FAILED ($status)"; failed_steps+=("$label|$step_log"); }
    step_times+=("$(printf '%-34s %5ds  %s' "$label" $((SECONDS - start)) "$result")")
    return "$status"
}

# A step run beside the ones that follow, for one that mostly waits on an
# emulated machine: started now, its output kept in its log and shown when
# it is joined. One at a time.
beside() {   # label command...
    beside_label=$1 beside_start=$SECONDS
    shift
    beside_log="$step_log_dir/beside-${beside_label//[^A-Za-z0-9]/-}.log"
    : >"$beside_log.details"
    # Its own end is noted, not the join's: the join may come much later.
    (
        status=0
        "$@" || status=$?
        echo "$SECONDS" >"$beside_log.ended"
        exit "$status"
    ) >"$beside_log" 2>&1 </dev/null &
    beside_pid=$!
}

# Waits for the step begun by beside and takes its time and status as a
# step's; its time runs from its start to its own end, alongside the
# others.
join_beside() {
    local status=0 result=ok ended
    wait "$beside_pid" || status=$?
    cat "$beside_log"
    ended=$(cat "$beside_log.ended" 2>/dev/null || echo "$SECONDS")
    [ "$status" -eq 0 ] || { result="FAILED ($status)"; failed_steps+=("$beside_label|$beside_log"); }
    step_times+=("$(printf '%-34s %5ds  %s' "$beside_label" $((ended - beside_start)) "$result (beside the others, ended $((SECONDS - ended)) s before the join)")")
    return "$status"
}

# A step that cannot run because one it needs failed.
skipped() {   # label reason
    step_times+=("$(printf '%-34s %6s  skipped: %s' "$1" - "$2")")
}

# Writes the output of each test that failed in the last ctest run of a
# build, from ctest's own log, to "$step_details".
note_failed_tests() {   # build_dir
    local dir=$1/Testing/Temporary
    [ -f "$dir/LastTestsFailed.log" ] || return 0
    cut -d: -f2- "$dir/LastTestsFailed.log" | while read -r name; do
        {
            echo "---- test $name (log: $dir/LastTest.log)"
            awk -v name="$name" '
                /^[0-9]+\/[0-9]+ Testing: / { on = (substr($0, index($0, ": ") + 2) == name) }
                on' "$dir/LastTest.log" | tail -n 200
        } >>"$step_details"
    done
}

print_step_times() {
    printf '%s\n' "${step_times[@]}"
}

# Last of all, so it is what a reader sees: each failed step, with the
# failing tests' output or the end of its log.
print_failures() {
    local entry label log
    [ ${#failed_steps[@]} -eq 0 ] && return 0
    for entry in "${failed_steps[@]}"; do
        label=${entry%%|*}
        log=${entry#*|}
        echo
        echo "======== FAILED: $label (whole output: $log)"
        if [ -s "$log.details" ]; then
            cat "$log.details"
        else
            tail -n 60 "$log"
        fi
    done
    echo
    local names=()
    for entry in "${failed_steps[@]}"; do names+=("${entry%%|*}"); done
    echo "Failed steps: $(IFS=,; echo "${names[*]}" | sed 's/,/, /g')"
    return 1
}
