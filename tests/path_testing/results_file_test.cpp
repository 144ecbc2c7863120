/*
 * Checks how path test results become a JSON document, how that document reaches disk, and how its
 * file name is built. Hand-made results go through format_results(), whose text is compared whole,
 * and write_results_file() must store that same text or return false with a message on standard
 * output. A scratch folder holds the files, so the tests share no state.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "path_testing/results_file.h"
#include "support/scratch_folder.h"

namespace {

// Builds a case whose column and distance values are fixed, so tests tell cases apart by map,
// start row and status. An absent status marks the case as one that needs visual confirmation.
TestCase make_case(int32_t map, int32_t row, std::optional<std::string> status)
{
    TestCase c;
    c.map = map;
    c.start = GridPos{.col = 2, .row = row};
    c.goal = GridPos{.col = 4, .row = 3};
    c.cardinal_distance = 5;
    c.diagonal_distance = 6;
    c.has_solution = true;
    // Must come before the move below, which leaves `status` unfit for this question.
    c.requires_visual_confirmation = !status;
    c.status = std::move(status);
    return c;
}

TEST(ResultsFileTest, LayoutOrderAndOptionalLists)
{
    TestResult clean;
    clean.name = "Clean";
    clean.settings.method = 4; // read from an unknown name
    clean.settings.heuristic = 2;
    clean.settings.weight = 1.01f;
    clean.settings.smoothing = true;
    clean.passed.push_back(make_case(1, 0, "Passed: Path is equivalent to expected"));

    TestResult mixed;
    mixed.name = "Mixed";
    mixed.settings.rubberbanding = true;
    mixed.failed.push_back(make_case(7, 1, "Failed: A path was not found for a valid goal"));
    // With no status, the case is written without a "Status" key, as the end of the expected text
    // shows.
    mixed.visual.push_back(make_case(2, 8, std::nullopt));

    // Compared character for character, so key order, indentation and the missing final newline
    // all count. Lists without cases are left out: "Clean" has no "Failed" or "Visual Tests" key.
    // The weight 1.01f appears as 1.0099999904632569 because widening the float to double exposes
    // its rounding, while 1.0 is exact.
    const std::string expected = R"([
    {
        "Name": "Clean",
        "Status": "Passed: 1, Failed: 0, Visual Tests: 0",
        "Settings": {
            "Method": "Invalid",
            "Heuristic": "Manhattan",
            "Weight": 1.0099999904632569,
            "Smoothing": true,
            "Rubberbanding": false
        },
        "Passed": [
            {
                "Map": 1,
                "Start": {
                    "Row": 0,
                    "Col": 2
                },
                "Goal": {
                    "Row": 3,
                    "Col": 4
                },
                "Cardinal Distance": 5,
                "Diagonal Distance": 6,
                "Has Solution": true,
                "Requires Visual Confirmation": false,
                "Status": "Passed: Path is equivalent to expected"
            }
        ]
    },
    {
        "Name": "Mixed",
        "Status": "Passed: 0, Failed: 1, Visual Tests: 1",
        "Settings": {
            "Method": "A*",
            "Heuristic": "Octile",
            "Weight": 1.0,
            "Smoothing": false,
            "Rubberbanding": true
        },
        "Failed": [
            {
                "Map": 7,
                "Start": {
                    "Row": 1,
                    "Col": 2
                },
                "Goal": {
                    "Row": 3,
                    "Col": 4
                },
                "Cardinal Distance": 5,
                "Diagonal Distance": 6,
                "Has Solution": true,
                "Requires Visual Confirmation": false,
                "Status": "Failed: A path was not found for a valid goal"
            }
        ],
        "Visual Tests": [
            {
                "Map": 2,
                "Start": {
                    "Row": 8,
                    "Col": 2
                },
                "Goal": {
                    "Row": 3,
                    "Col": 4
                },
                "Cardinal Distance": 5,
                "Diagonal Distance": 6,
                "Has Solution": true,
                "Requires Visual Confirmation": true
            }
        ]
    }
])";
    EXPECT_EQ(format_results({clean, mixed}), expected);
}

TEST(ResultsFileTest, WritesTheDocumentAndReportsAnUnwritablePath)
{
    ScratchFolder folder;
    TestResult empty;
    empty.name = "Empty";
    const auto path = folder.path / "Empty_1.json";
    ASSERT_TRUE(write_results_file(path, {empty}));
    std::ostringstream text;
    // The temporary stream lives until the end of this full expression, long enough for its buffer
    // to be copied.
    text << std::ifstream(path).rdbuf();
    EXPECT_EQ(text.str(), format_results({empty}));
    // The quotes belong to the search text: the "Status" line also contains the words Passed and
    // Failed, but never as complete quoted strings.
    EXPECT_EQ(text.str().find("\"Failed\""), std::string::npos);
    EXPECT_EQ(text.str().find("\"Passed\""), std::string::npos);

    // The folder "missing" is never created, so the file cannot be opened.
    const auto unwritable = folder.path / "missing" / "x.json";
    testing::internal::CaptureStdout();
    EXPECT_FALSE(write_results_file(unwritable, {empty}));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error opening file " + unwritable.string() + ": 2\n");
}

// The byte 0xFF cannot occur in valid UTF-8. The write must be refused with a message, and no
// partial file may remain.
TEST(ResultsFileTest, TextThatIsNotUtf8IsNeverWritten)
{
    ScratchFolder folder;
    TestResult result;
    result.name = "Bad \xff name";
    const auto path = folder.path / "Bad_1.json";
    testing::internal::CaptureStdout();
    EXPECT_FALSE(write_results_file(path, {result}));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error writing file " + path.string() + ": the results hold text that is not valid UTF-8\n");
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(ResultsFileTest, RunNameCannotLeaveTheOutputFolder)
{
    const std::filesystem::path folder = "/tmp/out";
    const std::filesystem::path plain = results_file_path(folder, "All_Tests");
    EXPECT_EQ(plain.parent_path(), folder);
    EXPECT_TRUE(plain.filename().string().starts_with("All_Tests_"));
    EXPECT_TRUE(plain.filename().string().ends_with(".json"));

    // Slashes, the backslash and the newline each turn into an underscore, while dots stay. The
    // last underscore expected below is the one that follows any run name, as with "All_Tests_"
    // above; the one before it replaces the newline.
    const std::filesystem::path hostile = results_file_path(folder, "../../etc/x\\y\n");
    EXPECT_EQ(hostile.parent_path(), folder);
    EXPECT_TRUE(hostile.filename().string().starts_with(".._.._etc_x_y__"));
}

} // namespace
