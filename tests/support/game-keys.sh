# The game in the display, driven by keys: started from a scratch folder,
# keys pressed and held, closed as a player closes it. Sourced through
# x-session.sh.

tap() { xdotool key --delay 0 "$@"; }

hold() {   # key seconds
    xdotool keydown "$1"
    sleep "$2"
    xdotool keyup "$1"
}

# Starts the game from a scratch folder beside the data; sets game_pid and
# game_win. Extra environment as NAME=VALUE arguments.
launch_game() {   # game scratch [NAME=VALUE...]
    local game=$1 dir=$2
    shift 2
    [ -e "$dir/velodat" ] || ln -s "$root/velodat" "$dir/velodat"
    # Closed, the game returns through main, and the leak check then meets
    # a few allocations of the X libraries SDL has unloaded again, which it
    # cannot even name; the headless tests keep the check.
    ( cd "$dir" && exec env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null \
        "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$@" "$game" 2>"$dir/stderr" ) &
    game_pid=$!
    game_win=$(game_window "$game_pid")
}

# Starts the game and takes its intro's still "Produced by" as FILE.px. A
# busy machine may look too late, when the game has gone on to the title,
# which tests nothing: then the game is started again (see another_try).
launch_game_to_produced_by() {   # game scratch file.px [NAME=VALUE...]
    local tries=0 start
    start=$(now_ms)
    while another_try 3 "$tries" "$start"; do
        tries=$((tries + 1))
        launch_game "$1" "$2" "${@:4}" || return 1
        xdotool windowactivate --sync "$game_win"
        wait_for_produced_by "$game_win" "$3" && return 0
        echo "note: the intro's \"Produced by\" went by unseen; once more"
        close_game || return 1
    done
    return 1
}

# Alt+F4 to the window, given the focus first, and sent again while the game
# lives: under load the window manager now and then takes a key before the
# window is its own. A game that ignores the close still lives at the
# deadline and is killed (status 137).
close_with_alt_f4() {   # pid window seconds
    local deadline=$(( $(now_ms) + $3 * 1000 )) next=0
    while kill -0 "$1" 2>/dev/null && [ "$(now_ms)" -lt "$deadline" ]; do
        if [ "$(now_ms)" -ge "$next" ]; then
            xdotool windowactivate --sync "$2" key --clearmodifiers alt+F4 2>/dev/null
            next=$(( $(now_ms) + 5000 ))
        fi
        sleep 0.01
    done
    wait_for_exit "$1" 0
}

# Ends the game by closing its window; fails unless it exits with status 0.
close_game() {
    xdotool windowactivate --sync "$game_win" key alt+F4
    wait_for_exit "$game_pid" 10
    [ "$status" -eq 0 ] || { echo "the game ended with status $status"; return 1; }
}
