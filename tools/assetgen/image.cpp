// Pixels, the 16-bit BMP writer the game's sheets need, and a PNG writer
// for the contact sheet.
#include "assetgen.h"

#include <cstdio>
#include <cstdlib>
#include <zlib.h>

// Keeps the rule the pixel functions rely on: px holds exactly w * h values, row by row. The cast
// comes before the product so that it is computed in size_t.
Image make_image(int w, int h, uint32_t fill)
{
    Image img;
    img.w = w;
    img.h = h;
    img.px.assign(static_cast<size_t>(w) * h, fill);
    return img;
}

// The top byte is always 0xFF, so even rgb(0, 0, 0) is opaque black and never equals KEY.
// Out-of-range channels are clamped, which lets callers do their arithmetic without checks.
uint32_t rgb(int r, int g, int b)
{
    auto clamp = [](int v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
    return 0xFF000000u | (clamp(r) << 16) | (clamp(g) << 8) | clamp(b);
}

int red(uint32_t c)
{
    return (c >> 16) & 0xFF;
}
int green(uint32_t c)
{
    return (c >> 8) & 0xFF;
}
int blue(uint32_t c)
{
    return c & 0xFF;
}

// Weights at or beyond either end return that colour untouched, KEY included; in between, the
// result is opaque. Adding 128 rounds to nearest: 100 to 200 at t = 64 gives 32128 >> 8 = 125.
uint32_t mix(uint32_t a, uint32_t b, int t)
{
    if (t <= 0)
        return a;
    if (t >= 256)
        return b;
    return rgb((red(a) * (256 - t) + red(b) * t + 128) >> 8,
               (green(a) * (256 - t) + green(b) * t + 128) >> 8,
               (blue(a) * (256 - t) + blue(b) * t + 128) >> 8);
}

// Above 100 percent the channels saturate at 255 through rgb. KEY comes back as opaque black, so
// see-through pixels must be skipped by the caller.
uint32_t shade(uint32_t c, int percent)
{
    return rgb(red(c) * percent / 100, green(c) * percent / 100, blue(c) * percent / 100);
}

// Reads outside the image give KEY, so a keyed copy that runs past its source simply leaves the
// target alone there.
uint32_t get_px(const Image& img, int x, int y)
{
    if (x < 0 || y < 0 || x >= img.w || y >= img.h)
        return KEY;
    return img.px[static_cast<size_t>(y) * img.w + x];
}

// Writes outside the image are dropped, so shapes may hang over its edge. The check knows nothing
// of regions inside a sheet, where a stray pixel lands in the neighbour.
void put_px(Image& img, int x, int y, uint32_t c)
{
    if (x < 0 || y < 0 || x >= img.w || y >= img.h)
        return;
    img.px[static_cast<size_t>(y) * img.w + x] = c;
}

void fill_rect(Image& img, int x, int y, int w, int h, uint32_t c)
{
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            put_px(img, i, j, c);
}

void frame_rect(Image& img, int x, int y, int w, int h, uint32_t c)
{
    fill_rect(img, x, y, w, 1, c);
    fill_rect(img, x, y + h - 1, w, 1, c);
    fill_rect(img, x, y, 1, h, c);
    fill_rect(img, x + w - 1, y, 1, h, c);
}

// Dividing by scale repeats each source pixel: at scale 2, i = 0 and 1 read column sx, and 2 and 3
// read sx + 1. With keyed false, KEY pixels are copied as well and punch holes in the target.
void copy_image(Image& dst, const Image& src, int sx, int sy, int w, int h, int dx, int dy, int scale,
                bool keyed)
{
    for (int j = 0; j < h * scale; ++j)
        for (int i = 0; i < w * scale; ++i) {
            uint32_t c = get_px(src, sx + i / scale, sy + j / scale);
            if (keyed && c == KEY)
                continue;
            put_px(dst, dx + i, dy + j, c);
        }
}

// Rounded to the nearest 5/6/5 level, as the eye would match it.
uint16_t to_rgb565(uint32_t c)
{
    // Adding 127 before the division does the rounding. Red 4 gives 251 / 255 = 0 while red 8
    // gives 375 / 255 = 1, so very dark colours can become black.
    int r = (red(c) * 31 + 127) / 255;
    int g = (green(c) * 63 + 127) / 255;
    int b = (blue(c) * 31 + 127) / 255;
    return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

// Shifting writes the low byte first whatever the byte order of the host. bytes may be at most 4,
// the width of v.
static void put_le(std::vector<uint8_t>& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// BI_BITFIELDS with the 5/6/5 masks, so SDL's loader hands the game a
// 16-bit surface in the screen's own layout.
// The file and information headers of a bottom-up BMP whose pixel rows
// take `data` bytes after `header` bytes of headers.
static std::vector<uint8_t> bmp_headers(const Image& img, uint32_t header, uint32_t bits,
                                        uint32_t compression, uint32_t data)
{
    std::vector<uint8_t> out;
    // This reserves room for the whole file, but only the first 54 bytes are written here. The
    // caller must append any further header bytes, then exactly `data` bytes of pixels, to match
    // the sizes stored below.
    out.reserve(header + data);
    out.push_back('B');
    out.push_back('M');
    put_le(out, header + data, 4);
    put_le(out, 0, 4);
    put_le(out, header, 4);
    put_le(out, 40, 4);
    put_le(out, img.w, 4);
    put_le(out, img.h, 4); // positive: rows stored bottom-up
    put_le(out, 1, 2);
    put_le(out, bits, 2);
    put_le(out, compression, 4);
    put_le(out, data, 4);
    put_le(out, 2835, 4);
    put_le(out, 2835, 4);
    put_le(out, 0, 4);
    put_le(out, 0, 4);
    return out;
}

std::vector<uint8_t> encode_bmp565(const Image& img, bool keyed, const char* what)
{
    // File header, information header and three 4-byte colour masks make 66 bytes, which is also
    // the offset of the first pixel.
    const uint32_t header = 14 + 40 + 12;
    // Rows are padded to a multiple of four bytes: a width of 321 needs 642 bytes and gets 644.
    const uint32_t stride = (static_cast<uint32_t>(img.w) * 2 + 3) & ~3u;
    const uint32_t data = stride * img.h;
    std::vector<uint8_t> out = bmp_headers(img, header, 16, 3 /* BI_BITFIELDS */, data);
    put_le(out, 0xF800, 4);
    put_le(out, 0x07E0, 4);
    put_le(out, 0x001F, 4);
    // Rows go out last to first, to match the positive height in the header.
    for (int y = img.h - 1; y >= 0; --y) {
        for (int x = 0; x < img.w; ++x) {
            uint32_t c = get_px(img, x, y);
            uint16_t v = c == KEY ? 0 : to_rgb565(c);
            // An opaque colour that lands on black would turn see-through
            // (or, on the backdrop, be indistinguishable from a hole in art).
            if (c != KEY && v == 0) {
                std::fprintf(stderr, "%s: opaque pixel (%d,%d) #%06X rounds to black\n", what, x, y,
                             c & 0xFFFFFF);
                std::exit(1);
            }
            // When keyed is false, a KEY pixel means some area was never painted, so the run stops
            // here instead of writing it as black.
            if (c == KEY && !keyed) {
                std::fprintf(stderr, "%s: unpainted pixel (%d,%d) in an unkeyed sheet\n", what, x, y);
                std::exit(1);
            }
            put_le(out, v, 2);
        }
        for (uint32_t pad = img.w * 2; pad < stride; ++pad)
            out.push_back(0);
    }
    return out;
}

// Plain 24-bit BMP, as every SDL loads it; see-through pixels become
// `key_as`, which no opaque pixel may already be.
std::vector<uint8_t> encode_bmp24(const Image& img, uint32_t key_as, const char* what)
{
    const uint32_t header = 14 + 40;
    const uint32_t stride = (static_cast<uint32_t>(img.w) * 3 + 3) & ~3u;
    const uint32_t data = stride * img.h;
    std::vector<uint8_t> out = bmp_headers(img, header, 24, 0 /* BI_RGB */, data);
    for (int y = img.h - 1; y >= 0; --y) {
        for (int x = 0; x < img.w; ++x) {
            uint32_t c = get_px(img, x, y);
            // Only the colour bits are compared, so key_as may be given with or without the 0xFF
            // top byte.
            if (c != KEY && (c & 0xFFFFFF) == (key_as & 0xFFFFFF)) {
                std::fprintf(stderr, "%s: opaque pixel (%d,%d) has the see-through colour\n", what, x,
                             y);
                std::exit(1);
            }
            // The swap has to follow the check above, which would otherwise take the swapped pixel
            // for an opaque one with the key colour.
            if (c == KEY)
                c = key_as;
            // 24-bit BMP pixels are stored blue first.
            out.push_back(static_cast<uint8_t>(blue(c)));
            out.push_back(static_cast<uint8_t>(green(c)));
            out.push_back(static_cast<uint8_t>(red(c)));
        }
        for (uint32_t pad = img.w * 3; pad < stride; ++pad)
            out.push_back(0);
    }
    return out;
}

Image scale_sharp(const Image& img, int scale)
{
    Image out = make_image(img.w * scale, img.h * scale);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x)
            put_px(out, x, y, get_px(img, x / scale, y / scale));
    return out;
}

// The length counts the body alone, while the checksum covers the type and the body, hence `start`
// is taken after the length. Both numbers are written high byte first, unlike in the BMP code.
static void png_chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body)
{
    uint32_t len = static_cast<uint32_t>(body.size());
    for (int i = 3; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(len >> (8 * i)));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    for (int i = 3; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(crc >> (8 * i)));
}

std::vector<uint8_t> encode_png(const Image& img, bool alpha)
{
    const int channels = alpha ? 4 : 3;
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(img.h) * (img.w * channels + 1));
    for (int y = 0; y < img.h; ++y) {
        // Each row opens with a filter byte, 0 for unfiltered, which is the + 1 in the reserve
        // above.
        raw.push_back(0);
        for (int x = 0; x < img.w; ++x) {
            uint32_t c = get_px(img, x, y);
            raw.push_back(static_cast<uint8_t>(red(c)));
            raw.push_back(static_cast<uint8_t>(green(c)));
            raw.push_back(static_cast<uint8_t>(blue(c)));
            if (alpha)
                raw.push_back(c == KEY ? 0 : 255);
        }
    }
    // compressBound gives the worst case, so the buffer is large enough. compress2 then sets zlen
    // to the real size, and the resize cuts the unused tail, which must not end up in the IDAT
    // chunk.
    uLongf zlen = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> z(zlen);
    compress2(z.data(), &zlen, raw.data(), static_cast<uLong>(raw.size()), 9);
    z.resize(zlen);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    for (uint32_t v : {static_cast<uint32_t>(img.w), static_cast<uint32_t>(img.h)})
        for (int i = 3; i >= 0; --i)
            ihdr.push_back(static_cast<uint8_t>(v >> (8 * i)));
    // colour type 6 is RGBA, 2 is RGB
    ihdr.insert(ihdr.end(), {8, static_cast<uint8_t>(alpha ? 6 : 2), 0, 0, 0});
    // PNG wants the header chunk first and the end chunk last.
    png_chunk(out, "IHDR", ihdr);
    png_chunk(out, "IDAT", z);
    png_chunk(out, "IEND", {});
    return out;
}

