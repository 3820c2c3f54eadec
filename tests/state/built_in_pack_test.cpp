// The six built-in levels as a pack: the committed packs/velo.pack is what
// velo-builtin-pack writes, and reads back as the game's own maps.
#include "state/built_in_pack.h"
#include "state/levels.h"
#include "state/pack.h"

#include "scratch_files.h"

#include <gtest/gtest.h>

#include <string>

TEST(state_built_in_pack, the_committed_pack_is_what_the_tool_writes)
{
    const std::string committed = read_file(VELO_SOURCE_DIR "/packs/velo.pack");
    EXPECT_EQ(committed, write_pack(built_in_pack()))
        << "write it again: build-test/velo-builtin-pack packs/velo.pack";
}

TEST(state_built_in_pack, the_committed_pack_reads_as_the_six_built_in_maps)
{
    Pack pack;
    std::string error;
    ASSERT_TRUE(read_pack_file(VELO_SOURCE_DIR "/packs/velo.pack", pack, error)) << error;
    ASSERT_EQ(pack.levels.size(), size_t(LEVEL_COUNT));
    for (int level = 0; level < LEVEL_COUNT; ++level)
        for (int row = 0; row < MAP_ROWS; ++row)
            EXPECT_EQ(pack.levels[level].rows[row], level_table[level][row])
                << "level " << level + 1 << " row " << row;
}
