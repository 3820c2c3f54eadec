// End-to-end checks of the title, the level set-up and the frame loop,
// through velo-replay's trace.
#include "core/random.h"
#include "replay_support.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using nlohmann::json;

// Feeds button scripts to velo-replay through run_replay and checks the records its trace leaves,
// picked out by event name. Each test first requires exit status 0, since the trace of a failed
// run would prove little. Two tests look beyond the trace: one repeats the game's random draws to
// work out the expected picks, the other compares a saved picture with the tile sheet.
TEST(game_flow, title_pass_runs_its_steps_in_order)
{
    ReplayRun run = run_replay("START\n2 -\n");
    ASSERT_EQ(run.status, 0) << run.stderr_text;
    // Frame records are not in this list; they are counted separately below.
    std::vector<std::string> expected = {"title", "halt",   "volume", "music", "delay", "delay", "music",
                                         "halt",  "volume", "setup",  "delay", "music", "end"};
    EXPECT_EQ(event_names(run), expected);
    std::vector<json> music = records(run, "music");
    ASSERT_EQ(music.size(), 3u);
    EXPECT_EQ(music[0], json({{"ev", "music"}, {"file", "velodat/quillmoss.ogg"}, {"loops", 0}}));
    EXPECT_EQ(music[1], json({{"ev", "music"}, {"file", "velodat/op.ogg"}, {"loops", -1}}));
    EXPECT_EQ(music[2], json({{"ev", "music"}, {"file", "velodat/music.ogg"}, {"loops", -1}}));
    std::vector<json> delays = records(run, "delay");
    ASSERT_EQ(delays.size(), 3u);
    EXPECT_EQ(delays[0]["ms"], 2400);
    EXPECT_EQ(delays[1]["ms"], 500);
    EXPECT_EQ(delays[2]["ms"], 2000);
    EXPECT_EQ(records(run, "volume")[0]["value"], 20);
    EXPECT_EQ(records(run, "frame").size(), 3u);
    // One START and two idle entries make three polls, and each gives one frame.
    EXPECT_EQ(records(run, "end")[0], json({{"ev", "end"}, {"frames", 3}, {"polls", 3}}));
}

TEST(game_flow, setup_picks_come_from_rand_after_the_title_waits)
{
    // Four passes of the title wait (each draws once) before START reads pressed.
    ReplayRun run = run_replay("4 -\nSTART\n");
    ASSERT_EQ(run.status, 0) << run.stderr_text;
    restart_game_rand(1);
    // These five draws come before the set-up's own and must be thrown away, or the picks below
    // would be computed from the wrong values.
    for (int i = 0; i < 5; ++i)
        (void)game_rand();
    // The order matters: the first draw after the waits picks one of 16 backdrops, the second one
    // of 2 panels.
    int backdrop = game_rand() % 16;
    int panel = game_rand() % 2;
    std::vector<json> setups = records(run, "setup");
    ASSERT_EQ(setups.size(), 1u);
    EXPECT_EQ(setups[0]["backdrop_pick"], backdrop);
    EXPECT_EQ(setups[0]["panel_pick"], panel);
    EXPECT_EQ(setups[0]["setup_mode"], 1);
    EXPECT_EQ(setups[0]["level_index"], 0);
}

TEST(game_flow, l_or_r_returns_to_a_new_title_pass_and_held_start_starts_at_once)
{
    // START held at the poll that ends the L frame: the next title wait
    // starts the game without a poll, so the script lasts into game two.
    ReplayRun run = run_replay("START\n3 -\nL\nSTART\n");
    ASSERT_EQ(run.status, 0) << run.stderr_text;
    EXPECT_EQ(records(run, "title").size(), 2u);
    EXPECT_EQ(records(run, "setup").size(), 2u);
    std::vector<json> frames = records(run, "frame");
    // Frame 4 is the one that leaves for the title, after four earlier frames. Frame 5 already
    // belongs to the second game, so it shows a fresh score and lives.
    ASSERT_EQ(frames.size(), 6u);
    EXPECT_EQ(frames[4]["back_to_title"], 1);
    EXPECT_EQ(frames[4]["attempt_over"], 1);
    EXPECT_EQ(frames[5]["score"], 0);
    EXPECT_EQ(frames[5]["lives"], 3);
    EXPECT_EQ(frames[5]["back_to_title"], 0);
}

TEST(game_flow, first_frame_of_level_one_shows_player_and_guards_at_their_starts)
{
    const ScratchDir scratch("velo-shot");
    const std::string shot = scratch.path + "/frame1.bmp";
    ReplayRun run = run_replay("START\n-\n", {"--shot", "1:" + shot});
    ASSERT_EQ(run.status, 0) << run.stderr_text;
    SDL_Surface* picture = SDL_LoadBMP(shot.c_str());
    ASSERT_NE(picture, nullptr);
    SDL_Surface* tiles = SDL_LoadBMP(VELO_SOURCE_DIR "/velodat/chr.chr");
    ASSERT_NE(tiles, nullptr);
    // Gives a pixel as 0xRRGGBB through the surface's own format, so the picture and the tile
    // sheet can be compared even if their depths differ. The value starts at zero because a pixel
    // may fill fewer than four bytes.
    auto pixel = [](SDL_Surface* s, int x, int y) {
        Uint8 r, g, b;
        SDL_LockSurface(s);
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        Uint32 value = 0;
        std::memcpy(&value, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
        SDL_UnlockSurface(s);
        SDL_GetRGB(value, s->format, &r, &g, &b);
        return (Uint32(r) << 16) | (Uint32(g) << 8) | b;
    };
    // Every non-black pixel of a sprite cell shows where the sprite is drawn.
    auto sprite_at = [&](int cell, int col, int row) {
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                Uint32 want = pixel(tiles, cell * 8 + x, y);
                // Black in the sheet matches whatever the picture holds there, so the background
                // may show through a sprite.
                if (want != 0 && pixel(picture, col * 8 + x, row * 8 + y) != want)
                    return false;
            }
        return true;
    };
    // Cell 7 starts at x 56 in the sheet's top row, and column 4, row 3 is pixel 32,24 of the
    // picture.
    EXPECT_TRUE(sprite_at(7, 4, 3));
    // The three guards share cell 8; this one is looked for at pixel 176,72.
    EXPECT_TRUE(sprite_at(8, 22, 9));
    EXPECT_TRUE(sprite_at(8, 17, 15));
    EXPECT_TRUE(sprite_at(8, 13, 21));
    SDL_FreeSurface(tiles);
    SDL_FreeSurface(picture);
}
