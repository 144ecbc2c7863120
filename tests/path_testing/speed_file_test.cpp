/*
 * Checks the reader of speed test files, JSON arrays of start and goal pairs. Valid text must give
 * the pairs in file order; bad text must give false, an exact message and an empty list. The files
 * are written to a scratch folder because the reader takes a path and repeats it in its messages.
 */
#include <gtest/gtest.h>

#include <string>

#include "path_testing/speed_file.h"
#include "support/scratch_folder.h"

namespace {

std::string pair_json(int r0, int c0, int r1, int c1)
{
    return "[{\"Row\": " + std::to_string(r0) + ", \"Col\": " + std::to_string(c0) + "}, {\"Row\": " +
           std::to_string(r1) + ", \"Col\": " + std::to_string(c1) + "}]";
}

TEST(SpeedFileTest, ReadsPairsInFileOrder)
{
    ScratchFolder folder;
    const auto path = folder.write("Speed.txt", "[" + pair_json(1, 2, 3, 4) + ", " + pair_json(39, 0, 0, 39) + "]");
    std::vector<SpeedPair> pairs;
    ASSERT_TRUE(read_speed_file(path, pairs));
    ASSERT_EQ(pairs.size(), 2u);
    // The JSON gives the row first while GridPos lists the column first; the unequal values would
    // reveal a swap.
    EXPECT_EQ(pairs[0].start, (GridPos{.col = 2, .row = 1}));
    EXPECT_EQ(pairs[0].goal, (GridPos{.col = 4, .row = 3}));
    EXPECT_EQ(pairs[1].start, (GridPos{.col = 0, .row = 39}));
    EXPECT_EQ(pairs[1].goal, (GridPos{.col = 39, .row = 0}));
}

struct BadSpeedFile {
    const char* name;
    std::string text;
    std::string message; // "@" stands for the file's path
};

// Pairs are indexed from 0, so three good pairs put the bad one at [3]. Within a bad pair both
// halves are examined before reading stops, which is why "both_halves_bad" expects two messages.
TEST(SpeedFileTest, FirstBadPairEmptiesTheListWithoutReadingOutOfBounds)
{
    const std::string good = pair_json(1, 1, 2, 2);
    const BadSpeedFile cases[] = {
        {"missing_row", "[" + good + ", " + good + ", " + good + R"(, [{"Col": 1}, {"Row": 2, "Col": 2}]])",
         "Grid Position @[3] does not have Row member\n"},
        {"both_halves_bad", "[" + good + R"(, [{"Row": 1.5, "Col": 1}, 7]])",
         "Grid Position @[1] Row member is not an integer\nGrid Position @[1] is not an object\n"},
        {"root_object", R"({"pairs": []})", "Speed Test @ is not an array\n"},
        {"pair_object", "[" + good + R"(, {"Row": 1, "Col": 1}])", "Speed Pair @[1] is not an array\n"},
        {"short_pair", R"([[{"Row": 1, "Col": 1}]])", "Speed Pair @[0] does not have a start and a goal\n"},
        {"empty_pair", "[[]]", "Speed Pair @[0] does not have a start and a goal\n"},
        {"long_pair", "[" + good + R"(, [{"Row": 1, "Col": 1}, {"Row": 2, "Col": 2}, "x", 7]])",
         "Speed Pair @[1] has 4 elements, not just a start and a goal\n"},
    };
    ScratchFolder folder;
    for (const BadSpeedFile& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = folder.write(c.name, c.text);
        std::string expected = c.message;
        // The search restarts from the beginning after a replacement, so the loop ends only if the
        // path itself holds no "@".
        for (size_t at = expected.find('@'); at != std::string::npos; at = expected.find('@')) {
            expected.replace(at, 1, path.string());
        }
        // Starts with three entries, so an empty list afterwards shows that the reader cleared it,
        // including the good pairs read before the bad one.
        std::vector<SpeedPair> pairs(3);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(read_speed_file(path, pairs));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
        EXPECT_TRUE(pairs.empty());
    }
}

} // namespace
