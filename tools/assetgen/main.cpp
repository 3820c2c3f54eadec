// velo-assetgen ASSETS_DIR OUT_DIR [--contact PNG] [--icons DIR] [--web-icons DIR] [--preview DIR]
// Writes fontn.dat, chr.chr, logo.chr, bg.chr and icon.bmp into OUT_DIR,
// and with --icons the desktop's icons as DIR/velo-SIZE.png. The same
// sources and fonts give the same bytes on every run.
#include "assetgen.h"

#include <cstdio>
#include <cstring>

// The icon's art is 16 pixels square; these are the whole-number scales
// the desktop looks for in its icon theme.
constexpr int ICON_ART_SIZE = 16;
constexpr int ICON_SIZES[] = {16, 32, 48, 64, 128, 256};
constexpr int ICON_WINDOW_SIZE = 32;
// The web app's icons: the sizes browsers ask an installable page for, and
// a maskable one, its art kept inside the circle of 80% that any mask
// leaves whole (a square of 288 in 512) on the sky behind the art.
constexpr int ICON_WEB_SIZES[] = {192, 512};
constexpr int ICON_MASKABLE_SIZE = 512;
constexpr int ICON_MASKABLE_SCALE = 18;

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
        std::fprintf(
            stderr,
            "usage: %s ASSETS_DIR OUT_DIR [--contact PNG] [--icons DIR] [--web-icons DIR] [--preview DIR]\n",
            argv[0]);
        return 2;
    }
    const std::string assets = argv[1], out = argv[2];
    std::string contact, icons, web_icons, preview;
    for (int i = 3; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--contact"))
            contact = argv[i + 1];
        else if (!std::strcmp(argv[i], "--icons"))
            icons = argv[i + 1];
        else if (!std::strcmp(argv[i], "--web-icons"))
            web_icons = argv[i + 1];
        else if (!std::strcmp(argv[i], "--preview"))
            preview = argv[i + 1];
    }

    const Palette p = load_palette(assets + "/palette.txt");
    const std::map<std::string, Image> art = load_art(assets + "/tiles.txt", p);
    const std::map<std::string, Image> icon_art = load_art(assets + "/icon.txt", p);
    const auto icon_it = icon_art.find("icon");
    if (icon_it == icon_art.end() || icon_it->second.w != ICON_ART_SIZE ||
        icon_it->second.h != ICON_ART_SIZE) {
        std::fprintf(stderr, "%s/icon.txt: needs art icon %d %d\n", assets.c_str(), ICON_ART_SIZE,
                     ICON_ART_SIZE);
        return 1;
    }
    const Image& icon = icon_it->second;
    Fonts fonts = open_fonts();

    const Image font_sheet = build_font_sheet(fonts, p);
    const Image tiles = build_tile_sheet(art);
    const Image pictures = build_picture_sheet(fonts, p, tiles);
    const Image backdrops = build_backdrop_sheet(p, tiles);

    write_file(out + "/fontn.dat", encode_bmp565(font_sheet, true, "fontn.dat"));
    write_file(out + "/chr.chr", encode_bmp565(tiles, true, "chr.chr"));
    write_file(out + "/logo.chr", encode_bmp565(pictures, true, "logo.chr"));
    write_file(out + "/bg.chr", encode_bmp565(backdrops, false, "bg.chr"));
    // The window icon: SDL 1.2 takes no alpha from a BMP, so the see-through
    // pixels are magenta, which the game names as the icon's colour key.
    write_file(out + "/icon.bmp", encode_bmp24(scale_sharp(icon, ICON_WINDOW_SIZE / ICON_ART_SIZE),
                                               rgb(255, 0, 255), "icon.bmp"));
    if (!icons.empty())
        for (int size : ICON_SIZES)
            write_file(icons + "/velo-" + std::to_string(size) + ".png",
                       encode_png(scale_sharp(icon, size / ICON_ART_SIZE), true));
    if (!web_icons.empty()) {
        for (int size : ICON_WEB_SIZES)
            write_file(web_icons + "/velo-" + std::to_string(size) + ".png",
                       encode_png(scale_sharp(icon, size / ICON_ART_SIZE), true));
        Image maskable = make_image(ICON_MASKABLE_SIZE, ICON_MASKABLE_SIZE, p.by_letter.at('3'));
        const int inset = (ICON_MASKABLE_SIZE - ICON_ART_SIZE * ICON_MASKABLE_SCALE) / 2;
        copy_image(maskable, icon, 0, 0, icon.w, icon.h, inset, inset, ICON_MASKABLE_SCALE);
        write_file(web_icons + "/velo-maskable-512.png", encode_png(maskable));
    }

    if (!contact.empty())
        write_file(contact,
                   encode_png(build_contact_sheet(fonts, font_sheet, tiles, pictures, backdrops)));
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
