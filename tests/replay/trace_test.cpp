// The records velo-replay writes: keys in order, numbers plain, text escaped.
#include "state/state.h"
#include "core/hooks.h"
#include "replay/trace.h"

#include <gtest/gtest.h>

#include <string>

// Compares the whole record as one string, so a renamed, moved or added key fails here. Most
// fields get values of their own, which makes two swapped fields visible.
TEST(replay_trace, frame_record_keys_stand_in_order_with_holes_by_index)
{
    GameState s;
    s.frame_count = 42;
    s.guard_tick = 255;
    s.move_count = 3;
    s.score = 120;
    s.lives = -1;
    s.level_index = 5;
    s.setup_mode = SETUP_RETRY;
    s.attempt_over = 1;
    s.back_to_title = 0;
    s.music_volume = 25;
    s.player_col = 4;
    s.player_row = 29;
    s.player_sprite = SPR_PLAYER_LEFT;
    s.player_falling = 1;
    s.player_dead = 0;
    // The two zeros after the row fill members that the record does not show. The -1 and 1 after
    // them come out as dir_x and dir_y.
    s.guards[0] = Guard{22, 9, 0, 0, -1, 1, SPR_GUARD_RIGHT, 1, 0};
    // Guard 1 is left untouched, so its entry shows the default values, and guard 2 differs from
    // it in climbing alone.
    s.guards[2].climbing = 1;
    s.tile_map[0] = TILE_BRICK;
    s.tile_map[MAP_CELLS - 1] = TILE_GUARD_START;
    s.tile_map[31] = TILE_HOLE;
    s.dig_timer[31] = 7;
    // Set after index 31 but expected before it, since the list goes by index. Cell 2 is not a
    // hole tile, so the list must follow the timers and not the map.
    s.dig_timer[2] = 98;

    std::string map(MAP_CELLS, '0');
    map[0] = '1';
    map[31] = '2';
    map[MAP_CELLS - 1] = '8';
    const std::string expected =
        "{\"ev\":\"frame\",\"n\":4294967296,\"frame_count\":42,\"guard_tick\":255,\"move_count\":3,"
        "\"score\":120,\"lives\":-1,\"level_index\":5,\"setup_mode\":2,\"attempt_over\":1,"
        "\"back_to_title\":0,\"music_volume\":25,"
        "\"player\":{\"col\":4,\"row\":29,\"sprite\":9,\"falling\":1,\"dead\":0},"
        "\"guards\":[{\"col\":22,\"row\":9,\"dir_x\":-1,\"dir_y\":1,\"sprite\":12,\"falling\":1,\"climbing\":0},"
        "{\"col\":0,\"row\":0,\"dir_x\":0,\"dir_y\":0,\"sprite\":8,\"falling\":0,\"climbing\":0},"
        "{\"col\":0,\"row\":0,\"dir_x\":0,\"dir_y\":0,\"sprite\":8,\"falling\":0,\"climbing\":1}],"
        "\"map\":\"" +
        map + "\",\"holes\":[[2,98],[31,7]]}\n";
    std::string out;
    // 4294967296 is 2 to the power 32, one more than 32 bits can hold, so a frame number cut to 32
    // bits would show as 0.
    append_frame_record(out, 4294967296ull, s);
    EXPECT_EQ(out, expected);

    GameState empty;
    // The append functions add to what the string holds, so it is emptied before the next record.
    out.clear();
    append_frame_record(out, 1, empty);
    EXPECT_NE(out.find(",\"holes\":[]}\n"), std::string::npos);
}

TEST(replay_trace, event_records_write_their_fields_in_order)
{
    std::string out;
    append_event_record(out, {"title", {}});
    append_event_record(out,
                        {"music", {trace_text("file", "velodat/op.ogg"), trace_number("loops", -1)}});
    append_event_record(out, {"setup",
                              {trace_number("setup_mode", SETUP_LOAD), trace_number("level_index", 2),
                               trace_number("backdrop_pick", 15), trace_number("panel_pick", 1)}});
    // Quote, backslash and newline must all be escaped. A raw newline would split the record in
    // two for a reader that goes line by line.
    append_event_record(out, {"sfx", {trace_text("name", "a\"b\\c\n")}});
    // Frames and polls differ here, so writing them in the wrong order would be noticed.
    append_end_record(out, 31, 32);
    EXPECT_EQ(
        out,
        "{\"ev\":\"title\"}\n"
        "{\"ev\":\"music\",\"file\":\"velodat/op.ogg\",\"loops\":-1}\n"
        "{\"ev\":\"setup\",\"setup_mode\":1,\"level_index\":2,\"backdrop_pick\":15,\"panel_pick\":1}\n"
        "{\"ev\":\"sfx\",\"name\":\"a\\\"b\\\\c\\u000a\"}\n"
        "{\"ev\":\"end\",\"frames\":31,\"polls\":32}\n");
}
