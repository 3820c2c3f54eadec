// velo-assetgen: builds the four image sheets from the sources in assets/
// and the fonts named in tools/packages-assets.txt.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

// Pixels are 0xFFRRGGBB when opaque; 0 is the colour key (see-through).
constexpr uint32_t KEY = 0;

struct Image {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
};

// Coverage mask of rendered lettering, 0..255 per pixel.
struct Mask {
    int w = 0, h = 0;
    std::vector<uint8_t> a;
};

// Colours by name, from assets/palette.txt; art letters map to them.
struct Palette {
    std::map<std::string, uint32_t> by_name;
    std::map<char, uint32_t> by_letter;
};

struct Fonts {
    FT_Library lib = nullptr;
    FT_Face jis10 = nullptr;   // 10-dot JIS X 0208 bitmap font
    FT_Face display = nullptr; // heavy display face for big lettering
    FT_Face label = nullptr;   // bold sans for small lettering
};

// image.cpp
Image make_image(int w, int h, uint32_t fill = KEY);
uint32_t rgb(int r, int g, int b);
int red(uint32_t c);
int green(uint32_t c);
int blue(uint32_t c);
uint32_t mix(uint32_t a, uint32_t b, int t256); // a..b, t in 0..256
uint32_t shade(uint32_t c, int percent);        // scale brightness
uint32_t get_px(const Image& img, int x, int y);
void put_px(Image& img, int x, int y, uint32_t c);
void fill_rect(Image& img, int x, int y, int w, int h, uint32_t c);
void frame_rect(Image& img, int x, int y, int w, int h, uint32_t c);
void copy_image(Image& dst, const Image& src, int sx, int sy, int w, int h, int dx, int dy,
                int scale = 1, bool keyed = true);
uint16_t to_rgb565(uint32_t c);
std::vector<uint8_t> encode_bmp565(const Image& img, bool keyed, const char* what);
std::vector<uint8_t> encode_bmp24(const Image& img, uint32_t key_as, const char* what);
std::vector<uint8_t> encode_png(const Image& img, bool alpha = false); // alpha: see-through kept
Image scale_sharp(const Image& img, int scale); // whole-number scale, no smoothing
void write_file(const std::string& path, const std::vector<uint8_t>& bytes);
uint32_t hash32(uint32_t x, uint32_t y, uint32_t seed);
int value_noise(int x, int y, int cell, uint32_t seed); // smooth 0..255

// art.cpp
Palette load_palette(const std::string& path);
uint32_t pal(const Palette& p, const char* name);
// Reads a text art file: blocks "art NAME W H [mirror OTHER]" then H rows.
std::map<std::string, Image> load_art(const std::string& path, const Palette& p);

// type.cpp
Fonts open_fonts();
void close_fonts(Fonts& fonts);
Mask render_text(FT_Face face, int px_size, const std::string& text, int tracking = 0);
Mask render_fit(FT_Face face, int max_px, int max_w, int max_h, const std::string& text,
                int tracking = 0);
struct Lettering {
    uint32_t top, bottom; // fill gradient
    uint32_t outline;     // 0 for none
    int outline_px;
    uint32_t shadow; // 0 for none
    int shadow_dx, shadow_dy;
};
void draw_lettering(Image& img, const Mask& m, int x, int y, const Lettering& style);
void draw_lettering_centered(Image& img, const Mask& m, int cx, int y, const Lettering& style);

// The sheets.
Image build_font_sheet(const Fonts& fonts, const Palette& p);
Image build_tile_sheet(const std::map<std::string, Image>& art);
Image build_picture_sheet(const Fonts& fonts, const Palette& p, const Image& tiles);
Image build_backdrop_sheet(const Palette& p, const Image& tiles);
Image build_contact_sheet(const Fonts& fonts, const Image& font_sheet, const Image& tiles,
                          const Image& pictures, const Image& backdrops);
