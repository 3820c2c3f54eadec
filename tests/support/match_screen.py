#!/usr/bin/env python3
"""Tells whether a screen shows one of the game's pictures at a whole-number
scale: match_screen.py [--part X,Y,W,H|panel] [--present|--absent SHEET:SX,SY,W,H:X,Y]
[--drawn WxH] SCREEN.ppm SCALE PICTURE.ppm...
or, where a WxH screen shows the game: match_screen.py --placement WxH
(prints its scale, left and top);
or whether the part of a screen at X,Y shows a picture as large as it,
whatever stands around it: match_screen.py --at X,Y SCREEN.ppm PICTURE.ppm.

True (status 0) when the screen is black but for a rectangle of the
pictures' size times SCALE in its centre, in which every SCALE x SCALE block
is one pixel of one of the pictures. Colours are compared in the game's own
16-bit depth: SDL's BMP writer and its renderer widen 16-bit colours to 24
bits with different roundings of green. With --part, only that rectangle of
the picture (in the game's pixels) must be the same rectangle of one of the
pictures; the rest must still be whole blocks. With --present, a picture the
game draws over the others (a banner: the W x H at SX,SY of one of its
16-bit sheets in velodat/, black being see-through) must stand whole at X,Y
of the game's picture; with --absent, it must not. With --drawn, the
screen must be WxH, and the rectangle need only hold something not black:
the game has drawn there, whatever it drew (the pictures give its size).
The part "panel" is the panel beside the field, the same through a level's
set-up and its first moves."""
import struct
import sys

GAME_WIDTH, GAME_HEIGHT = 320, 240
PANEL = (240, 0, 80, 240)
FIVE = bytes(v >> 3 for v in range(256))
SIX = bytes(v >> 2 for v in range(256))


def placement(width, height):
    """The largest whole-number scale at which a WxH screen holds the game,
    and where the game's top left corner stands, centred."""
    scale = min(width // GAME_WIDTH, height // GAME_HEIGHT)
    return scale, (width - GAME_WIDTH * scale) // 2, (height - GAME_HEIGHT * scale) // 2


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


def shows_at(screen_path, picture_path, x, y):
    """The fault, or None when the part of the screen at X,Y, as large as
    the picture, is the picture (in the game's depth, as look compares)."""
    shot, picture = read_ppm(screen_path), read_ppm(picture_path)
    if not shot:
        return "no screen"
    if not picture:
        sys.exit(f"{picture_path}: not a binary PPM with maxval 255")
    w, h, screen = shot
    pw, ph, pixels = picture
    if x + pw > w or y + ph > h:
        return f"a {w}x{h} screen cannot hold a {pw}x{ph} picture at {x},{y}"
    if cut(screen, w, (x, y, pw, ph)) != pixels:
        return f"the screen at {x},{y} is not {picture_path}"
    return None


def read_sheet_part(path, sx, sy, w, h):
    """The part of a 16-bit BMP with colour masks, as the game's sheets are,
    in read_ppm's depth."""
    data = open(path, "rb").read()
    start, header = struct.unpack_from("<II", data, 10)
    width, height = struct.unpack_from("<ii", data, 18)
    depth, compression = struct.unpack_from("<HI", data, 28)
    if data[:2] != b"BM" or depth != 16 or compression != 3 or \
            struct.unpack_from("<III", data, 14 + header) != (0xF800, 0x07E0, 0x001F):
        sys.exit(f"{path}: not a 16-bit 5-6-5 BMP")
    stride = (2 * width + 3) // 4 * 4
    pixels = bytearray()
    for y in range(sy, sy + h):
        row = start + stride * (height - 1 - y if height > 0 else y)
        for (v,) in struct.iter_unpack("<H", data[row + 2 * sx:row + 2 * (sx + w)]):
            pixels += bytes((v >> 11, (v >> 5) & 63, v & 31))
    return w, h, bytes(pixels)


def overlay_stands(picture, width, x, y, overlay):
    ow, oh, pixels = overlay
    for r in range(oh):
        at = 3 * ((y + r) * width + x)
        for c in range(ow):
            pixel = pixels[3 * (r * ow + c):3 * (r * ow + c + 1)]
            if any(pixel) and picture[at + 3 * c:at + 3 * c + 3] != pixel:
                return False
    return True


def look(screen_path, scale, picture_paths, part=None, overlay=None, drawn=None):
    shot = read_ppm(screen_path)
    if not shot:
        return "no screen"
    w, h, screen = shot
    if drawn and (w, h) != drawn:
        return f"a {w}x{h} screen, not {drawn[0]}x{drawn[1]}"
    pictures = set()
    for path in picture_paths:
        picture = read_ppm(path)
        if not picture:
            sys.exit(f"{path}: not a binary PPM with maxval 255")
        pw, ph, pixels = picture
        pictures.add(cut(pixels, pw, part))
    inner_w, inner_h = pw * scale, ph * scale
    # QEMU shows a screen of its own until the machine sets a mode.
    if w < inner_w or h < inner_h:
        return f"a {w}x{h} screen cannot hold the picture at {scale}x"
    left, top = (w - inner_w) // 2, (h - inner_h) // 2
    row_bytes = 3 * w
    black = bytes(row_bytes)
    picture = bytearray()
    lit = 0
    for y in range(h):
        row = screen[y * row_bytes:(y + 1) * row_bytes]
        if not top <= y < top + inner_h:
            if row != black:
                return f"row {y} is not black"
            continue
        if row[:3 * left] != black[:3 * left] or row[3 * (left + inner_w):] != black[3 * (left + inner_w):]:
            return f"row {y} is not black beside the picture"
        inner = row[3 * left:3 * (left + inner_w)]
        if drawn:
            lit += len(inner) - inner.count(0)
            continue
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
    if drawn:
        # More than a cursor's few pixels.
        return None if lit > 100 else "nothing drawn"
    if cut(bytes(picture), pw, part) not in pictures:
        return "the picture is none of the game's"
    if overlay:
        wanted, x, y, pixels = overlay
        if overlay_stands(picture, pw, x, y, pixels) != wanted:
            return "the banner is still there" if not wanted else "the banner is not there"
    return None


def main(args):
    if args[:1] == ["--placement"] and len(args) == 2:
        print(*placement(*(int(v) for v in args[1].split("x"))))
        return
    if args[:1] == ["--at"] and len(args) == 4:
        x, y = (int(v) for v in args[1].split(","))
        fault = shows_at(args[2], args[3], x, y)
        if fault:
            print(fault)
            sys.exit(1)
        return
    part = overlay = drawn = None
    while args[:1] in (["--part"], ["--present"], ["--absent"], ["--drawn"]) and len(args) > 1:
        if args[0] == "--part":
            part = PANEL if args[1] == "panel" else tuple(int(v) for v in args[1].split(","))
        elif args[0] == "--drawn":
            drawn = tuple(int(v) for v in args[1].split("x"))
        else:
            path, region, at = args[1].rsplit(":", 2)
            x, y = (int(v) for v in at.split(","))
            overlay = (args[0] == "--present", x, y, read_sheet_part(path, *(int(v) for v in region.split(","))))
        args = args[2:]
    if len(args) < 3:
        sys.exit(__doc__)
    fault = look(args[0], int(args[1]), args[2:], part, overlay, drawn)
    if fault:
        print(fault)
        sys.exit(1)


if __name__ == "__main__":
    main(sys.argv[1:])