void write_file(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    // The result of fclose counts too, because buffered bytes may only reach the disk there and a
    // full disk would show up no earlier.
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

// Unsigned arithmetic wraps the same way everywhere, so a seed gives the same art on each machine.
// The shifts and multiplications spread every input over all bits, which matters because callers
// cut several independent choices from one result.
uint32_t hash32(uint32_t x, uint32_t y, uint32_t seed)
{
    uint32_t h = seed * 0x9E3779B9u ^ x * 0x85EBCA6Bu ^ y * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// Blends random values at the corners of a grid with `cell` pixels between lines. x and y must not
// be negative, since / and % round towards zero and would break the blend, and cell must be
// positive.
int value_noise(int x, int y, int cell, uint32_t seed)
{
    int gx = x / cell, gy = y / cell;
    int fx = (x % cell) * 256 / cell, fy = (y % cell) * 256 / cell;
    // smoothstep in 8.8 fixed point
    fx = fx * fx * (768 - 2 * fx) >> 16;
    // The curve flattens near the grid lines and so hides them: a fraction of 64 becomes 40, while
    // 128 stays 128.
    fy = fy * fy * (768 - 2 * fy) >> 16;
    // Adjacent cells hash the same shared corners, so the noise runs on without a jump from one
    // cell to the next.
    int v00 = hash32(gx, gy, seed) & 0xFF, v10 = hash32(gx + 1, gy, seed) & 0xFF;
    int v01 = hash32(gx, gy + 1, seed) & 0xFF, v11 = hash32(gx + 1, gy + 1, seed) & 0xFF;
    int top = v00 * (256 - fx) + v10 * fx;
    int bot = v01 * (256 - fx) + v11 * fx;
    // Both blends carry weights that add up to 256, so the shift by 16 brings the result back to
    // 0..255.
    return (top * (256 - fy) + bot * fy) >> 16;
}
