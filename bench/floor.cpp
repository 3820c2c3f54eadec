// velo-floor FRAMES: the least work a frame's drawing can be. Moves the
// pixels one play frame moves (the field backdrop, 900 map cells, the player
// and three guards, the score patch and six digits) as plain row copies into
// a 16-bit screen, FRAMES times, and prints a checksum so nothing is skipped.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int SCREEN_W = 320, SCREEN_H = 240;
constexpr int BACKDROP_W = 960, BACKDROP_H = 480;
constexpr int TILES_W = 104, TILES_H = 8;
constexpr int FONT_W = 320, FONT_H = 209;
constexpr int CELL = 8, MAP_SIDE = 30;
constexpr int GLYPH_W = 10, GLYPH_H = 11;
constexpr int SPRITES = 4, DIGITS = 6;

struct Pixels {
    int w, h;
    std::vector<uint16_t> px;
};

Pixels make_pixels(int w, int h, uint32_t seed)
{
    Pixels p{w, h, std::vector<uint16_t>(size_t(w) * h)};
    for (uint16_t& v : p.px) {
        seed = seed * 1664525u + 1013904223u;
        v = uint16_t(seed >> 16);
    }
    return p;
}

// Kept out of line, as a blitter's row loop would be, so the copies of one
// frame cannot be merged with the next frame's.
__attribute__((noinline)) void copy_rows(Pixels& dst, int dx, int dy, const Pixels& src, int sx, int sy,
                                         int w, int h)
{
    for (int y = 0; y < h; ++y)
        std::memcpy(&dst.px[size_t(dy + y) * dst.w + dx], &src.px[size_t(sy + y) * src.w + sx],
                    size_t(w) * sizeof(uint16_t));
}

} // namespace

int main(int argc, char** argv)
{
    long frames = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
    if (argc != 2 || frames < 0) {
        std::fprintf(stderr, "usage: velo-floor FRAMES\n");
        return 2;
    }
    Pixels screen = make_pixels(SCREEN_W, SCREEN_H, 1);
    const Pixels backdrops = make_pixels(BACKDROP_W, BACKDROP_H, 2);
    const Pixels tiles = make_pixels(TILES_W, TILES_H, 3);
    const Pixels font = make_pixels(FONT_W, FONT_H, 4);

    for (long f = 0; f < frames; ++f) {
        copy_rows(screen, 0, 0, backdrops, 240 * int(f & 3), 0, 240, 240);
        for (int row = 0; row < MAP_SIDE; ++row)
            for (int col = 0; col < MAP_SIDE; ++col)
                copy_rows(screen, col * CELL, row * CELL, tiles, CELL * int((row + col + f) % 13), 0,
                          CELL, CELL);
        for (int s = 0; s < SPRITES; ++s)
            copy_rows(screen, CELL * int((f + 7 * s) % MAP_SIDE), CELL * (3 + 6 * s), tiles,
                      CELL * (7 + s), 0, CELL, CELL);
        copy_rows(screen, 250, 81, backdrops, 90, 321, 60, 11);
        for (int d = 0; d < DIGITS; ++d)
            copy_rows(screen, 250 + GLYPH_W * d, 81, font, GLYPH_W * int((f + d) % 10), GLYPH_H * 4,
                      GLYPH_W, GLYPH_H);
    }

    uint32_t sum = 0;
    for (uint16_t v : screen.px)
        sum = sum * 31 + v;
    std::printf("%ld frames, checksum %08x\n", frames, sum);
    return 0;
}
