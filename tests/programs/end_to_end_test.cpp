// Whole games from the title, through velo-replay, checked on their traces.
#include "replay_support.h"

#include <gtest/gtest.h>

#include <algorithm>

using nlohmann::json;

// Plays pinned input scripts through the replay program and compares the trace, a list of JSON
// records in the order they happened, with exact expectations. A test first requires status 0,
// then collects the records of one kind with records(), or finds a landmark banner with
// find_record() and reads its neighbours by fixed offsets. Those offsets make the order of events
// part of what is tested: a record added or dropped between a banner and its frame fails the test.
static std::string replay_script(const std::string& name)
{
    return read_file(VELO_SOURCE_DIR "/tests/pinned/" + name);
}

static int gold_cells(const json& frame)
{
    const std::string map = frame.at("map");
    return int(std::count(map.begin(), map.end(), '5'));
}

// Index in the trace of the first record matching `ev` (and `name`, if given)
// at or after `from`; the trace size when there is none.
static size_t find_record(const ReplayRun& run, size_t from, const std::string& ev,
                          const std::string& name = "")
{
    // The name is read with a default of "" because some records, such as halt, have none and at()
    // would throw on them.
    for (size_t i = from; i < run.trace.size(); ++i)
        if (run.trace[i].at("ev") == ev && (name.empty() || run.trace[i].value("name", "") == name))
            return i;
    return run.trace.size();
}

TEST(programs_end_to_end, clearing_level_1_moves_on_to_level_2_with_an_extra_life)
{
    ReplayRun run = run_replay(replay_script("clear_level_1.txt"));
    ASSERT_EQ(run.status, 0) << run.stderr_text;

    std::vector<json> sfx = records(run, "sfx");
    int digs = int(std::count(sfx.begin(), sfx.end(), json({{"ev", "sfx"}, {"name", "dig"}})));
    int golds = int(std::count(sfx.begin(), sfx.end(), json({{"ev", "sfx"}, {"name", "gold"}})));
    EXPECT_EQ(golds, 8);
    EXPECT_EQ(records(run, "banner").size(), 1u);

    // The clear comes in the frame after the one that took the last gold.
    size_t clear = find_record(run, 0, "banner", "PIC_LEVEL_CLEAR");
    ASSERT_LT(clear, run.trace.size());
    size_t last_gold_frame = clear;
    // Steps back before testing, so the search starts at the record ahead of the banner and ends
    // on the nearest earlier frame.
    while (run.trace[--last_gold_frame].at("ev") != "frame") {
    }
    EXPECT_EQ(gold_cells(run.trace[last_gold_frame]), 0);
    EXPECT_EQ(run.trace[last_gold_frame]["level_index"], 0);
    EXPECT_EQ(run.trace[clear + 1], json({{"ev", "halt"}}));
    EXPECT_EQ(run.trace[clear + 2], json({{"ev", "delay"}, {"ms", 2500}}));

    const json& clear_frame = run.trace[clear + 3];
    ASSERT_EQ(clear_frame["ev"], "frame");
    // level_index counts from 0, so 1 is level 2; the frame that carries the clear already shows
    // it.
    EXPECT_EQ(clear_frame["level_index"], 1);
    // Four is one above the three a game starts with; the next test counts those down as 2, 1, 0,
    // -1.
    EXPECT_EQ(clear_frame["lives"], 4);
    EXPECT_EQ(clear_frame["setup_mode"], 1);
    EXPECT_EQ(clear_frame["attempt_over"], 1);
    EXPECT_EQ(clear_frame["back_to_title"], 0);
    // The dig count comes from this same trace, so the sum follows the script: 5 digs would give
    // 800 - 100 = 700.
    EXPECT_EQ(clear_frame["score"], 8 * 100 - 20 * digs);

    const json& setup = run.trace[clear + 4];
    EXPECT_EQ(setup["ev"], "setup");
    EXPECT_EQ(setup["setup_mode"], 1);
    EXPECT_EQ(setup["level_index"], 1);

    // Level 2 is loaded: the player and guards at its starts, seven gold.
    const json& first = run.trace[find_record(run, clear + 4, "frame")];
    EXPECT_EQ(first["player"]["col"], 11);
    EXPECT_EQ(first["player"]["row"], 10);
    EXPECT_EQ(first["guards"][0]["col"], 26);
    EXPECT_EQ(first["guards"][0]["row"], 2);
    EXPECT_EQ(gold_cells(first), 7);
    EXPECT_TRUE(first["holes"].empty());
}

