#!/usr/bin/env python3
"""Tells whether a screen shows one of the game's pictures at a whole-number
scale: match-screen.py [--part X,Y,W,H] SCREEN.ppm SCALE PICTURE.ppm...

True (status 0) when the screen is black but for a rectangle of the
pictures' size times SCALE in its centre, in which every SCALE x SCALE block
is one pixel of one of the pictures. Colours are compared in the game's own
16-bit depth: SDL's BMP writer and its renderer widen 16-bit colours to 24
bits with different roundings of green. With --part, only that rectangle of
the picture (in the game's pixels) must be the same rectangle of one of the
pictures; the rest must still be whole blocks."""
import sys

FIVE = bytes(v >> 3 for v in range(256))
SIX = bytes(v >> 2 for v in range(256))


def read_ppm(path):
    data = open(path, "rb").read()
    # A screen caught as a window went may be cut short: then it is none.
    fields = data.split(maxsplit=4)
    if len(fields) < 5 or fields[0] != b"P6" or fields[3] != b"255" or \
            not fields[1].isdigit() or not fields[2].isdigit():
        return None
    width, height = int(fields[1]), int(fields[2])
    pixels = bytearray(data[len(data) - 3 * width * height:])
    if len(pixels) != 3 * width * height or not data[:-len(pixels)].endswith((b" ", b"\n")):
        return None
    pixels[0::3] = pixels[0::3].translate(FIVE)
    pixels[1::3] = pixels[1::3].translate(SIX)
    pixels[2::3] = pixels[2::3].translate(FIVE)
    return width, height, bytes(pixels)


def cut(pixels, width, part):
    if not part:
        return pixels
    x, y, w, h = part
    return b"".join(pixels[3 * ((y + r) * width + x):3 * ((y + r) * width + x + w)] for r in range(h))


def main(screen_path, scale, picture_paths, part=None):
    shot = read_ppm(screen_path)
    if not shot:
        return "no screen"
    w, h, screen = shot
    pictures = set()
    for path in picture_paths:
        picture = read_ppm(path)
        if not picture:
            sys.exit(f"{path}: not a binary PPM with maxval 255")
        pw, ph, pixels = picture
        pictures.add(cut(pixels, pw, part))
    inner_w, inner_h = pw * scale, ph * scale
    left, top = (w - inner_w) // 2, (h - inner_h) // 2
    row_bytes = 3 * w
    black = bytes(row_bytes)
    picture = bytearray()
    for y in range(h):
        row = screen[y * row_bytes:(y + 1) * row_bytes]
        if not top <= y < top + inner_h:
            if row != black:
                return f"row {y} is not black"
            continue
        if row[:3 * left] != black[:3 * left] or row[3 * (left + inner_w):] != black[3 * (left + inner_w):]:
            return f"row {y} is not black beside the picture"
        inner = row[3 * left:3 * (left + inner_w)]
        sample = bytearray(3 * pw)
        for c in range(3):
            sample[c::3] = inner[c::3 * scale]
        wide = bytearray(len(inner))
        for k in range(scale):
            for c in range(3):
                wide[3 * k + c::3 * scale] = sample[c::3]
        if wide != inner:
            return f"row {y}: pixels are not {scale}x{scale} blocks"
        if (y - top) % scale == 0:
            picture += sample
        elif sample != picture[-3 * pw:]:
            return f"row {y}: pixels are not {scale}x{scale} blocks"
    if cut(bytes(picture), pw, part) not in pictures:
        return "the picture is none of the game's"
    return None


if __name__ == "__main__":
    args = sys.argv[1:]
    part = None
    if args[:1] == ["--part"] and len(args) > 1:
        part = tuple(int(v) for v in args[1].split(","))
        args = args[2:]
    if len(args) < 3:
        sys.exit(__doc__)
    fault = main(args[0], int(args[1]), args[2:], part)
    if fault:
        print(fault)
        sys.exit(1)
