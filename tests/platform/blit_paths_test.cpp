// Copies between surfaces of the screen's format skip SDL's blitter; these
// tests hold them to exactly what SDL_UpperBlit draws.
#include "platform/sheets.h"

#include "replay_support.h"
#include "test_surfaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Every pixel its own value, so a copy from the wrong place shows.
void number_pixels(SDL_Surface* s, uint16_t base, bool black_checks)
{
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            bool black = black_checks && (x * 7 + y * 3) % 5 < 2;
            set_pixel16(s, x, y, black ? 0 : uint16_t(base + x + s->w * y));
        }
}

struct Copy {
    int sx, sy, dx, dy, w, h;
};

// Draws `c` with blit_rect on one screen and with SDL_UpperBlit (rectangles
// narrowed the same way) on another, and counts the pixels that differ.
int pixels_differing(SDL_Surface* sheet, SDL_Surface* mine, SDL_Surface* sdls, const Copy& c)
{
    number_pixels(mine, 0x4000, false);
    number_pixels(sdls, 0x4000, false);
    blit_rect(sheet, mine, c.sx, c.sy, c.dx, c.dy, c.w, c.h);
    SDL_Rect from = {Sint16(c.sx), Sint16(c.sy), Uint16(c.w), Uint16(c.h)};
    SDL_Rect to = {Sint16(c.dx), Sint16(c.dy), Uint16(c.w), Uint16(c.h)};
    SDL_UpperBlit(sheet, &from, sdls, &to);
    int differ = 0;
    for (int y = 0; y < mine->h; ++y)
        for (int x = 0; x < mine->w; ++x)
            differ += pixel16(mine, x, y) != pixel16(sdls, x, y);
    return differ;
}

std::string describe(const Copy& c)
{
    return "blit_rect(sx " + std::to_string(c.sx) + ", sy " + std::to_string(c.sy) + ", dx " +
           std::to_string(c.dx) + ", dy " + std::to_string(c.dy) + ", w " + std::to_string(c.w) +
           ", h " + std::to_string(c.h) + ")";
}

} // namespace

TEST(platform_blit_paths, row_copies_clip_and_key_exactly_as_sdl_upper_blit)
{
    // An odd-sized sheet, so copies run off its right and bottom edges.
    SurfacePtr sheet = make_surface16(37, 23);
    SurfacePtr mine = make_surface16(SCREEN_W, SCREEN_H);
    SurfacePtr sdls = make_surface16(SCREEN_W, SCREEN_H);
    number_pixels(sheet.get(), 1, true);

    std::vector<Copy> copies = {
        {0, 0, 5, 9, 37, 23},        // whole sheet
        {3, 4, -20, 100, 30, 10},    // off the left edge
        {3, 4, 310, 235, 30, 10},    // off the right and bottom edges
        {0, 0, 320, 0, 8, 8},        // just beyond the right edge
        {0, 0, -8, -8, 8, 8},        // just beyond the top-left corner
        {-5, -3, 10, 10, 20, 12},    // source starting left of and above the sheet
        {30, 20, 50, 50, 20, 20},    // source running off the sheet
        {37, 0, 50, 50, 4, 4},       // source wholly beyond the sheet
        {0, 0, 50, 50, 0, 5},        // empty
        {0, 0, 50, 50, -1, 3},       // width narrowed to 65535
        {0, 0, 40000, 30, 10, 10},   // x narrowed to -25536
        {0, 0, 100, 100, 70000, 70}, // width narrowed to 4464
        {32768, 0, 10, 10, 40, 40},  // source x narrowed to -32768
    };
    // And a spread of copies around and across both surfaces.
    uint32_t seed = 12345;
    auto next = [&seed](int lo, int hi) {
        seed = seed * 1103515245u + 12345u;
        return lo + int((seed >> 8) % uint32_t(hi - lo + 1));
    };
    for (int i = 0; i < 400; ++i)
        copies.push_back(
            {next(-50, 60), next(-40, 40), next(-60, 340), next(-60, 260), next(-2, 60), next(-2, 40)});

    const SDL_Rect clips[] = {{0, 0, SCREEN_W, SCREEN_H}, {13, 7, 201, 150}};
    for (bool keyed : {false, true}) {
        SDL_SetColorKey(sheet.get(), keyed ? SDL_SRCCOLORKEY : 0, 0);
        for (SDL_Rect clip : clips) {
            SDL_SetClipRect(mine.get(), &clip);
            SDL_SetClipRect(sdls.get(), &clip);
            for (const Copy& c : copies) {
                int differ = pixels_differing(sheet.get(), mine.get(), sdls.get(), c);
                EXPECT_EQ(differ, 0)
                    << describe(c) << (keyed ? ", keyed" : ", no key") << ", clip x " << clip.x;
                if (differ)
                    return;
            }
        }
    }
}