TEST(programs_end_to_end, losing_all_four_lives_ends_in_game_over_and_the_title)
{
    ReplayRun run = run_replay(replay_script("lose_all_lives.txt"));
    ASSERT_EQ(run.status, 0) << run.stderr_text;

    std::vector<std::string> banners;
    for (const json& b : records(run, "banner"))
        banners.push_back(b["name"]);
    // One capture and three give-ups: a life is lost either way.
    std::vector<std::string> expected = {"PIC_CAUGHT", "PIC_GIVE_UP", "PIC_GIVE_UP", "PIC_GIVE_UP",
                                         "PIC_GAME_OVER"};
    EXPECT_EQ(banners, expected);

    // Each lost life ends its frame with one life fewer; the retries keep the map.
    std::vector<int> lives_after;
    std::vector<int> modes_after;
    for (const json& f : records(run, "frame"))
        if (f["attempt_over"] == 1) {
            lives_after.push_back(f["lives"]);
            modes_after.push_back(f["setup_mode"]);
        }
    // Lives count the attempts left after the current one, so a game begun with 3 has four
    // attempts and ends at -1.
    EXPECT_EQ(lives_after, (std::vector<int>{2, 1, 0, -1}));
    // 2 marks a retry of the same level; the last 0 belongs to the game over, after which no retry
    // is set up.
    EXPECT_EQ(modes_after, (std::vector<int>{2, 2, 2, 0}));
    std::vector<json> setups = records(run, "setup");
    ASSERT_EQ(setups.size(), 4u);
    // Starts at 1 because the first setup opens the game and is no retry.
    for (size_t i = 1; i < setups.size(); ++i)
        EXPECT_EQ(setups[i]["setup_mode"], 2);

    // Game over: banner, halt, delay, halt again, the wait, then the title.
    size_t over = find_record(run, 0, "banner", "PIC_GAME_OVER");
    // Bounds the offsets up to over + 5 used below, and also fails when the banner was not found,
    // as over is then the trace size.
    ASSERT_LT(over + 5, run.trace.size());
    EXPECT_EQ(run.trace[over + 1], json({{"ev", "halt"}}));
    EXPECT_EQ(run.trace[over + 2], json({{"ev", "delay"}, {"ms", 2000}}));
    EXPECT_EQ(run.trace[over + 3], json({{"ev", "halt"}}));
    const json& last_frame = run.trace[over + 4];
    EXPECT_EQ(last_frame["ev"], "frame");
    EXPECT_EQ(last_frame["back_to_title"], 1);
    EXPECT_EQ(last_frame["player"]["col"], 4);
    EXPECT_EQ(last_frame["player"]["row"], 3);
    EXPECT_EQ(last_frame["score"], 0);
    EXPECT_EQ(run.trace[over + 5], json({{"ev", "title"}}));
    EXPECT_EQ(records(run, "title").size(), 2u);

    for (const json& f : records(run, "frame")) {
        EXPECT_GE(f["score"], 0);
        EXPECT_LE(f["score"], 999999);
    }
}

static std::vector<std::string> banner_names(const ReplayRun& run)
{
    std::vector<std::string> names;
    for (const json& b : records(run, "banner"))
        names.push_back(b["name"]);
    return names;
}

TEST(programs_end_to_end, select_held_across_a_give_up_gives_up_the_retry_too)
{
    ReplayRun run = run_replay(replay_script("give_up_with_select_held.txt"));
    ASSERT_EQ(run.status, 0) << run.stderr_text;
    EXPECT_EQ(banner_names(run),
              (std::vector<std::string>{"PIC_GIVE_UP", "PIC_GIVE_UP", "PIC_GIVE_UP"}));
    std::vector<int> lives_after;
    // The frame that returns to the title is left out, so the list holds just the lives after the
    // three give-ups.
    for (const json& f : records(run, "frame"))
        if (f["attempt_over"] == 1 && f["back_to_title"] == 0)
            lives_after.push_back(f["lives"]);
    EXPECT_EQ(lives_after, (std::vector<int>{2, 1, 0}));
    // Each retry gave up in its first frame: three polls, three attempts.
    const std::vector<json> frames = records(run, "frame");
    ASSERT_GE(frames.size(), 6u);
    for (size_t i = 3; i < 6; ++i)
        EXPECT_EQ(frames[i]["attempt_over"], 1) << "frame " << frames[i]["n"];
    EXPECT_EQ(frames.back()["back_to_title"], 1);
    EXPECT_EQ(records(run, "title").size(), 2u);
}

TEST(programs_end_to_end, caught_on_level_2_retries_level_2_with_its_map)
{
    ReplayRun run = run_replay(replay_script("caught_on_level_2.txt"));
    ASSERT_EQ(run.status, 0) << run.stderr_text;
    EXPECT_EQ(banner_names(run), (std::vector<std::string>{"PIC_LEVEL_CLEAR", "PIC_CAUGHT"}));
    size_t caught = find_record(run, 0, "banner", "PIC_CAUGHT");
    ASSERT_LT(caught, run.trace.size());
    size_t before = caught;
    while (run.trace[--before].at("ev") != "frame") {
    }
    const json& last_frame = run.trace[before];
    EXPECT_EQ(last_frame["level_index"], 1);
    const json& after = run.trace[find_record(run, caught, "frame")];
    // Clearing level 1 had raised the lives to 4, so one capture leaves 3.
    EXPECT_EQ(after["lives"], 3);
    // Being caught costs 300 points, measured against the last frame before the banner: 1000 would
    // become 700.
    EXPECT_EQ(after["score"], last_frame["score"].get<int>() - 300);
    EXPECT_EQ(after["player"]["col"], 11);
    EXPECT_EQ(after["player"]["row"], 10);
    const json& retry = run.trace[find_record(run, caught, "setup")];
    EXPECT_EQ(retry["setup_mode"], 2);
    EXPECT_EQ(retry["level_index"], 1);
    // Compares the run's last frame with the one that ended the attempt; a fresh copy of the
    // level, with taken gold put back, would differ.
    EXPECT_EQ(records(run, "frame").back()["map"], after["map"]) << "the retry keeps the map";
}
