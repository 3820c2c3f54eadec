#!/bin/sh
# Regenerates every file of velodat/ into OUTDIR, byte for byte, and with
# --icons the desktop's icons into ICONDIR, with --web-icons the web app's
# into WEBICONDIR (which must exist):
#   tools/assetgen/make-assets.sh OUTDIR [--contact PNG] [--icons ICONDIR] [--web-icons WEBICONDIR]
# Needs the packages in tools/packages-assets.txt. Set VELO_ASSETGEN to a
# built velo-assetgen to skip compiling it here.
set -eu

if [ $# -lt 1 ]; then
    echo "usage: $0 OUTDIR [--contact PNG] [--icons ICONDIR] [--web-icons WEBICONDIR]" >&2
    exit 2
fi
out=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
assets=$root/assets
soundfont=/usr/share/sounds/sf2/FluidR3_GM.sf2
export LC_ALL=C

mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM

# --- pictures and font -----------------------------------------------------
gen=${VELO_ASSETGEN:-}
if [ -z "$gen" ]; then
    # shellcheck disable=SC2046
    g++ -std=c++17 -O2 -I"$root/src" "$here"/*.cpp \
        $(pkg-config --cflags --libs freetype2 zlib) -o "$tmp/velo-assetgen"
    gen=$tmp/velo-assetgen
fi
"$gen" "$assets" "$out" "$@"

# --- levels ----------------------------------------------------------------
# Effects play at the mixer's full volume over music the player sets from 0
# to 120 (of 128), starting at 20. Mastered so that at 20 an effect stands a
# few dB over the music under it (two digs at once under 10 dB), and at 120
# even the music's peak, two digs' and a chime's all together stay under
# full scale (they add up to about -1.8 dBFS). Peaks in dBFS.
MUSIC_PEAK=-3.5
DIG_PEAK=-23.2
GOLD_PEAK=-26.2

# --- music -----------------------------------------------------------------
# Notes (ABC) -> MIDI -> General MIDI soundfont, no reverb or chorus, so the
# render is the same every time. Mono, 44.1 kHz, fixed Ogg stream serials.
render() {   # name
    abc2midi "$assets/music/$1.abc" -o "$tmp/$1.mid" >/dev/null
    fluidsynth -q -n -i -R 0 -C 0 -g 0.5 -r 44100 -O s16 -T wav \
        -F "$tmp/$1-stereo.wav" "$soundfont" "$tmp/$1.mid" >/dev/null
}

# Each loop is written as |: ... :| and rendered twice; the second pass is
# kept, so its start carries the ringing tail of the first pass's end and
# the loop point is seamless. Lengths are whole bars, in samples.
loop_track() {   # name samples-per-pass serial
    render "$1"
    sox -D "$tmp/$1-stereo.wav" -b 16 "$tmp/$1.wav" remix 1v0.5,2v0.5 trim "$2s" "$2s" gain -n $MUSIC_PEAK
    oggenc -Q -q 4 -s "$3" -o "$out/$1.ogg" "$tmp/$1.wav"
}

loop_track op 1411200 2001      # 16 bars at 120 bpm = 32 s
loop_track music 1693440 2002   # 24 bars at 150 bpm = 38.4 s

render quillmoss
sox -D "$tmp/quillmoss-stereo.wav" -b 16 "$tmp/quillmoss.wav" remix 1v0.5,2v0.5 \
    trim 0 2.3 fade h 0 2.3 0.5 gain -n $MUSIC_PEAK
oggenc -Q -q 4 -s 2003 -o "$out/quillmoss.ogg" "$tmp/quillmoss.wav"

# --- effects ---------------------------------------------------------------
# sox -R: its noise comes from a fixed seed.
fx() { sox -R -D "$@"; }

# dig: a low thump under gritty noise chopped ever slower, like soil giving way
fx -n -r 44100 -c 1 -b 16 "$tmp/thump.wav" synth 0.14 sine 150-45 fade q 0.002 0.14 0.12
fx -n -r 44100 -c 1 -b 16 "$tmp/grit.wav" synth 0.24 brownnoise synth 0.24 square amod 34-17 \
    lowpass 2600 highpass 180 fade q 0.002 0.24 0.2
fx -m -v 0.9 "$tmp/thump.wav" -v 1.0 "$tmp/grit.wav" -b 16 "$out/dig.wav" gain -n $DIG_PEAK

# get: a rising three-note square chime
fx -n -r 44100 -c 1 -b 16 "$tmp/n1.wav" synth 0.055 square 987.77 fade l 0.002 0.055 0.01
fx -n -r 44100 -c 1 -b 16 "$tmp/n2.wav" synth 0.055 square 1318.51 fade l 0.002 0.055 0.01
fx -n -r 44100 -c 1 -b 16 "$tmp/n3.wav" synth 0.26 square 1975.53 synth 0.26 sine mix 1975.53 \
    fade q 0.002 0.26 0.24
fx "$tmp/n1.wav" "$tmp/n2.wav" "$tmp/n3.wav" -b 16 "$out/get.wav" lowpass 6000 gain -n $GOLD_PEAK
