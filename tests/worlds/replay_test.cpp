#include <gtest/gtest.h>

#include <string>

#include "support/world_run.h"

namespace {

// Two minutes of simulated time of random use, recorded and replayed in a
// fresh process: every update's digest agrees, background table hand-overs
// included (Project Two's method button starts them).
class ReplayTest : public testing::TestWithParam<Project::Type> {};

TEST_P(ReplayTest, TwoMinutesOfRandomUseReplayUpdateForUpdate)
{
    constexpr size_t two_minutes = 120 * 60;
    RunRecording recorded = random_use(GetParam(), 4242 + uint64_t(GetParam()), two_minutes, {KEY_SPACE});
    testing::internal::CaptureStdout();
    play(recorded, false);
    RunRecording replayed = recorded;
    play(replayed, true);
    testing::internal::GetCapturedStdout();

    ASSERT_EQ(recorded.digests.size(), two_minutes);
    ASSERT_EQ(replayed.digests.size(), two_minutes);
    for (size_t update = 0; update < two_minutes; ++update) {
        ASSERT_EQ(replayed.digests[update], recorded.digests[update]) << "first difference at update " << update;
    }
    // The digests follow the run: random use changes what the world shows.
    EXPECT_NE(recorded.digests.front(), recorded.digests.back());
}

// A different seed is a different run: the digest sees it.
TEST(ReplayDigestTest, AnotherSeedGivesAnotherRun)
{
    RunRecording first = random_use(Project::PROJECT_ONE, 1, 600, {});
    RunRecording second = first;
    second.seed = 2;
    testing::internal::CaptureStdout();
    play(first, false);
    play(second, false);
    testing::internal::GetCapturedStdout();
    EXPECT_NE(first.digests.back(), second.digests.back());
}

std::string project_name(const testing::TestParamInfo<Project::Type>& info)
{
    return std::string(find_project(info.param)->option);
}

INSTANTIATE_TEST_SUITE_P(EveryProject, ReplayTest,
                         testing::Values(Project::PROJECT_ONE, Project::PROJECT_TWO, Project::PROJECT_THREE,
                                         Project::PROJECT_FINAL),
                         project_name);

} // namespace
