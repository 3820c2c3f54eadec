// Damaged and hand-made data files: each of the nine files in turn (a test
// each) is missing, empty, cut short, another BMP, random bytes or a
// directory. The game must start, name what it cannot use, and play
// exactly as it would with good files: the data never steers play.
#include "platform/sheets.h"
#include "replay_support.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct DataFile {
    const char* name;
    int least_w, least_h; // 0 for the sounds
};

// clang-format off
const DataFile DATA_FILES[] = {
    {"fontn.dat", FONT_SHEET_MIN_W, FONT_SHEET_MIN_H},
    {"chr.chr", TILE_SHEET_MIN_W, TILE_SHEET_MIN_H},
    {"logo.chr", PICTURE_SHEET_MIN_W, PICTURE_SHEET_MIN_H},
    {"bg.chr", BACKDROP_SHEET_MIN_W, BACKDROP_SHEET_MIN_H},
    {"quillmoss.ogg", 0, 0},
    {"op.ogg", 0, 0},
    {"music.ogg", 0, 0},
    {"dig.wav", 0, 0},
    {"get.wav", 0, 0},
};
// clang-format on

// Every sheet region and every sound is used: two title passes (the jingle,
// the title music), digs and gold, a give-up with its banner and a retry,
// L back to the title, and a second game.
constexpr const char* PLAY_SCRIPT =
    "START\n-\nRIGHT\nRIGHT\n3 -\n5 RIGHT\n3 RIGHT\nB\nRIGHT\n4 -\n"
    "A\nB\n6 LEFT\nSELECT\n3 -\nVOLUP\nVOLDOWN\nL\n4 -\nSTART\n5 RIGHT\n";
// Replays run faster than sound plays; this one waits on the title and
// plays on long enough (a second or more) for looping music cut early to
// be decoded to its cut again and again.
constexpr const char* LONG_SCRIPT = "START\n2500 -\nL\n2500 -\nSTART\n";

// A BMP the game could read, of any size and depth, with a non-black
// top-left pixel and black (key) stripes.
std::string valid_bmp(int w, int h, int depth)
{
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, depth, 0, 0, 0, 0);
    if (!s)
        return {};
    if (depth == 8) {
        SDL_Color colours[2] = {{0, 0, 0, 0}, {200, 120, 40, 0}};
        SDL_SetColors(s, colours, 0, 2);
    }
    for (int y = 0; y < h; ++y) {
        SDL_Rect row = {0, Sint16(y), Uint16(w), 1};
        SDL_FillRect(s, &row, y % 3 == 0 ? SDL_MapRGB(s->format, 200, 120, 40) : 0);
    }
    const ScratchDir scratch("velo-bmp");
    const std::string path = scratch / "sheet.bmp";
    const bool saved = SDL_SaveBMP(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return saved ? read_file(path) : std::string();
}

std::string random_bytes(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::string bytes(n, '\0');
    for (char& c : bytes)
        c = char(rng() & 0xFF);
    return bytes;
}

enum class Named {
    yes,
    if_unusable
};

struct Damage {
    const char* name;
    // Leaves the file damaged; `good` is the real file's bytes.
    void (*apply)(const fs::path& file, const std::string& good, const DataFile& f);
    Named named;
    // Only when the real file has at least this many bytes.
    size_t needs_bytes;
    // Played long enough for the music to reach the cut.
    bool long_run = false;
};

int sheet_w(const DataFile& f)
{
    return f.least_w ? f.least_w : 64;
}
int sheet_h(const DataFile& f)
{
    return f.least_h ? f.least_h : 64;
}
bool is_sheet(const DataFile& f)
{
    return f.least_w > 0;
}

void cut(const fs::path& file, const std::string& good, size_t n)
{
    write_file(file, good.substr(0, n));
}

// clang-format off
const Damage DAMAGES[] = {
    {"missing", [](const fs::path& p, const std::string&, const DataFile&) { fs::remove(p); },
     Named::yes, 0},
    {"empty", [](const fs::path& p, const std::string&, const DataFile&) { write_file(p, ""); },
     Named::yes, 0},
    {"cut inside the first header",
     [](const fs::path& p, const std::string& g, const DataFile&) { cut(p, g, 10); }, Named::yes,
     11},
    {"cut after the headers",
     [](const fs::path& p, const std::string& g, const DataFile&) { cut(p, g, 200); },
     Named::if_unusable, 201},
    {"cut early in the data",
     [](const fs::path& p, const std::string& g, const DataFile&) { cut(p, g, 5000); },
     Named::if_unusable, 5001, true},
    {"cut in half",
     [](const fs::path& p, const std::string& g, const DataFile&) { cut(p, g, g.size() / 2); },
     Named::if_unusable, 2},
    {"one byte short",
     [](const fs::path& p, const std::string& g, const DataFile&) { cut(p, g, g.size() - 1); },
     Named::if_unusable, 2},
    {"smaller BMP than the regions need",
     [](const fs::path& p, const std::string&, const DataFile& f) {
         write_file(p, valid_bmp(sheet_w(f) / 2, sheet_h(f) / 2 + 1, 16));
     },
     Named::yes, 0},
    {"larger BMP",
     [](const fs::path& p, const std::string&, const DataFile& f) {
         write_file(p, valid_bmp(sheet_w(f) + 64, sheet_h(f) + 64, 16));
     },
     Named::if_unusable, 0},
    {"8-bit BMP",
     [](const fs::path& p, const std::string&, const DataFile& f) {
         write_file(p, valid_bmp(sheet_w(f), sheet_h(f), 8));
     },
     Named::if_unusable, 0},
    {"24-bit BMP",
     [](const fs::path& p, const std::string&, const DataFile& f) {
         write_file(p, valid_bmp(sheet_w(f), sheet_h(f), 24));
     },
     Named::if_unusable, 0},
    {"32-bit BMP",
     [](const fs::path& p, const std::string&, const DataFile& f) {
         write_file(p, valid_bmp(sheet_w(f), sheet_h(f), 32));
     },
     Named::if_unusable, 0},
    {"random bytes",
     [](const fs::path& p, const std::string& g, const DataFile&) {
         write_file(p, random_bytes(std::max<size_t>(g.size(), 4096), 7));
     },
     Named::yes, 0},
    {"random bytes behind a real signature",
     [](const fs::path& p, const std::string& g, const DataFile&) {
         std::string bytes = random_bytes(std::max<size_t>(g.size(), 4096), 11);
         std::copy(g.begin(), g.begin() + std::min<size_t>(4, g.size()), bytes.begin());
         write_file(p, bytes);
     },
     Named::if_unusable, 4},
    {"a directory",
     [](const fs::path& p, const std::string&, const DataFile&) {
         fs::remove(p);
         fs::create_directory(p);
     },
     Named::yes, 0},
};
// clang-format on

