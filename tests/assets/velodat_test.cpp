// The data files in velodat/: the sheets as SDL loads them, the regions
// the game copies, and the sounds as SDL_mixer plays them.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sheets.h"
#include "scratch_files.h"

namespace {

// Holds the shipped pictures and sounds to the numbers the game draws and plays by. The picture
// tests open a BMP through Sheet, turn the constants of sheets.h into Rects, and count or compare
// raw 16-bit pixels, where 0 is the see-through key. The sound tests keep a Mixer open while they
// work, read header fields straight from the file's bytes, and measure the decoded samples as
// fractions of full scale. Sheet and Mixer let go of what they hold in their destructors, so an
// ASSERT that leaves a test early still cleans up.
std::string data_path(const char* name)
{
    return std::string(VELO_SOURCE_DIR "/velodat/") + name;
}

struct Sheet {
    // Null when the file could not be loaded, so a test must assert on it before calling at().
    SDL_Surface* s = nullptr;
    explicit Sheet(const char* name) : s(SDL_LoadBMP(data_path(name).c_str())) {}
    ~Sheet()
    {
        SDL_FreeSurface(s);
    }
    // A copy would free the same surface a second time.
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;
    uint16_t at(int x, int y) const
    {
        // The pitch is in bytes and may include padding, so half of it, not the width, is the step
        // between rows. A sheet 5 pixels wide with a pitch of 12 steps by 6, and at(0, 1) reads
        // index 6. This holds only for 16-bit sheets, and the coordinates are not checked.
        return static_cast<const uint16_t*>(s->pixels)[y * (s->pitch / 2) + x];
    }
};

struct Rect {
    int x, y, w, h;
};

bool inside(const SDL_Surface* s, const Rect& r)
{
    // The far edges are exclusive: on a sheet 320 wide, x 312 with w 8 ends at 320 and fits, while
    // x 313 does not. Empty rectangles are refused.
    return r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= s->w && r.y + r.h <= s->h;
}

int count_black(const Sheet& sh, const Rect& r)
{
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            n += sh.at(x, y) == 0;
    return n;
}

// Compares each pixel with the top left one, so it tells that the area has one colour but not
// which. Callers that care about the colour check a single pixel as well.
bool plain(const Sheet& sh, const Rect& r)
{
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            if (sh.at(x, y) != sh.at(r.x, r.y))
                return false;
    return true;
}

// Takes the place in the sheet (sx, sy); where the picture lands on screen (dx, dy) is left out.
Rect rect_of(const PictureRegion& p)
{
    return {p.sx, p.sy, p.w, p.h};
}

TEST(assets_velodat, sheets_load_as_16_bit_565_and_hold_every_region)
{
    struct Case {
        const char* file;
        int min_w, min_h;
        std::vector<Rect> regions;
    };
    std::vector<Rect> glyphs, cells, pictures, backdrop;
    // Glyphs run left to right, then down: the remainder gives the column and the quotient the
    // row.
    for (int n = 0; n < GLYPH_COUNT; ++n)
        glyphs.push_back(
            {GLYPH_W * (n % GLYPHS_PER_ROW), GLYPH_H * (n / GLYPHS_PER_ROW), GLYPH_W, GLYPH_H});
    for (int n = 0; n < TILE_SHEET_CELLS; ++n)
        cells.push_back({n * CELL_PX_SHEET, 0, CELL_PX_SHEET, CELL_PX_SHEET});
    for (const PictureRegion& r : PICTURE_REGIONS)
        pictures.push_back(rect_of(r));
    for (int k = 0; k < 4; ++k)
        backdrop.push_back({BG_FIELD_W * k, 0, BG_FIELD_W, BG_FIELD_H});
    // The backdrop holds two panels side by side, each with its own score and lives patch. The
    // patch Y values already count from the top of the sheet, so BG_PANEL_Y is not added to them.
    for (int p = 0; p < 2; ++p) {
        backdrop.push_back({BG_PANEL_W * p, BG_PANEL_Y, BG_PANEL_W, BG_PANEL_H});
        backdrop.push_back(
            {BG_PANEL_W * p + SCORE_PATCH_X, SCORE_PATCH_Y, SCORE_PATCH_W, SCORE_PATCH_H});
        backdrop.push_back(
            {BG_PANEL_W * p + LIVES_PATCH_X, LIVES_PATCH_Y, LIVES_PATCH_W, LIVES_PATCH_H});
    }
    // clang-format off
    const Case cases[] = {
        {"fontn.dat", FONT_SHEET_MIN_W, FONT_SHEET_MIN_H, glyphs},
        {"chr.chr", TILE_SHEET_MIN_W, TILE_SHEET_MIN_H, cells},
        {"logo.chr", PICTURE_SHEET_MIN_W, PICTURE_SHEET_MIN_H, pictures},
        {"bg.chr", BACKDROP_SHEET_MIN_W, BACKDROP_SHEET_MIN_H, backdrop},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Sheet sh(c.file);
        ASSERT_NE(sh.s, nullptr) << SDL_GetError();
        EXPECT_EQ(sh.s->format->BitsPerPixel, 16);
        // The tests compare raw pixel values, so the bit layout has to be fixed: five bits of red
        // on top, six of green, five of blue.
        EXPECT_EQ(sh.s->format->Rmask, 0xF800u);
        EXPECT_EQ(sh.s->format->Gmask, 0x07E0u);
        EXPECT_EQ(sh.s->format->Bmask, 0x001Fu);
        EXPECT_GE(sh.s->w, c.min_w);
        EXPECT_GE(sh.s->h, c.min_h);
        for (const Rect& r : c.regions)
            EXPECT_TRUE(inside(sh.s, r)) << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
}

// The clears copy picture-sheet pixel (0,0) through the black key; the
// logo, title and caption move without an erase, so whatever their edges
// leave behind must be that same colour and nothing may be see-through.
TEST(assets_velodat, clear_colour_is_not_black_and_moving_pictures_leave_no_trail)
{
    Sheet sh("logo.chr");
    ASSERT_NE(sh.s, nullptr);
    const uint16_t clear = sh.at(0, 0);
    EXPECT_NE(clear, 0);
    for (const PictureRegion* r : {&PIC_LOGO, &PIC_TITLE, &PIC_CAPTION}) {
        SCOPED_TRACE(r->name);
        EXPECT_EQ(count_black(sh, rect_of(*r)), 0);
    }
    // A picture that moves by n pixels uncovers a strip n wide on the side it leaves, so each
    // strip here is as deep as the largest step in that direction.
    struct Edge {
        const char* what;
        Rect r;
    };
    // clang-format off
    const Edge edges[] = {
        {"logo, left 5 columns (slides right by up to 5)", {PIC_LOGO.sx, PIC_LOGO.sy, 5, PIC_LOGO.h}},
        {"title, top 2 rows (drops by 2)", {PIC_TITLE.sx, PIC_TITLE.sy, PIC_TITLE.w, 2}},
        {"caption, bottom 2 rows (rises by 2)", {PIC_CAPTION.sx, PIC_CAPTION.sy + PIC_CAPTION.h - 2, PIC_CAPTION.w, 2}},
        {"caption, left column (sways)", {PIC_CAPTION.sx, PIC_CAPTION.sy, 1, PIC_CAPTION.h}},
        {"caption, right column (sways)", {PIC_CAPTION.sx + PIC_CAPTION.w - 1, PIC_CAPTION.sy, 1, PIC_CAPTION.h}},
    };
    // clang-format on
    for (const Edge& e : edges) {
        SCOPED_TRACE(e.what);
        EXPECT_TRUE(plain(sh, e.r));
        // The strip is known to be of one colour from the check above, so its first pixel speaks
        // for all of it.
        EXPECT_EQ(sh.at(e.r.x, e.r.y), clear);
    }
}

TEST(assets_velodat, empty_tile_is_see_through_and_brick_and_stone_are_solid)
{
    Sheet sh("chr.chr");
    ASSERT_NE(sh.s, nullptr);
    auto cell = [](int n) { return Rect{n * CELL_PX_SHEET, 0, CELL_PX_SHEET, CELL_PX_SHEET}; };
    // The 64 is written out, and means a wholly black cell only while CELL_PX_SHEET is 8.
    EXPECT_EQ(count_black(sh, cell(0)), 64);
    EXPECT_EQ(count_black(sh, cell(1)), 0);
    EXPECT_EQ(count_black(sh, cell(6)), 0);
    for (int n = 2; n < TILE_SHEET_CELLS; ++n)
        EXPECT_LT(count_black(sh, cell(n)), 64) << "cell " << n;
}

TEST(assets_velodat, every_glyph_but_the_space_and_the_gap_has_ink)
{
    Sheet sh("fontn.dat");
    ASSERT_NE(sh.s, nullptr);
    for (int n = 0; n < GLYPH_COUNT; ++n) {
        Rect r{GLYPH_W * (n % GLYPHS_PER_ROW), GLYPH_H * (n / GLYPHS_PER_ROW), GLYPH_W, GLYPH_H};
        bool empty = count_black(sh, r) == GLYPH_W * GLYPH_H;
        // Works both ways: glyphs 0 and 292 must be blank, and a blank one anywhere else fails.
        EXPECT_EQ(empty, n == 0 || n == 292) << "glyph " << n;
    }
}

// The panel's figures are drawn under and beside the labels, and the game
// restores them from the panel's own pixels: labels must keep out of the
// figure cells, and the panel must be plain there.
TEST(assets_velodat, panel_art_keeps_clear_of_the_figures)
{
    Sheet pics("logo.chr"), bg("bg.chr");
    ASSERT_NE(pics.s, nullptr);
    ASSERT_NE(bg.s, nullptr);
    // clang-format off
    const Rect figures[] = {
        {SCORE_TEXT_X, SCORE_TEXT_Y, 6 * GLYPH_W, GLYPH_H},
        {LIVES_TEXT_X, LIVES_TEXT_Y, GLYPH_W, GLYPH_H},
        {LEVEL_TEXT_X, LEVEL_TEXT_Y, 3 * GLYPH_W, GLYPH_H},
        {ALPHA_TEXT_X, ALPHA_TEXT_Y, GLYPH_W, GLYPH_H},
    };
    // clang-format on
    for (const PictureRegion* p :
         {&PIC_PANEL_TITLE, &PIC_PANEL_FOOT, &PIC_LABEL_SCORE, &PIC_LABEL_LIVES, &PIC_LABEL_LEVEL}) {
        for (const Rect& f : figures) {
            // Figures and labels are both in screen coordinates here, so their common part runs
            // from the larger start to the smaller end. Rectangles that only touch give x0 == x1
            // and are passed over.
            int x0 = std::max(f.x, p->dx), y0 = std::max(f.y, p->dy);
            int x1 = std::min(f.x + f.w, p->dx + p->w), y1 = std::min(f.y + f.h, p->dy + p->h);
            if (x0 >= x1 || y0 >= y1)
                continue;
            // Moves the common part from the screen back into the sheet. A label with dx 16, w 10
            // and sx 100 against a figure at x 20, w 8 overlaps from 20 to 26, which is sheet x
            // 104, 6 wide.
            Rect overlap{p->sx + x0 - p->dx, p->sy + y0 - p->dy, x1 - x0, y1 - y0};
            EXPECT_EQ(count_black(pics, overlap), overlap.w * overlap.h) << p->name;
        }
    }
    for (int p = 0; p < 2; ++p) {
        EXPECT_TRUE(
            plain(bg, {BG_PANEL_W * p + SCORE_PATCH_X, SCORE_PATCH_Y, SCORE_PATCH_W, SCORE_PATCH_H}));
        EXPECT_TRUE(
            plain(bg, {BG_PANEL_W * p + LIVES_PATCH_X, LIVES_PATCH_Y, LIVES_PATCH_W, LIVES_PATCH_H}));
        // The level and the alpha figure have no patch constants of their own, so their screen
        // places are turned into backdrop places, once for each of the two panels.
        for (const Rect& f : {figures[2], figures[3]})
            EXPECT_TRUE(plain(bg, {BG_PANEL_W * p + f.x - BG_PANEL_X, BG_PANEL_Y + f.y, f.w, f.h}));
    }
}

TEST(assets_velodat, banners_are_opaque_plates)
{
    Sheet sh("logo.chr");
    ASSERT_NE(sh.s, nullptr);
    for (const PictureRegion* r : {&PIC_READY, &PIC_CAUGHT, &PIC_GAME_OVER, &PIC_GIVE_UP,
                                   &PIC_LEVEL_CLEAR, &PIC_CRUSHED, &PIC_ENDING}) {
        // only the rounded corners may be see-through
        EXPECT_LE(count_black(sh, rect_of(*r)), 4 * 6) << r->name;
        EXPECT_NE(sh.at(r->sx + r->w / 2, r->sy), 0) << r->name;
    }
}

// --- sound ----------------------------------------------------------------

// The file's bytes as unsigned numbers, for reading its header fields.
std::vector<uint8_t> read_bytes(const std::string& path)
{
    const std::string bytes = read_file(path);
    return {bytes.begin(), bytes.end()};
}

uint32_t le32(const std::vector<uint8_t>& b, size_t at)
{
    // The lowest byte comes first: 44 AC 00 00 in hex gives 68 + 172 * 256 = 44100. The top byte
    // is widened to unsigned before its shift, as a set high bit would not fit in an int.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

struct Mixer {
    bool open = false;
    Mixer()
    {
        open = SDL_Init(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 1024) == 0;
    }
    ~Mixer()
    {
        // The audio device is closed before SDL itself shuts down, and only if it was opened.
        if (open)
            Mix_CloseAudio();
        SDL_Quit();
    }
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;
};

// Samples as the mixer (opened like the game, 44.1 kHz mono) will play them.
std::vector<int16_t> decoded(const char* name)
{
    // The mixer converts to the format of the open device while loading, so a Mixer must be alive
    // here. Ogg files go through the same call as WAV files.
    Mix_Chunk* c = Mix_LoadWAV(data_path(name).c_str());
    if (!c)
        return {};
    const int16_t* s = reinterpret_cast<const int16_t*>(c->abuf);
    // alen counts bytes, two to a sample. The samples are copied out because the chunk is freed
    // next.
    std::vector<int16_t> out(s, s + c->alen / 2);
    Mix_FreeChunk(c);
    return out;
}

double peak(const std::vector<int16_t>& s)
{
    int m = 0;
    // Widened to int first, since -32768 has no positive partner in 16 bits. That sample gives a
    // peak of exactly 1.0.
    for (int16_t v : s)
        m = std::max(m, std::abs(static_cast<int>(v)));
    return m / 32768.0;
}

double rms(const std::vector<int16_t>& s)
{
    double sum = 0;
    for (int16_t v : s)
        sum += static_cast<double>(v) * v;
    return s.empty() ? 0 : std::sqrt(sum / s.size()) / 32768.0;
}

TEST(assets_velodat, music_is_mono_44k_vorbis_of_the_intended_length_and_loops_without_a_click)
{
    Mixer mixer;
    ASSERT_TRUE(mixer.open) << SDL_GetError();
    struct Case {
        const char* file;
        double min_s, max_s;
        bool loops;
    };
    // clang-format off
    const Case cases[] = {
        {"quillmoss.ogg", 1.5, 3.0, false},
        {"op.ogg", 20, 60, true},
        {"music.ogg", 30, 90, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<uint8_t> b = read_bytes(data_path(c.file));
        // first packet of the first page: "\x01vorbis", version, channels, rate
        ASSERT_GT(b.size(), 40u);
        ASSERT_EQ(std::string(b.begin(), b.begin() + 4), "OggS");
        // The page header takes 28 bytes here, so the packet's type byte is at 28 and the name at
        // 29 to 34. Four bytes of version follow, which puts the channel count at 39 and the rate
        // at 40.
        ASSERT_EQ(std::string(b.begin() + 29, b.begin() + 35), "vorbis");
        EXPECT_EQ(b[39], 1);
        EXPECT_EQ(le32(b, 40), 44100u);

        Mix_Music* m = Mix_LoadMUS(data_path(c.file).c_str());
        EXPECT_NE(m, nullptr) << Mix_GetError();
        if (m)
            Mix_FreeMusic(m);

        std::vector<int16_t> s = decoded(c.file);
        ASSERT_FALSE(s.empty()) << Mix_GetError();
        double seconds = s.size() / 44100.0;
        EXPECT_GE(seconds, c.min_s);
        EXPECT_LE(seconds, c.max_s);
        EXPECT_LE(peak(s), 0.99);
        EXPECT_GE(rms(s), 0.05);
        if (c.loops) {
            // the jump from the last sample back to the first is no bigger
            // than the ordinary steps of the music
            std::vector<int> steps;
            for (size_t i = 1; i < s.size(); ++i)
                steps.push_back(std::abs(s[i] - s[i - 1]));
            // Finds the 99th percentile without sorting everything: of 1000 steps, the one at
            // index 990. The largest step would be a weaker limit, as one loud hit could hide a
            // click.
            std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
            int p99 = steps[steps.size() * 99 / 100];
            EXPECT_LE(std::abs(s.front() - s.back()), p99);
            // 4410 samples are the last tenth of a second.
            EXPECT_GT(rms({s.end() - 4410, s.end()}), 0.01) << "no fade-out at the loop point";
        }
    }
}

TEST(assets_velodat, effects_are_short_mono_16_bit_wavs_that_carry_over_the_music_and_never_clip_with_it)
{
    Mixer mixer;
    ASSERT_TRUE(mixer.open) << SDL_GetError();
    // the game plays music at volume 20 of 128 to start with, up to 120, and
    // effects at full volume
    double music_level = 0;
    double music_peak = 0;
    for (const char* m : {"op.ogg", "music.ogg", "quillmoss.ogg"}) {
        // Scaled to the starting volume, and the loudest track is kept, so the effects are
        // measured against the hardest case.
        music_level = std::max(music_level, rms(decoded(m)) * 20 / 128);
        music_peak = std::max(music_peak, peak(decoded(m)));
    }
    ASSERT_GT(music_level, 0);

    struct Case {
        const char* file;
        double max_s;
    };
    std::vector<double> peaks;
    // The order matters: peaks[0] is the dig and peaks[1] the chime in the sum at the end.
    for (const Case& c : {Case{"dig.wav", 0.3}, Case{"get.wav", 0.4}}) {
        SCOPED_TRACE(c.file);
        std::vector<uint8_t> b = read_bytes(data_path(c.file));
        ASSERT_GT(b.size(), 44u);
        ASSERT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
        // The fixed offsets below count on the format chunk coming straight after the WAVE tag,
        // which this line requires.
        ASSERT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
        EXPECT_EQ(b[20] | b[21] << 8, 1); // PCM
        EXPECT_EQ(b[22] | b[23] << 8, 1); // mono
        EXPECT_EQ(le32(b, 24), 44100u);
        EXPECT_EQ(b[34] | b[35] << 8, 16);

        std::vector<int16_t> s = decoded(c.file);
        ASSERT_FALSE(s.empty()) << Mix_GetError();
        EXPECT_LT(s.size() / 44100.0, c.max_s);
        peaks.push_back(peak(s));
        // at volume 20, heard over the music from its start, yet less than
        // 10 dB over it even when two start at once (A and B together)
        EXPECT_GT(rms({s.begin(), s.begin() + std::min<size_t>(s.size(), 4410)}), music_level);
        // 10 dB is a factor of about 3.16 in amplitude. With a music level of 0.02 the limit is
        // 0.063, so one effect must stay under 0.032.
        EXPECT_LT(2 * rms(s), music_level * std::pow(10.0, 10.0 / 20));
    }
    // at volume 120 the music's peak, two digs' and a chime's together stay
    // under full scale
    EXPECT_LT(music_peak * 120 / 128 + 2 * peaks[0] + peaks[1], 1.0);
}

} // namespace
