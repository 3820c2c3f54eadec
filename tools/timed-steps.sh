# Times the steps of a long script, for a table at its end. Sourced by
# test.sh and tools/test-cross.sh.
step_times=()

# Returns the command's status: called as `timed ... || status=1`, the
# command runs without `set -e`, and a failure must still be seen.
timed() {   # label command...
    local label="$1" start=$SECONDS status=0
    shift
    "$@" || status=$?
    step_times+=("$(printf '%-34s %5ds' "$label" $((SECONDS - start)))")
    return "$status"
}

print_step_times() {
    printf '%s\n' "${step_times[@]}"
}
