#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "behavior/project_one.h"
#include "behavior/tree_reloader.h"
#include "support/scratch_folder.h"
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

// A tree file saved while Project One runs, between two looks at the folder
// (what a look finds is the folder as the worker reads it, input from outside
// the run like a key): the look that finds it finishes whenever the machine
// lets it, and the replay takes it at the update the recording did (the water
// carrier stands still from then on).
TEST(ReplayTreeSaveTest, ASavedTreeFileIsTakenAtTheUpdateTheRecordingTookIt)
{
    const ScratchFolder scratch;
    const std::filesystem::path content = scratch.path / "content";
    std::filesystem::copy(TESSALY_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
    const std::filesystem::path water = content / "Source/Student/Project_1/Trees/Water_PrioritizeFlames.txt";
    const std::string original = [&] {
        std::ifstream in(water);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    RunRecording recorded = random_use(Project::PROJECT_ONE, 99, 10 * 60, {});
    recorded.content = content;
    std::optional<uint64_t> saved_at;
    bool recording = true;
    recorded.before_update = [&](uint64_t update, Project& project) {
        TreeReloader& reloader = static_cast<ProjectOne&>(project).get_tree_reloader();
        if (recording) {
            // Updates here take microseconds: the recording lets each look finish
            // before the next update, so that its looks end within the run however
            // busy the machine is. The replay runs free and must follow the plan.
            reloader.wait_for_look();
        }
        if (!saved_at && update >= 3 * 60 && !reloader.is_looking()) {
            saved_at = update;
            std::ofstream(water, std::ios::trunc) << "TREENAME(Water_PrioritizeFlames)\nTREENODE(L_Idle, 0)\n";
        }
    };
    testing::internal::CaptureStdout();
    play(recorded, false);
    const std::optional<uint64_t> recorded_save = saved_at;
    saved_at.reset();
    recording = false;
    std::ofstream(water, std::ios::trunc) << original;
    RunRecording replayed = recorded;
    play(replayed, true);
    const std::string log = testing::internal::GetCapturedStdout();

    ASSERT_TRUE(recorded_save.has_value());
    EXPECT_EQ(saved_at, recorded_save);
    EXPECT_NE(log.find("Tree files: re-read Water_PrioritizeFlames.txt, 1 running trees rebuilt"), std::string::npos);
    ASSERT_EQ(recorded.digests.size(), 10u * 60);
    ASSERT_EQ(replayed.digests.size(), recorded.digests.size());
    for (size_t update = 0; update < recorded.digests.size(); ++update) {
        ASSERT_EQ(replayed.digests[update], recorded.digests[update]) << "first difference at update " << update;
    }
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