// A sound in place of a sound, or a sheet that meets its contract, is
// used; anything else is named.
bool must_be_named(const Damage& d, const DataFile& f)
{
    if (d.named == Named::yes)
        return true;
    bool is_bmp_case = std::string(d.name).find("BMP") != std::string::npos;
    return is_bmp_case && !is_sheet(f);
}

std::string trace_text(const std::vector<nlohmann::json>& trace)
{
    std::ostringstream out;
    for (const nlohmann::json& r : trace)
        out << r.dump() << '\n';
    return out.str();
}

// The real velodat/ in a scratch folder, for one file to be damaged: the
// others are links to the real ones, the damaged one a file of its own.
struct DataDir {
    ScratchDir scratch{"velo-data-files"};
    fs::path root = scratch.path;
    explicit DataDir(const char* damaged)
    {
        const fs::path real = fs::path(VELO_SOURCE_DIR) / "velodat";
        fs::create_directory(root / "velodat");
        for (const fs::directory_entry& e : fs::directory_iterator(real)) {
            const fs::path to = root / "velodat" / e.path().filename();
            if (e.path().filename() == damaged)
                fs::copy(e.path(), to);
            else
                fs::create_symlink(e.path(), to);
        }
    }
};

void PrintTo(const DataFile& f, std::ostream* out)
{
    *out << f.name;
}

// One data file a test, so that ctest spreads the files over the cores.
class programs_data_files : public ::testing::TestWithParam<DataFile> {};

} // namespace

TEST_P(programs_data_files, every_damaged_file_is_named_and_play_goes_on_unchanged)
{
    ASSERT_TRUE(fs::is_directory(fs::path(VELO_SOURCE_DIR) / "velodat"));
    ReplayRun good = run_replay(PLAY_SCRIPT);
    ASSERT_EQ(good.status, 0) << good.stderr_text;
    ASSERT_FALSE(records(good, "end").empty());
    ASSERT_GE(records(good, "banner").size(), 1u);
    ASSERT_GE(records(good, "title").size(), 2u);
    const std::string good_trace = trace_text(good.trace);
    const DataFile& f = GetParam();
    // Only the sounds are played long.
    std::string good_long_trace;
    if (!is_sheet(f)) {
        ReplayRun good_long = run_replay(LONG_SCRIPT);
        ASSERT_EQ(good_long.status, 0) << good_long.stderr_text;
        good_long_trace = trace_text(good_long.trace);
    }
    {
        const fs::path real = fs::path(VELO_SOURCE_DIR) / "velodat" / f.name;
        const std::string good_bytes = read_file(real);
        for (const Damage& d : DAMAGES) {
            if (good_bytes.size() < d.needs_bytes)
                continue;
            SCOPED_TRACE(std::string(f.name) + ", " + d.name);
            DataDir data(f.name);
            const fs::path file = data.root / "velodat" / f.name;
            d.apply(file, good_bytes, f);
            const bool long_run = d.long_run && !is_sheet(f);
            ReplayRun run = run_replay(long_run ? LONG_SCRIPT : PLAY_SCRIPT, {}, data.root.string());
            EXPECT_EQ(run.status, 0) << run.stderr_text;
            EXPECT_EQ(trace_text(run.trace), long_run ? good_long_trace : good_trace) << run.stderr_text;
            const std::string path = std::string("velodat/") + f.name;
            bool named = run.stderr_text.find(path) != std::string::npos;
            if (must_be_named(d, f)) {
                EXPECT_TRUE(named) << run.stderr_text;
            }
            // Whatever is said about the file fits on lines that name it.
            std::istringstream lines(run.stderr_text);
            for (std::string line; std::getline(lines, line);)
                EXPECT_NE(line.find("velodat/"), std::string::npos) << line;
            std::printf("%-14s %-38s %s\n", f.name, d.name, named ? "named" : "used");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(files, programs_data_files, ::testing::ValuesIn(DATA_FILES),
                         [](const ::testing::TestParamInfo<DataFile>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });
