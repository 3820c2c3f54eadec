# The game's window on the display: finding it, photographing it, telling
# what it shows, and waiting for that with a report when the wait runs out.
# Sourced through x-session.sh.

# Where a wait that ran out leaves the last picture it saw.
failure_pictures=${VELO_TEST_ARTIFACTS:-$PWD/window-failures}

# The game's window id, once it is mapped and the game has drawn in it.
# SDL maps a first window and, once its renderer is loaded, replaces it with
# another by the same name; a test that took the first one would wait on a
# window that is gone. The first is never drawn in: it shows the black root
# beneath it (hence Xvfb's -br), all of one colour.
game_window() {   # pid
    local end=$(( $(now_ms) + WAIT_MS )) w
    while [ "$(now_ms)" -lt "$end" ]; do
        for w in $(xdotool search --onlyvisible --pid "$1" --name '^velo$' 2>/dev/null); do
            window_drawn "$w" && { echo "$w"; return 0; }
        done
        kill -0 "$1" 2>/dev/null || return 1
        sleep 0.05
    done
    return 1
}

# More than one colour.
window_drawn() {   # window
    [ "$(xwd -silent -id "$1" 2>/dev/null | xwdtopnm 2>/dev/null | ppmhist -noheader 2>/dev/null | wc -l)" -gt 1 ]
}

shoot_window() {   # window file.ppm
    local x y w h
    read -r x y w h < <(xwininfo -id "$1" | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }')
    xwd -silent -root | xwdtopnm 2>/dev/null | pamdepth 255 |
        pamcut -left "$x" -top "$y" -width "$w" -height "$h" > "$2"
}

shoot_screen() {   # file.png
    xwd -silent -root | xwdtopnm 2>/dev/null | pnmtopng > "$1"
}

# The checks below leave the last picture they took here, for a wait that
# runs out to show.
seen_picture() { echo "$x_session_dir/seen.ppm"; }

# True when the window shows just the picture in FILE.
window_shows() {   # window file.ppm
    shoot_window "$1" "$(seen_picture)" && cmp -s "$(seen_picture)" "$2"
}

# True when the part of the window at LEFT TOP, as large as FILE, shows
# FILE, a picture made by velo-replay (or taken of the window): the part of
# a screen that tells where the game is, whatever moves around it. The one
# screen matcher compares in the game's own 16-bit colours, which the
# window widens with other roundings than the replay's.
window_part_shows() {   # window file.ppm left top
    shoot_window "$1" "$(seen_picture)" || return 1
    python3 "$here_x_session/match_screen.py" --at "$3,$4" "$(seen_picture)" "$2" >/dev/null
}

window_part_hides() { ! window_part_shows "$@"; }

is_full_screen() {   # window
    xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_FULLSCREEN
}

# Waits for CHECK (a command about WINDOW) to hold. When it has not within
# WAIT_MS, says what was EXPECTED and what was seen: the last picture the
# check took and the whole screen as PNGs under $failure_pictures, and the
# window's geometry and state.
wait_for() {   # window expected check...
    local win=$1 expected=$2 name
    shift 2
    rm -f "$(seen_picture)"
    wait_until "$WAIT_MS" "$@" && return 0
    mkdir -p "$failure_pictures"
    name=$failure_pictures/$(basename "$0" .sh)-$(date +%H%M%S)-$$-$RANDOM
    echo "  waited $((WAIT_MS / 1000)) s for: $expected"
    if [ -s "$(seen_picture)" ]; then
        pnmtopng "$(seen_picture)" >"$name-seen.png" && echo "  last picture seen: $name-seen.png"
    fi
    shoot_screen "$name-screen.png" && echo "  the screen now: $name-screen.png"
    xwininfo -id "$win" 2>&1 | grep -E 'error|Absolute|Width|Height|Map State' | sed 's/^ */  window: /'
    echo "  window: $(xprop -id "$win" _NET_WM_STATE 2>&1)"
    return 1
}

# The window's pixels as X holds them, every channel, without the dump's
# header (which holds the window's place on the screen): one quick look,
# for telling pictures of one window apart. Slower, shoot_window gives a
# picture in the player's colours.
window_pixels() {   # window file
    local dump=$x_session_dir/dump.xwd bpl h
    xwd -silent -id "$1" >"$dump" 2>/dev/null || return 1
    bpl=$(od -An -tu4 --endian=big -j 48 -N 4 "$dump")
    h=$(od -An -tu4 --endian=big -j 20 -N 4 "$dump")
    tail -c $((bpl * h)) "$dump" >"$2"
}

