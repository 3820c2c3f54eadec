# A full disk fails steps far from its cause, with messages of every kind:
# say beforehand when there is too little room, and, when a run fails,
# how little was left while it ran. Sourced by test.sh.
disk_free_mib() {   # dir
    df -Pm "$1" 2>/dev/null | awk 'NR == 2 { print $4 }'
}

# The file systems of the build folders and of temporary files, once each.
disk_watch_places() {
    df -P "$PWD" "${TMPDIR:-/tmp}" 2>/dev/null | awk 'NR > 1 { print $6 }' | sort -u
}

disk_watch_start() {   # MiB the run needs
    local need=$1 place free
    disk_watch_file=$(mktemp "${TMPDIR:-/tmp}/velo-disk-XXXXXX")
    while read -r place; do
        free=$(disk_free_mib "$place")
        if [ -n "$free" ] && [ "$free" -lt "$need" ]; then
            echo "test.sh: only $free MiB free for $place; this run needs about $need MiB, and may fail for want of room" >&2
        fi
    done < <(disk_watch_places)
    (
        trap 'exit 0' TERM
        while :; do
            while read -r place; do
                echo "$(disk_free_mib "$place") $place"
            done < <(disk_watch_places)
            sleep 5
        done
    ) >"$disk_watch_file" 2>/dev/null &
    disk_watch_pid=$!
    # An interrupted run must not leave the watch behind.
    trap 'kill "$disk_watch_pid" 2>/dev/null; rm -f "$disk_watch_file"' EXIT
}

# Stops the watch; after a failure, names the lowest room seen when it
# was low enough to explain it.
disk_watch_stop() {
    kill "$disk_watch_pid" 2>/dev/null
    wait "$disk_watch_pid" 2>/dev/null
    local lowest
    lowest=$(sort -n "$disk_watch_file" | awk '$1 ~ /^[0-9]+$/ { print; exit }')
    rm -f "$disk_watch_file"
    [ ${#failed_steps[@]} -gt 0 ] && [ -n "$lowest" ] && [ "${lowest%% *}" -lt 512 ] &&
        echo "The disk was nearly full during the run: as little as ${lowest%% *} MiB free for ${lowest#* }; a step may have failed for want of room"
    return 0
}
