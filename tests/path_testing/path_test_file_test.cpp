/*
 * Checks the reader that turns a JSON test description into a TestFile. It returns true and fills
 * the caller's object, or returns false, prints its messages to stdout and leaves the object as it
 * was. The helpers build the text from pieces, so each bad file can differ from a good one in a
 * chosen place. Messages are compared in full and in order, which also shows where reading stops.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "path_testing/path_test_file.h"
#include "support/scratch_folder.h"

namespace {

// The weight is pasted in without quotes, so its spelling decides the JSON type: "1.0" is a float
// and "1" an integer. The method is put in quotes.
std::string settings_json(const std::string& weight = "1.0", const std::string& method = "A*")
{
    return R"({"Method": ")" + method + R"(", "Heuristic": "Euclidean", "Weight": )" + weight +
           R"(, "Smoothing": true, "Rubberbanding": false})";
}

const std::string good_case = R"({"Map": 3, "Start": {"Row": 1, "Col": 2}, "Goal": {"Row": 30, "Col": 31},
    "Cardinal Distance": 7, "Diagonal Distance": 9, "Has Solution": true,
    "Requires Visual Confirmation": false, "Status": "Passed: left over from an earlier run"})";

// The cases are raw text between the brackets. The caller supplies the commas, an empty string
// gives an empty array, and text that is no object at all can be passed to test the refusal.
std::string file_json(const std::string& settings, const std::string& cases)
{
    return R"({"Name": "Group", "Settings": )" + settings + R"(, "Expected Results": [)" + cases + "]}";
}

TEST(PathTestFileTest, ReadsEverythingAndForcesStepAndColouring)
{
    ScratchFolder folder;
    // The second case reverses both flags of the first, so a value carried over from one case to
    // the next would show.
    const auto path = folder.write("group.json", file_json(settings_json("2.5e-1", "Dijkstra"), good_case + ", " +
        R"({"Map": 0, "Start": {"Row": 0, "Col": 0}, "Goal": {"Row": 0, "Col": 0}, "Cardinal Distance": 0,
            "Diagonal Distance": 0, "Has Solution": false, "Requires Visual Confirmation": true})"));
    TestFile file;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(read_test_file(path, file));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    EXPECT_EQ(file.name, "Group");
    EXPECT_EQ(file.settings.method, 4); // unknown names are kept as "Invalid"
    EXPECT_EQ(file.settings.heuristic, 3);
    // 0.25 has an exact float value, so comparing without a tolerance works. The exponent form
    // counts as a float.
    EXPECT_EQ(file.settings.weight, 0.25f);
    EXPECT_TRUE(file.settings.smoothing);
    EXPECT_FALSE(file.settings.rubberbanding);
    // This flag and the next have no member in the JSON; the reader sets them itself.
    EXPECT_FALSE(file.settings.single_step);
    EXPECT_TRUE(file.settings.debug_coloring);

    ASSERT_EQ(file.cases.size(), 2u);
    const TestCase& first = file.cases[0];
    EXPECT_EQ(first.map, 3);
    // Row and column differ in both positions, so swapping them would be noticed.
    EXPECT_EQ(first.start, (GridPos{.col = 2, .row = 1}));
    EXPECT_EQ(first.goal, (GridPos{.col = 31, .row = 30}));
    EXPECT_EQ(first.cardinal_distance, 7);
    EXPECT_EQ(first.diagonal_distance, 9);
    EXPECT_TRUE(first.has_solution);
    EXPECT_FALSE(first.requires_visual_confirmation);
    EXPECT_FALSE(first.status.has_value()); // "Status" is never read
    EXPECT_FALSE(file.cases[1].has_solution);
    EXPECT_TRUE(file.cases[1].requires_visual_confirmation);
}

struct BadFile {
    const char* name;
    std::string text;
    // Expected log lines; "@" stands for the file's path.
    std::vector<std::string> messages;
};

TEST(PathTestFileTest, RejectsBadFilesWithEveryMessageInReadingOrder)
{
    const std::string no_goal = R"({"Map": 1, "Start": {"Row": 1, "Col": 1}, "Cardinal Distance": 0,
        "Diagonal Distance": 0, "Has Solution": true, "Requires Visual Confirmation": false})";
    // Within one object reading goes on after a bad member, so "everything_wrong" gives seven
    // messages. Between objects it stops sooner: with bad settings the 5 in the case list isn't
    // reported, and after the bad case 1 the 2 isn't either. A missing or wrongly typed list is
    // still reported after bad settings. The weight 1e39 is a valid JSON number but exceeds the
    // largest float, about 3.4e38.
    const BadFile cases[] = {
        {"root_array", "[1, 2]", {"Test Case@ is not an object"}},
        {"integer_weight", file_json(settings_json("1"), good_case),
         {"Pathing Settings @ Weight member is not a float"}},
        {"everything_wrong",
         R"({"Name": 5, "Settings": {"Heuristic": 2, "Weight": 1, "Smoothing": "yes"}})",
         {"Test Case@ Name member is not a string", "Pathing Settings @ does not have Method member",
          "Pathing Settings @ Heuristic member is not a string", "Pathing Settings @ Weight member is not a float",
          "Pathing Settings @ Smoothing member is not a boolean",
          "Pathing Settings @ does not have Rubberbanding member",
          "Test Case @ does not have an expected results member"}},
        {"no_name_no_settings", R"({"Expected Results": {}})",
         {"Test Case@ does not have Name member", "Test Case@ does not have a Settings member",
          "Test Case @ expected results member is not an array"}},
        {"settings_not_object", R"({"Name": "x", "Settings": [], "Expected Results": [5]})",
         {"Pathing Settings @ is not an object"}},
        {"weight_too_big", file_json(settings_json("1e39"), ""), {"Pathing Settings @ Weight member is not a float"}},
        {"second_case_without_goal", file_json(settings_json(), good_case + ", " + no_goal),
         {"Test Data @ does not have a Goal member"}},
        {"case_not_object", file_json(settings_json(), "[]"), {"Test Data @ is not an object"}},
        {"bad_case_members",
         file_json(settings_json(), R"({"Map": 1.0, "Start": [], "Goal": {"Col": 1.5}, "Diagonal Distance": 0,
             "Has Solution": 1, "Requires Visual Confirmation": false})"),
         {"Test Data @ Map member is not an integer", "Grid Position @ is not an object",
          "Grid Position @ does not have Row member", "Grid Position @ Col member is not an integer",
          "Test Data @ does not have Cardinal Distance member", "Test Data @ Has Solution member is not a boolean"}},
        {"first_bad_case_stops_reading", file_json(settings_json(), "1, 2"), {"Test Data @ is not an object"}},
    };
    ScratchFolder folder;
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = folder.write(c.name, c.text);
        std::string expected;
        // The message is copied because the path is written into it.
        for (std::string message : c.messages) {
            // Only the first "@" is replaced. A message without one would make replace throw, so
            // each expected line needs its mark.
            message.replace(message.find('@'), 1, path.string());
            expected += message + "\n";
        }
        TestFile file;
        // A marker value: if it survives, the reader didn't store the name before it had accepted
        // the whole file. This matters for files whose name is valid and whose fault comes later.
        file.name = "untouched";
        testing::internal::CaptureStdout();
        EXPECT_FALSE(read_test_file(path, file));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
        EXPECT_EQ(file.name, "untouched");
    }
}

TEST(PathTestFileTest, UnreadableFileGivesTheParseError)
{
    ScratchFolder folder;
    const auto path = folder.write("broken.json", R"({"Name": "x",})");
    TestFile file;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(read_test_file(path, file));
    // The text after the path is the JSON parser's own wording for the trailing comma, so a parser
    // with other messages would fail here.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error parsing document " + path.string() + ": Missing a name for object member.\n");
}

TEST(PathTestFileTest, TextThatIsNotUtf8RejectsTheFile)
{
    ScratchFolder folder;
    // The byte 0xff never occurs in UTF-8. The u after it isn't a hex digit, so the escape ends
    // there.
    const std::string bad_name =
        "{\"Name\": \"Gro\xffup\", \"Settings\": " + settings_json() + ", \"Expected Results\": []}";
    // A truncated sequence in a member that is not even read.
    std::string bad_status = good_case;
    // 9 is the length of "left over". The two bytes put in its place begin a three-byte character
    // that never ends.
    bad_status.replace(bad_status.find("left over"), 9, "\xe2\x82");
    bad_status = file_json(settings_json(), bad_status);
    // Both texts give the same message, since the encoding is checked while the document is
    // parsed, before any member is looked up.
    for (const std::string& text : {bad_name, bad_status}) {
        const auto path = folder.write("bad.json", text);
        TestFile file;
        file.name = "untouched";
        testing::internal::CaptureStdout();
        EXPECT_FALSE(read_test_file(path, file));
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Error parsing document " + path.string() + ": Invalid encoding in string.\n");
        EXPECT_EQ(file.name, "untouched");
    }
}

// A list without cases is a valid file, unlike one where the list is missing or isn't an array.
TEST(PathTestFileTest, EmptyCaseListIsAccepted)
{
    ScratchFolder folder;
    TestFile file;
    ASSERT_TRUE(read_test_file(folder.write("empty.json", file_json(settings_json(), "")), file));
    EXPECT_TRUE(file.cases.empty());
}

} // namespace