# The same look, as quick as it can be: the pixels come last in the dump.
window_pixels_are() {   # window file
    xwd -silent -id "$1" 2>/dev/null | tail -c "$(wc -c <"$2")" | cmp -s - "$2"
}

# True when the window has shown one picture, other than the pixels in
# UNLIKE, in three looks over about half a second; leaves it in FILE.
shows_still() {   # window file [unlike.px]
    local now
    window_pixels "$1" "$x_session_dir/still.px" || return 1
    now=$(md5sum <"$x_session_dir/still.px")
    if [ "$now" = "${still_last:-}" ]; then still_same=$((still_same + 1)); else still_same=0; fi
    still_last=$now
    [ "$still_same" -ge 2 ] || return 1
    [ -z "${3:-}" ] || ! cmp -s "$x_session_dir/still.px" "$3" || return 1
    shoot_window "$1" "$2"
}

# Waits for a still picture (see shows_still).
wait_for_still() {   # window file [unlike.px]
    still_last= still_same=0
    wait_for "$1" "a still picture${3:+ other than $3}" shows_still "$@"
}

# True when the window shows the intro's first still picture, "Produced
# by" over the maker's logo, which holds 2.4 s; leaves its pixels (see
# window_pixels) in FILE. The words are written once the logo stands still
# and rubbed out before it moves on, so one look with them is that
# picture, once two looks agree (one look can catch the window half drawn).
# xwdtopnm mixes up the dump's channels, which leaves one plain colour one
# colour.
shows_produced_by() {   # window file.px
    local prev=$x_session_dir/produced-by.px
    window_pixels "$1" "$2" &&
        [ "$(xwdtopnm <"$x_session_dir/dump.xwd" 2>/dev/null |
            pamcut -left 315 -top 210 -width 330 -height 33 2>/dev/null | ppmhist -noheader | wc -l)" -gt 1 ] || return 1
    cmp -s "$2" "$prev" && return 0
    cp "$2" "$prev"
    return 1
}

wait_for_produced_by() {   # window file.px
    rm -f "$x_session_dir/produced-by.px"
    wait_for "$1" "the intro's \"Produced by\"" shows_produced_by "$@"
}

# The game's pictures that tell where it is, made headless by velo-replay
# and enlarged as the window enlarges them, in DIR: title.ppm, the title
# above its swaying caption; panel.ppm, the panel's top, the same on every
# level in set-up and play; give-up.ppm, the banner of a give-up;
# game-over.ppm, the box of the game-over wait. Each goes with the
# position (left top) of its part of the window: *_AT below.
TITLE_AT="0 0" PANEL_AT="744 15" GIVE_UP_AT="90 198" GAME_OVER_AT="90 384"
make_reference_pictures() {   # velo-replay dir
    local replay dir=$2
    replay=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
    printf '20 -\n' >"$dir/title.txt"
    sed '/give up at 0/q' "$root/tests/pinned/lose_all_lives.txt" >"$dir/over.txt"
    printf '3 -\n' >>"$dir/over.txt"
    (cd "$root" && SDL_AUDIODRIVER=dummy "$replay" --no-trace --shot "end:$dir/title.bmp" "$dir/title.txt" &&
        SDL_AUDIODRIVER=dummy "$replay" --no-trace --shot "end:$dir/over.bmp" "$dir/over.txt") || return 1
    bmptopnm -quiet "$dir/title.bmp" | pamenlarge 3 >"$dir/title-whole.ppm"
    bmptopnm -quiet "$dir/over.bmp" | pamenlarge 3 >"$dir/over-whole.ppm"
    pamcut -left 0 -top 0 -width 960 -height 495 "$dir/title-whole.ppm" >"$dir/title.ppm"
    pamcut -left 744 -top 15 -width 192 -height 33 "$dir/over-whole.ppm" >"$dir/panel.ppm"
    pamcut -left 90 -top 198 -width 540 -height 144 "$dir/over-whole.ppm" >"$dir/give-up.ppm"
    pamcut -left 90 -top 384 -width 540 -height 300 "$dir/over-whole.ppm" >"$dir/game-over.ppm"
}
