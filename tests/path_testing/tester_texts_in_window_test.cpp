/*
 * Starts a headless Project Two process on a scratch copy of the content folder and checks which
 * texts appear in a drawn frame after the path tester has run. Each test changes the tester
 * through its pointer, ticks the engine once and looks through the texts recorded for that frame.
 * A reading therefore describes the state at the latest tick, and a change has to come before the
 * tick that should show it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "path_testing/path_tester.h"
#include "project_table/headless_process.h"
#include "rendering/recording_renderer.h"
#include "support/scratch_folder.h"
#include "world/world.h"

namespace {

// Project Two on the shipped working folders, with a tests folder of one
// file whose two cases on map 1 both fail (each claims a one-step path) and
// one speed pair.
class TesterTextsInWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tests and Output are not copied, so the process sees just the cases written below and an
        // Output folder that starts empty. The text "1 speed report" depends on that empty start.
        for (const auto& entry : std::filesystem::directory_iterator(TESSALY_CONTENT_DIR)) {
            const std::string name = entry.path().filename().string();
            if (name != "Tests" && name != "Output") {
                std::filesystem::copy(entry.path(), folder.path / name, std::filesystem::copy_options::recursive);
            }
        }
        std::filesystem::create_directories(folder.path / "Output");
        // The goals lie 28 and 20 columns from their starts, so a claimed cardinal distance of 1
        // cannot be met.
        folder.write("Tests/a.json", R"({"Name": "A", "Settings": {"Method": "A*", "Heuristic": "Octile",
            "Weight": 1.0, "Smoothing": false, "Rubberbanding": false}, "Expected Results": [
            {"Map": 1, "Start": {"Row": 19, "Col": 2}, "Goal": {"Row": 19, "Col": 30}, "Cardinal Distance": 1,
             "Diagonal Distance": 0, "Has Solution": true, "Requires Visual Confirmation": false},
            {"Map": 1, "Start": {"Row": 20, "Col": 5}, "Goal": {"Row": 20, "Col": 25}, "Cardinal Distance": 1,
             "Diagonal Distance": 0, "Has Solution": true, "Requires Visual Confirmation": false}]})");
        folder.write("Tests/Speed.txt", R"([[{"Row": 19, "Col": 2}, {"Row": 19, "Col": 30}]])");
        // The start log is held back and printed only as the message of a failed assertion.
        testing::internal::CaptureStdout();
        const bool started = process.start({.folder = folder.path, .project = Project::PROJECT_TWO});
        const std::string log = testing::internal::GetCapturedStdout();
        // A fatal failure in SetUp skips the test body, so no test uses the pointers while they
        // are null. TearDown still runs.
        ASSERT_TRUE(started) << log;
        engine = &process.engine();
        path_tester = process.world().path_tester.get();
        ASSERT_TRUE(path_tester);
    }
    void TearDown() override
    {
        testing::internal::CaptureStdout();
        process.stop();
        testing::internal::GetCapturedStdout();
    }

    // The texts of the next frame, in drawing order.
    std::vector<std::string> drawn_texts()
    {
        // The tick also advances a test run in progress, so calling this during a run moves the
        // run on.
        engine->tick();
        std::vector<std::string> texts;
        for (const auto& text : process.renderer().last_frame().texts) {
            texts.push_back(text.text);
        }
        return texts;
    }

    static bool shows(const std::vector<std::string>& texts, const std::string& text)
    {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    // Members are destroyed in reverse order, so the process goes before the folder it works in.
    ScratchFolder folder;
    HeadlessProcess process;
    Engine* engine = nullptr;
    PathTester* path_tester = nullptr;
};

TEST_F(TesterTextsInWindowTest, SpeedReportsAreNamedOnlyAfterASpeedTest)
{
    const std::vector<std::string> before = drawn_texts();
    // A substring search catches any count and both the singular and the plural.
    EXPECT_FALSE(std::any_of(before.begin(), before.end(),
                             [](const std::string& t) { return t.find("speed report") != std::string::npos; }));

    testing::internal::CaptureStdout();
    const std::filesystem::path report = path_tester->run_speed_test();
    testing::internal::GetCapturedStdout();
    ASSERT_FALSE(report.empty());
    EXPECT_TRUE(shows(drawn_texts(), "1 speed report in Output"));
}

TEST_F(TesterTextsInWindowTest, AFailedCaseShowsItsMapStartAndGoalWhileItIsReplayed)
{
    EXPECT_FALSE(shows(drawn_texts(), "Map 1\nStart [19, 2]\nGoal [19, 30]"));
    path_tester->run_all_tests();
    testing::internal::CaptureStdout();
    // The bound keeps a run that never ends from hanging the test; the assertion after the loop
    // tells the two ways out apart.
    for (int i = 0; i < 100 && path_tester->is_running(); ++i) {
        engine->tick();
    }
    testing::internal::GetCapturedStdout();
    ASSERT_FALSE(path_tester->is_running());
    ASSERT_EQ(path_tester->get_failed_cases().size(), 2u);
    // The first failed case is shown without any selection; select_next_failed then moves to the
    // second.
    EXPECT_TRUE(shows(drawn_texts(), "Map 1\nStart [19, 2]\nGoal [19, 30]"));

    path_tester->select_next_failed();
    const std::vector<std::string> second = drawn_texts();
    EXPECT_TRUE(shows(second, "Map 1\nStart [20, 5]\nGoal [20, 25]"));
    EXPECT_FALSE(shows(second, "Map 1\nStart [19, 2]\nGoal [19, 30]"));
}

} // namespace
