// velo-replay --paced holds frames to the game's own pace; what the game does
// must not change with it.
#include "replay_support.h"

#include <gtest/gtest.h>

#include <string>

TEST(replay_paced, paced_frames_trace_as_unpaced_ones_and_their_pace_is_reported)
{
    const std::string script = "START\n12 RIGHT\n8 A LEFT\n";
    ReplayRun unpaced = run_replay(script);
    ReplayRun paced = run_replay(script, {"--paced"});
    ASSERT_EQ(unpaced.status, 0) << unpaced.stderr_text;
    ASSERT_EQ(paced.status, 0) << paced.stderr_text;
    EXPECT_EQ(paced.trace, unpaced.trace);
    EXPECT_EQ(unpaced.stderr_text, "");
    // One summary line, on standard error, over every frame played.
    EXPECT_EQ(paced.stderr_text.rfind("velo-replay: paced 21 frames at 20 a second: intervals ", 0), 0u)
        << paced.stderr_text;
    EXPECT_EQ(paced.stderr_text.find('\n'), paced.stderr_text.size() - 1) << paced.stderr_text;
}
