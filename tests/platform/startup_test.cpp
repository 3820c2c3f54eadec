// The start-up failure path, run in the real game binary as a child process.
#include "child_process.h"
#include "platform/sheets.h"
#include "platform/startup.h"
#include "test_surfaces.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const SHEET_FILES[] = {"velodat/fontn.dat", "velodat/chr.chr", "velodat/logo.chr",
                                   "velodat/bg.chr"};

// A scratch folder to start the game in, holding a stand-in launcher, on
// PATH under the launcher's own name, that leaves a mark if anything runs it.
struct StartFolder {
    ScratchDir scratch{"velo-startup-test"};
    fs::path dir = scratch.path;
    StartFolder()
    {
        const fs::path stand_in = dir / fs::path(LAUNCHER_PATH).filename();
        write_file(stand_in, "#!/bin/sh\ntouch '" + (dir / "launcher-ran").string() + "'\n");
        fs::permissions(stand_in, fs::perms::owner_all);
    }

    bool launcher_ran() const
    {
        return fs::exists(dir / "launcher-ran");
    }

    // Blank sheets of their least sizes, so only the driver can fail.
    void add_sheets() const
    {
        fs::create_directory(dir / "velodat");
        const int sizes[][2] = {{FONT_SHEET_MIN_W, FONT_SHEET_MIN_H},
                                {TILE_SHEET_MIN_W, TILE_SHEET_MIN_H},
                                {PICTURE_SHEET_MIN_W, PICTURE_SHEET_MIN_H},
                                {BACKDROP_SHEET_MIN_W, BACKDROP_SHEET_MIN_H}};
        for (int i = 0; i < 4; ++i) {
            SurfacePtr sheet = make_surface16(sizes[i][0], sizes[i][1]);
            fill16(sheet.get(), 0);
            ASSERT_EQ(SDL_SaveBMP(sheet.get(), (dir / SHEET_FILES[i]).c_str()), 0) << SDL_GetError();
        }
    }
};

// Starts the game in `dir`, with the stand-in launcher first on PATH.
ChildRun run_game_in(const fs::path& dir, const char* video_driver, const char* audio_driver)
{
    ChildSetup setup;
    setup.dir = dir.string();
    const char* path = std::getenv("PATH");
    setup.env = {{"SDL_VIDEODRIVER", video_driver},
                 {"SDL_AUDIODRIVER", audio_driver},
                 {"PATH", dir.string() + ":" + (path ? path : "/usr/bin:/bin")}};
    // A start that succeeds never ends; the failure path ends in well under this.
    setup.give_up_seconds = 60;
    const ChildRun run = run_child(VELO_GAME_PATH, {}, setup);
    EXPECT_FALSE(run.given_up) << "the game did not end";
    return run;
}

// Which video driver SDL picks by itself in this environment, so a test
// can tell a machine with no display from one whose SDL finds a screen.
std::string driver_sdl_picks()
{
    SDL_Init(SDL_INIT_VIDEO);
    char name[32] = "";
    const bool named = SDL_VideoDriverName(name, sizeof name) != nullptr;
    SDL_Quit();
    return named ? name : "";
}

bool real_launcher_present()
{
    return access(LAUNCHER_PATH, X_OK) == 0;
}

} // namespace

TEST(platform_startup, failed_video_exits_1_with_one_line_and_runs_no_launcher_from_here)
{
    if (real_launcher_present())
        GTEST_SKIP() << "a real launcher would be started";
    // With the dummy audio driver the mixer opens even though SDL_Init fails,
    // so the failure path must close it without crashing.
    for (const char* audio : {"dummy", "no-such-audio"}) {
        SCOPED_TRACE(std::string("audio driver ") + audio);
        StartFolder folder;
        folder.add_sheets();
        const ChildRun run = run_game_in(folder.dir, "no-such-video", audio);
        EXPECT_TRUE(run.exited) << "status " << run.status << "\n" << run.err;
        EXPECT_EQ(run.status, 1);
        const std::vector<std::string> lines = lines_of(run.err);
        ASSERT_EQ(lines.size(), 1u) << run.err;
        EXPECT_NE(lines[0].find("SDL_Init"), std::string::npos) << lines[0];
        EXPECT_FALSE(folder.launcher_ran());
    }
}

TEST(platform_startup, failure_path_names_each_missing_data_file_on_its_own_line)
{
    if (real_launcher_present())
        GTEST_SKIP() << "a real launcher would be started";
    StartFolder folder;
    const ChildRun run = run_game_in(folder.dir, "no-such-video", "dummy");
    EXPECT_TRUE(run.exited) << "status " << run.status;
    EXPECT_EQ(run.status, 1);
    const std::vector<std::string> lines = lines_of(run.err);
    for (const char* file : SHEET_FILES) {
        int lines_naming = 0;
        for (const std::string& line : lines)
            lines_naming += line.find(file) != std::string::npos;
        EXPECT_EQ(lines_naming, 1) << file << " in:\n" << run.err;
    }
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("SDL_Init"), std::string::npos) << run.err;
    EXPECT_FALSE(folder.launcher_ran());
}

// With no display SDL falls back to a driver that shows nothing; the game
// must say so and stop, not play on unseen. A driver the player names is
// theirs (every other test names dummy), so only an unnamed one counts.
TEST(platform_startup, a_game_with_no_display_to_show_on_says_so_in_one_line_and_exits_1)
{
    if (real_launcher_present())
        GTEST_SKIP() << "a real launcher would be started";
    const char* const NO_DISPLAY[] = {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"};
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* name : NO_DISPLAY) {
        if (const char* value = std::getenv(name))
            saved.emplace_back(name, value);
        unsetenv(name);
    }
    const std::string picked = driver_sdl_picks();
    for (const auto& [name, value] : saved)
        setenv(name.c_str(), value.c_str(), 1);
    if (picked != "offscreen" && picked != "dummy")
        GTEST_SKIP() << "SDL finds a screen here without a display: " << picked;

    StartFolder folder;
    folder.add_sheets();
    ChildSetup setup;
    setup.dir = folder.dir.string();
    const char* path = std::getenv("PATH");
    // A session's own folder, as any login has: without one, the Wayland
    // library SDL tries first says so on stderr by itself.
    // SDL has unloaded the display libraries it tried by the time the leak
    // check runs, so what they keep has no module left to suppress by.
    setup.env = {{"PATH", folder.dir.string() + ":" + (path ? path : "/usr/bin:/bin")},
                 {"XDG_RUNTIME_DIR", folder.dir.string()},
                 {"ASAN_OPTIONS", "detect_leaks=0"}};
    setup.unset_env.assign(std::begin(NO_DISPLAY), std::end(NO_DISPLAY));
    // Left to run, the fault this catches never ends.
    setup.give_up_seconds = 60;
    const ChildRun run = run_child(VELO_GAME_PATH, {}, setup);
    ASSERT_FALSE(run.given_up) << "the game played on with nothing to show it on";
    EXPECT_TRUE(run.exited) << "status " << run.status << "\n" << run.err;
    EXPECT_EQ(run.status, 1);
    const std::vector<std::string> lines = lines_of(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_EQ(lines[0], "velo: start-up failed (no display to show the game on: SDL fell back to its " +
                            picked + " driver, and DISPLAY and WAYLAND_DISPLAY are unset)");
    EXPECT_FALSE(folder.launcher_ran());
}