TEST(platform_blit_paths, a_key_other_than_black_is_kept_and_black_is_copied)
{
    SurfacePtr sheet = make_surface16(16, 4);
    SurfacePtr mine = make_surface16(SCREEN_W, SCREEN_H);
    SurfacePtr sdls = make_surface16(SCREEN_W, SCREEN_H);
    number_pixels(sheet.get(), 1, true);
    SDL_SetColorKey(sheet.get(), SDL_SRCCOLORKEY, pixel16(sheet.get(), 3, 1));
    EXPECT_EQ(pixels_differing(sheet.get(), mine.get(), sdls.get(), {0, 0, 20, 30, 16, 4}), 0);
}

// The whole game drawn both ways: with VELO_GENERAL_BLIT every copy goes
// through SDL. Not one pixel may change, at any frame shot.
TEST(platform_blit_paths, replay_shows_the_same_pictures_through_sdl_and_row_copies)
{
    const std::string script = VELO_SOURCE_DIR "/bench/game.txt";
    const int frames[] = {1, 20, 81, 83, 120, 164, 166, 200, 227, 253, 322};
    auto shots = [&](const char* tag) {
        std::vector<std::string> args;
        for (int f : frames)
            args.insert(args.end(),
                        {"--shot", std::to_string(f) + ":" + tag + std::to_string(f) + ".bmp"});
        args.insert(args.end(), {"--shot", std::string("end:") + tag + "end.bmp"});
        return args;
    };
    const std::string text = read_file(script);
    ASSERT_FALSE(text.empty()) << script;

    const ScratchDir scratch("velo-blit-paths");
    const std::string fast = scratch.path + "/fast-", general = scratch.path + "/general-";
    ReplayRun fast_run = run_replay(text, shots(fast.c_str()));
    ASSERT_EQ(fast_run.status, 0) << fast_run.stderr_text;
    setenv("VELO_GENERAL_BLIT", "1", 1);
    ReplayRun general_run = run_replay(text, shots(general.c_str()));
    unsetenv("VELO_GENERAL_BLIT");
    ASSERT_EQ(general_run.status, 0) << general_run.stderr_text;

    std::vector<std::string> names;
    for (int f : frames)
        names.push_back(std::to_string(f));
    names.push_back("end");
    for (const std::string& name : names) {
        SCOPED_TRACE("shot " + name);
        SurfacePtr a(SDL_LoadBMP((fast + name + ".bmp").c_str()));
        SurfacePtr b(SDL_LoadBMP((general + name + ".bmp").c_str()));
        ASSERT_TRUE(a && b);
        ASSERT_EQ(a->w, b->w);
        ASSERT_EQ(a->h, b->h);
        ASSERT_EQ(a->format->BytesPerPixel, b->format->BytesPerPixel);
        int differ = 0;
        std::vector<Uint32> colours;
        const int bpp = a->format->BytesPerPixel;
        for (int y = 0; y < a->h; ++y) {
            const Uint8* ra = static_cast<const Uint8*>(a->pixels) + y * a->pitch;
            const Uint8* rb = static_cast<const Uint8*>(b->pixels) + y * b->pitch;
            for (int x = 0; x < a->w; ++x) {
                Uint32 pa = 0, pb = 0;
                std::memcpy(&pa, ra + x * bpp, size_t(bpp));
                std::memcpy(&pb, rb + x * bpp, size_t(bpp));
                if (pa != pb && differ++ == 0)
                    ADD_FAILURE() << "first changed pixel at (" << x << ", " << y << ")";
                if (colours.size() < 64 &&
                    std::find(colours.begin(), colours.end(), pa) == colours.end())
                    colours.push_back(pa);
            }
        }
        EXPECT_EQ(differ, 0) << "pixels changed";
        // A picture of a few colours would mean the sheets were not drawn.
        EXPECT_GE(colours.size(), 16u);
    }
}
