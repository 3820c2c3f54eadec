# The port tests' virtual pad, sourced by port-session.sh.

# A virtual pad whose raw buttons come in a PlayStation-like order, and the
# mapping that names them, as a collection's get_controls gives it: select
# 8, start 9, guide 10.
PAD_MAPPING="PlayStation-like pad,a:b0,b:b1,y:b2,x:b3,leftshoulder:b4,rightshoulder:b5,back:b8,start:b9,guide:b10,dpup:b13,dpdown:b14,dpleft:b15,dpright:b16,"
PAD_SELECT=8 PAD_START=9 PAD_GUIDE=10
held_pad="$root/build-port/test-$arch/held_pad.so"

# The GUID by which the mapping names the virtual pad: sets pad_config.
find_pad_config() {   # script
    local guid
    guid=$(cd "$scratch" && env BASH_ENV="$scratch/port.bash" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk \
        SDL_DISKAUDIOFILE=/dev/null QEMU_SET_ENV="LD_PRELOAD=$held_pad" VELO_PAD_SHOW_GUID=1 VELO_PAD_BUTTONS=17 \
        bash "$1" 2>"$scratch/stderr" | sed -n 's/^guid //p')
    rm -f "$scratch/ld/debug".*
    if [ -z "$guid" ]; then
        cat "$scratch/stderr"
        fail_now "$arch: the virtual pad gave no GUID"
    fi
    pad_config="$guid,$PAD_MAPPING"
}

