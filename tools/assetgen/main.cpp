// velo-assetgen ASSETS_DIR OUT_DIR [--contact PNG] [--preview DIR]
// Writes fontn.dat, chr.chr, logo.chr and bg.chr into OUT_DIR. The same
// sources and fonts give the same bytes on every run.
#include "assetgen.h"

#include <cstdio>
#include <cstring>

static Image scaled(const Image& img, int scale, uint32_t key_shown_as)
{
    Image out = make_image(img.w * scale, img.h * scale);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            uint32_t c = get_px(img, x / scale, y / scale);
            put_px(out, x, y, c == KEY ? key_shown_as : c);
        }
    return out;
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s ASSETS_DIR OUT_DIR [--contact PNG] [--preview DIR]\n", argv[0]);
        return 2;
    }
    const std::string assets = argv[1], out = argv[2];
    std::string contact, preview;
    for (int i = 3; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--contact")) contact = argv[i + 1];
        else if (!std::strcmp(argv[i], "--preview")) preview = argv[i + 1];
    }

    const Palette p = load_palette(assets + "/palette.txt");
    const std::map<std::string, Image> art = load_art(assets + "/tiles.txt", p);
    Fonts fonts = open_fonts();

    const Image font_sheet = build_font_sheet(fonts, p);
    const Image tiles = build_tile_sheet(art);
    const Image pictures = build_picture_sheet(fonts, p, tiles);
    const Image backdrops = build_backdrop_sheet(p, tiles);

    write_file(out + "/fontn.dat", encode_bmp565(font_sheet, true, "fontn.dat"));
    write_file(out + "/chr.chr", encode_bmp565(tiles, true, "chr.chr"));
    write_file(out + "/logo.chr", encode_bmp565(pictures, true, "logo.chr"));
    write_file(out + "/bg.chr", encode_bmp565(backdrops, false, "bg.chr"));

    if (!contact.empty())
        write_file(contact, encode_png(build_contact_sheet(fonts, font_sheet, tiles, pictures, backdrops)));
    if (!preview.empty()) {
        const uint32_t magenta = rgb(255, 0, 255);
        write_file(preview + "/font.png", encode_png(scaled(font_sheet, 3, rgb(0, 0, 0))));
        write_file(preview + "/tiles.png", encode_png(scaled(tiles, 12, magenta)));
        write_file(preview + "/pictures.png", encode_png(scaled(pictures, 2, magenta)));
        write_file(preview + "/backdrops.png", encode_png(scaled(backdrops, 2, magenta)));
    }
    close_fonts(fonts);
    return 0;
}
