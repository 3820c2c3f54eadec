# The game's pictures on the port tests' X screen: velo-replay's references
# (title-pictures.sh), where a screen shows the game, and the waits for
# them, through tests/support/match_screen.py. Sourced by port-session.sh.

# The title's pictures, and a game begun (the panel), in $scratch/ref.
make_port_references() {
    bash "$root/tests/support/title-pictures.sh" "$replay" "$root" "$scratch/ref" || fail_now "no reference pictures"
}
title_references() { ls "$scratch/ref/title/"*.ppm; }

# Sets scale, left and top for a WxH screen: where the game stands on it.
placement() {   # WxH
    read -r scale left top < <(python3 "$root/tests/support/match_screen.py" --placement "$1")
}

# A banner of the picture sheet (PIC_READY, say): where the sheet holds it
# and where it stands on the screen, as match_screen.py takes them.
banner_region() {   # name
    echo "$root/velodat/logo.chr:$(sed -n "s/^constexpr PictureRegion $1 *{\"$1\", *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\)}.*/\1,\2,\3,\4:\5,\6/p" "$root/src/layout/sheet_layout.h")"
}
# The READY banner over a level's set-up.
READY_BANNER=$(banner_region PIC_READY)

# Waits until the screen shows a game begun (its panel) in play, past its
# READY banner: sets seen.
wait_for_play() {   # scale
    wait_for_screen "$1" --part panel --absent "$READY_BANNER" -- "$scratch/ref/begun.ppm"
}

# Waits until match_screen.py, given OPTIONs (--part panel, say), finds one
# of the pictures at SCALE, centred, on the screen: sets seen.
wait_for_screen() {   # scale option... -- picture...
    local scale=$1 options=() deadline
    shift
    while [ $# -gt 0 ] && [ "$1" != -- ]; do options+=("$1"); shift; done
    shift
    # Under qemu on a busy machine the intro may take a while.
    deadline=$(( $(now_ms) + 120000 )) seen=
    while [ "$(now_ms)" -lt "$deadline" ] && kill -0 "$pid" 2>/dev/null; do
        xwd -silent -root 2>/dev/null | xwdtopnm 2>/dev/null | pamdepth 255 2>/dev/null > "$scratch/screen.ppm"
        if python3 "$root/tests/support/match_screen.py" "${options[@]}" "$scratch/screen.ppm" "$scale" "$@" \
            > "$scratch/fault"; then
            seen=1; return
        fi
        sleep 0.2
    done
}

# Keeps the last screen when it was not what was waited for.
report_wrong_screen() {   # name what
    fail "$arch $1: no screen showed $2 in time: $(cat "$scratch/fault")"
    pnmtopng < "$scratch/screen.ppm" > "$scratch/last.png"
    [ -n "${shots:-}" ] && cp "$scratch/last.png" "$shots/port-$arch-$1-wrong.png"
    cat "$scratch/stderr"
}
