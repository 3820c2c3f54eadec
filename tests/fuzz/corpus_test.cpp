// The fuzz targets' committed corpora, replayed in every build: inputs that
// once found a fault, or cover a path, keep doing so without clang.
#include "../fuzz/pack_promises.h"
#include "../fuzz/progress_promises.h"
#include "../fuzz/record_promises.h"
#include "../fuzz/script_promises.h"
#include "../fuzz/text_input.h"
#include "scratch_files.h"
#include "test_surfaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> corpus(const char* target)
{
    std::vector<fs::path> files;
    for (const fs::directory_entry& e :
         fs::directory_iterator(fs::path(VELO_SOURCE_DIR) / "fuzz" / "corpus" / target))
        if (e.is_regular_file())
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(fuzz_corpus, script_parser_keeps_its_promises_on_every_corpus_input)
{
    std::vector<fs::path> files = corpus("script");
    ASSERT_FALSE(files.empty());
    for (const fs::path& f : files)
        EXPECT_EQ(broken_script_promise(read_file(f)), "") << f.filename();
}

TEST(fuzz_corpus, record_reader_keeps_its_promises_on_every_corpus_input)
{
    std::vector<fs::path> files = corpus("record");
    ASSERT_FALSE(files.empty());
    for (const fs::path& f : files)
        EXPECT_EQ(broken_record_promise(read_file(f)), "") << f.filename();
}

// The screen's pixels inside a larger buffer: a band of GUARD_PX on every
// side, rows included, holds a colour no glyph is drawn in. A write outside
// the screen lands there and is seen in any build, not only under
// AddressSanitizer.
constexpr int GUARD_PX = 64;
constexpr Uint16 GUARD_COLOUR = 0xA5A5;
constexpr int GUARDED_W = SCREEN_W + 2 * GUARD_PX;
constexpr int GUARDED_H = SCREEN_H + 2 * GUARD_PX;

bool inside_screen(int x, int y)
{
    return x >= GUARD_PX && x < GUARD_PX + SCREEN_W && y >= GUARD_PX && y < GUARD_PX + SCREEN_H;
}

// The first pixel of the band that changed, as "x,y" from the screen's
// corner; empty when the band is whole.
std::string broken_guard(const std::vector<Uint16>& buffer)
{
    for (int y = 0; y < GUARDED_H; ++y)
        for (int x = 0; x < GUARDED_W; ++x)
            if (!inside_screen(x, y) && buffer[size_t(y) * GUARDED_W + x] != GUARD_COLOUR)
                return std::to_string(x - GUARD_PX) + "," + std::to_string(y - GUARD_PX);
    return "";
}

} // namespace

TEST(fuzz_corpus, draw_text_stays_in_bounds_on_every_corpus_input)
{
    std::vector<fs::path> files = corpus("text");
    ASSERT_FALSE(files.empty());
    std::vector<Uint16> buffer(size_t(GUARDED_W) * GUARDED_H, GUARD_COLOUR);
    SurfacePtr guarded(SDL_CreateRGBSurfaceFrom(&buffer[size_t(GUARD_PX) * GUARDED_W + GUARD_PX],
                                                SCREEN_W, SCREEN_H, 16, GUARDED_W * 2, 0xF800, 0x07E0,
                                                0x001F, 0));
    ASSERT_TRUE(guarded);
    int drew = 0;
    for (const fs::path& f : files) {
        for (int y = 0; y < SCREEN_H; ++y)
            std::fill_n(&buffer[size_t(GUARD_PX + y) * GUARDED_W + GUARD_PX], SCREEN_W, Uint16(0));
        const std::string bytes = read_file(f);
        draw_fuzz_text(decode_fuzz_text(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                       guarded.get());
        ASSERT_EQ(broken_guard(buffer), "")
            << f.filename() << " drew outside the screen, first at this pixel";
        for (int y = 0; y < SCREEN_H && !drew; ++y)
            for (int x = 0; x < SCREEN_W; ++x)
                if (buffer[size_t(GUARD_PX + y) * GUARDED_W + GUARD_PX + x] != 0) {
                    ++drew;
                    break;
                }
    }
    EXPECT_GT(drew, 0) << "no corpus input drew on the screen: the band guards nothing";
}

TEST(fuzz_corpus, pack_reader_keeps_its_promises_on_every_corpus_input)
{
    std::vector<fs::path> files = corpus("pack");
    ASSERT_FALSE(files.empty());
    for (const fs::path& f : files)
        EXPECT_EQ(broken_pack_promise(read_file(f)), "") << f.filename();
}

TEST(fuzz_corpus, progress_reader_keeps_its_promises_on_every_corpus_input)
{
    std::vector<fs::path> files = corpus("progress");
    ASSERT_FALSE(files.empty());
    int accepted = 0;
    for (const fs::path& f : files) {
        EXPECT_EQ(broken_progress_promise(read_file(f)), "") << f.filename();
        PackProgress p;
        std::string error;
        accepted += read_progress(read_file(f), "f", p, error);
    }
    EXPECT_GT(accepted, 0)
        << "no corpus input is a good record: the write-back promise is never checked";
}
