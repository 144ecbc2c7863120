/*
 * Checks reading Moving AI maps and scenario lists, and the size limit for text files. The parse
 * functions work on text in memory and return an empty string or the line and reason, while the
 * read functions take a path and print the same reason after naming the file. A map keeps its own
 * height and width beside a grid that is padded to a square. Scenarios are checked against the
 * width and height of the map they are for. A refused input must leave the caller's result as it
 * was.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/moving_ai_map.h"
#include "files/moving_ai_scenarios.h"
#include "files/text_file.h"
#include "support/scratch_folder.h"

namespace {

// Used by the map table and the scenario table alike. The name only labels a failure, since the
// text is parsed without a file.
struct BadText {
    const char* name;
    std::string text;
    std::string problem;
};

const std::string header_3x2 = "type octile\nheight 2\nwidth 3\nmap\n";

TEST(MovingAiMapTest, DamagedMapsAreRefusedWithLineAndReason)
{
    // Both the lines and the order of the checks matter here. A row's length is checked before its
    // characters, so the two \xFF bytes are reported as a short row and not as unknown characters.
    // Positions x count from 0. In huge the number does not fit even in 64 bits and must still end
    // in the range message. In too_few_rows the line named is the one after the last row.
    const BadText cases[] = {
        {"empty", "", "line 1: expected \"type octile\", found \"\""},
        {"other_type", "type tile\nheight 1\nwidth 1\nmap\n.\n", "line 1: expected \"type octile\", found \"type tile\""},
        {"missing_width", "type octile\nheight 2\nmap\n..\n..\n",
         "line 3: expected \"height <rows>\" or \"width <columns>\", found \"map\""},
        {"twice_height", "type octile\nheight 2\nheight 2\nmap\n", "line 3: a second height"},
        {"negative", "type octile\nheight -2\nwidth 2\nmap\n", "line 2: height \"-2\" is not a number from 1 to 1024"},
        {"zero", "type octile\nheight 2\nwidth 0\nmap\n", "line 3: width \"0\" is not a number from 1 to 1024"},
        {"too_large", "type octile\nheight 1025\nwidth 2\nmap\n", "line 2: height \"1025\" is not a number from 1 to 1024"},
        {"huge", "type octile\nheight 99999999999999999999\nwidth 2\nmap\n",
         "line 2: height \"99999999999999999999\" is not a number from 1 to 1024"},
        {"no_map_line", "type octile\nheight 1\nwidth 1\n.\n", "line 4: expected \"map\", found \".\""},
        {"unknown_character", header_3x2 + "...\n.x.\n",
         "line 6: unknown character \"x\" at x 1 (open: . G S, walls: @ O T)"},
        {"control_character", header_3x2 + "..\t\n...\n",
         "line 5: unknown character \"\\x09\" at x 2 (open: . G S, walls: @ O T)"},
        // Water is entered only from water: the search methods cannot keep that rule.
        {"water", header_3x2 + "...\n.WW\n",
         "line 6: water \"W\" at x 1 cannot be searched: it is passable only from water, and the search methods "
         "know open cells and walls alone"},
        // Rows are measured in characters: "\xC3\xA9" is one (e with an acute accent), "\xFF" starts none.
        {"non_ascii_row", header_3x2 + "\xC3\xA9\xC3\xA9\n...\n", "line 5: row 0 has 2 characters, the width is 3"},
        {"non_ascii_character", header_3x2 + "...\n.\xC3\xA9.\n",
         "line 6: unknown character \"\\xC3\\xA9\" at x 1 (open: . G S, walls: @ O T)"},
        {"invalid_utf8", header_3x2 + "...\n\xFF\xFF\n", "line 6: row 1 has 2 characters, the width is 3"},
        {"second_mark", "\xEF\xBB\xBF\xEF\xBB\xBFtype octile\n",
         "line 1: expected \"type octile\", found \"\\xEF\\xBB\\xBFtype octile\""},
        {"short_row", header_3x2 + "...\n..\n", "line 6: row 1 has 2 characters, the width is 3"},
        {"long_row", header_3x2 + "....\n...\n", "line 5: row 0 has 4 characters, the width is 3"},
        {"too_few_rows", header_3x2 + "...\n", "line 6: the map ends after 1 of its 2 rows"},
        {"too_many_rows", header_3x2 + "...\n...\n...\n", "line 7: more rows than the height 2"},
    };
    for (const BadText& c : cases) {
        SCOPED_TRACE(c.name);
        MovingAiMap map;
        // A height that no file can give, to show a write by a failed parse.
        map.height = -5;
        EXPECT_EQ(parse_moving_ai_map(c.text, map), c.problem);
        EXPECT_EQ(map.height, -5); // untouched
        EXPECT_TRUE(map.grid.cells.empty());
    }
}

TEST(MovingAiMapTest, CellsAreReadAndPaddedWithWallsToASquare)
{
    // Width 3, height 2, Windows line ends and a blank line at the end; swamp
    // ('S') is open like ground, trees and out of bounds are walls.
    const std::string text = "type octile\r\nwidth 3\r\nheight 2\r\nmap\r\n.G@\r\nOTS\r\n\r\n";
    MovingAiMap map;
    ASSERT_EQ(parse_moving_ai_map(text, map), "");
    EXPECT_EQ(map.height, 2);
    EXPECT_EQ(map.width, 3);
    EXPECT_EQ(map.grid.height, 3);
    EXPECT_EQ(map.grid.width, 3);
    const std::vector<std::vector<bool>> cells{{false, false, true}, {true, true, false}, {true, true, true}};
    EXPECT_EQ(map.grid.cells, cells);

    // Taller than wide: the padding is on the right.
    ASSERT_EQ(parse_moving_ai_map("type octile\nheight 2\nwidth 1\nmap\n.\nS\n", map), "");
    // One column and two rows make a 2 x 2 grid, with column 1 all walls.
    EXPECT_EQ(map.grid.cells, (std::vector<std::vector<bool>>{{false, true}, {false, true}}));
}

TEST(MovingAiMapTest, AByteOrderMarkBeforeTheHeaderIsSkipped)
{
    MovingAiMap map;
    ASSERT_EQ(parse_moving_ai_map("\xEF\xBB\xBF" + header_3x2 + "S.@\n...\n", map), "");
    EXPECT_EQ(map.grid.cells[0], (std::vector<bool>{false, false, true}));
    // Lines are still counted from the mark's line.
    EXPECT_EQ(parse_moving_ai_map("\xEF\xBB\xBF" + header_3x2 + "S.@\n.W.\n", map).substr(0, 7), "line 6:");
}

TEST(MovingAiMapTest, FileProblemsNameTheFile)
{
    ScratchFolder folder;
    const auto bad = folder.write("bad.map", header_3x2 + "...\n.?.\n");
    MovingAiMap map;
    testing::internal::CaptureStdout();
    // A problem inside the text is joined to the path with a comma and the line number. A file
    // that cannot be read has no line, so its reason follows a colon.
    EXPECT_FALSE(read_moving_ai_map(bad, map));
    EXPECT_FALSE(read_moving_ai_map(folder.path / "absent.map", map));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Map " + bad.string() + ", line 6: unknown character \"?\" at x 1 (open: . G S, walls: @ O T)\n" +
                  "Map " + (folder.path / "absent.map").string() + ": No such file or directory\n");
}

const std::string version = "version 1\n";

TEST(MovingAiScenariosTest, DamagedScenarioFilesAreRefusedWithLineAndReason)
{
    const BadText cases[] = {
        {"empty", "", "line 1: expected \"version 1\", found \"\""},
        {"other_version", "version 2\n", "line 1: expected \"version 1\", found \"version 2\""},
        {"few_fields", version + "0\tm.map\t3\t2\t0\t0\t1\t1\n",
         "line 2: 8 fields where a scenario has 9 (bucket, map, width, height, start x, start y, goal x, goal y, "
         "optimal length)"},
        {"bad_number", version + "\n0\tm.map\t3\t2\t0\t-1\t1\t1\t1.4\n",
         "line 3: the start y \"-1\" is not a whole number from 0 to 2147483647"},
        {"bad_length", version + "0\tm.map\t3\t2\t0\t0\t1\t1\tfar\n",
         "line 2: the optimal length \"far\" is not a non-negative number"},
        {"infinite_length", version + "0\tm.map\t3\t2\t0\t0\t1\t1\tinf\n",
         "line 2: the optimal length \"inf\" is not a non-negative number"},
        {"other_map_size", version + "0\tm.map\t2\t3\t0\t0\t1\t1\t1.41421\n",
         "line 2: the scenario's map is 2 x 3 (width x height), the map is 3 x 2"},
        {"start_off_map", version + "0\tm.map\t3\t2\t3\t0\t1\t1\t1\n", "line 2: the start (x 3, y 0) is off the 3 x 2 map"},
        {"goal_off_map", version + "0\tm.map\t3\t2\t0\t0\t1\t2\t1\n", "line 2: the goal (x 1, y 2) is off the 3 x 2 map"},
    };
    for (const BadText& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with one element, so that both clearing the list and adding to it would change
        // the size.
        std::vector<MovingAiScenario> scenarios(1);
        EXPECT_EQ(parse_moving_ai_scenarios(c.text, 3, 2, scenarios), c.problem);
        EXPECT_EQ(scenarios.size(), 1u); // untouched
    }
}

TEST(MovingAiScenariosTest, ScenariosAreReadWithTheirLines)
{
    const std::string text = version + "0\tmaps/dao/m.map\t3\t2\t0\t1\t2\t0\t2.41421\n\n7 m.map 3 2 2 1 2 1 0\n";
    std::vector<MovingAiScenario> scenarios;
    ASSERT_EQ(parse_moving_ai_scenarios(text, 3, 2, scenarios), "");
    ASSERT_EQ(scenarios.size(), 2u);
    EXPECT_EQ(scenarios[0].map_name, "maps/dao/m.map");
    EXPECT_EQ(scenarios[0].start_x, 0);
    EXPECT_EQ(scenarios[0].start_y, 1);
    EXPECT_EQ(scenarios[0].goal_x, 2);
    EXPECT_EQ(scenarios[0].goal_y, 0);
    EXPECT_DOUBLE_EQ(scenarios[0].optimal, 2.41421);
    EXPECT_EQ(scenarios[0].line, 2);
    EXPECT_EQ(scenarios[1].bucket, 7);
    EXPECT_EQ(scenarios[1].line, 4);
    // "version 1" writes six significant digits or more: no fixed decimals.
    EXPECT_EQ(scenarios[0].optimal_resolution, 0.0);
    // Even an optimal length written as a plain 0 gets no resolution under this version; compare
    // version 1.0 below.
    EXPECT_EQ(scenarios[1].optimal_resolution, 0.0);

    ScratchFolder folder;
    const auto bad = folder.write("m.map.scen", version + "0\tm.map\t3\t2\t0\t0\t9\t0\t1\n");
    // Only the sides are set by hand and the grid stays empty: they are enough to find x 9 off the
    // map.
    MovingAiMap map;
    map.width = 3;
    map.height = 2;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(read_moving_ai_scenarios(bad, map, scenarios));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Scenarios " + bad.string() + ", line 2: the goal (x 9, y 0) is off the 3 x 2 map\n");
}

TEST(MovingAiScenariosTest, Version1Point0LengthsKeepThePrecisionTheFileWrites)
{
    // Such files write two decimals; a length with more keeps its own.
    const std::string text = "\xEF\xBB\xBFversion 1.0\n"
                             "0\tm.map\t3\t2\t0\t0\t1\t1\t1.41\n"
                             "0\tm.map\t3\t2\t0\t0\t2\t0\t2\n"
                             "0\tm.map\t3\t2\t0\t0\t2\t1\t2.4142\n";
    std::vector<MovingAiScenario> scenarios;
    ASSERT_EQ(parse_moving_ai_scenarios(text, 3, 2, scenarios), "");
    ASSERT_EQ(scenarios.size(), 3u);
    EXPECT_DOUBLE_EQ(scenarios[0].optimal, 1.41);
    // Two decimals are written, so the length is known to 0.01.
    EXPECT_DOUBLE_EQ(scenarios[0].optimal_resolution, 0.01);
    // The length is written as a plain 2, without decimals, but is still taken as known to 0.01
    // and not to 1.
    EXPECT_DOUBLE_EQ(scenarios[1].optimal_resolution, 0.01);
    // Four decimals give 0.0001, finer than the usual two for this version.
    EXPECT_DOUBLE_EQ(scenarios[2].optimal_resolution, 0.0001);
}

TEST(TextFileTest, AFileOverTheLimitIsRefusedUnreadAndTheTextKept)
{
    ScratchFolder folder;
    const auto path = folder.write("big.map", std::string(100, '.'));
    std::string text = "before";
    // The limit is inclusive: 100 bytes are refused at a limit of 99 and read at a limit of 100.
    EXPECT_EQ(read_text_file(path, text, 99), "it is larger than 99 bytes");
    EXPECT_EQ(text, "before");
    EXPECT_EQ(read_text_file(path, text, 100), "");
    EXPECT_EQ(text, std::string(100, '.'));
    EXPECT_EQ(read_text_file(folder.path, text, 100), "it is a directory, not a regular file");
}

} // namespace
