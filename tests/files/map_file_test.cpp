/*
 * Checks reading grid maps from JSON files, one at a time and a folder at a time. A map file is an
 * array of rows of booleans, and a refused file must leave the caller's MapData as it was and
 * print one line with the reason. The folder tests rely on the same reader: a bad file costs its
 * own line in the log but not the maps around it. The last test reads the maps that come with the
 * program and pins their number and sizes.
 */
#include <gtest/gtest.h>

#include <string>

#include "files/map_file.h"
#include "support/map_text.h"
#include "support/scratch_folder.h"

namespace {

// One damaged map. The name serves both as file name and as label in a failure.
struct BadMap {
    const char* name;
    std::string text;
    std::string report; // what follows "Map <path>"
};

TEST(MapFileTest, BadFilesAreReportedAndGiveNoMap)
{
    // The lambda adds 39 cells to the first one, which makes 40. The next row stops one cell
    // earlier, to give a mismatch of one.
    const std::string row40 = "[false" + [] { std::string s; for (int i = 1; i < 40; ++i) s += ", false"; return s; }() + "]";
    const std::string row39 = "[false" + [] { std::string s; for (int i = 1; i < 39; ++i) s += ", false"; return s; }() + "]";
    std::string wide_row = "[true";
    // Makes 1025 cells, one more than the limit of 1024.
    for (int i = 1; i < 1025; ++i) {
        wide_row += ", false";
    }
    wide_row += "]";

    // The reports also pin the order of the checks. The row of 1025 cells is not square either,
    // but the size limit is what gets reported. A row that is not an array counts as having 0
    // elements, and an empty first row is reported as not being booleans.
    const BadMap cases[] = {
        {"object", "{\"rows\": []}", " Grid data is not an array"},
        {"empty_root", "[]", " Grid data is not a 2D array"},
        {"flat", "[true, false]", " Grid data is not a 2D array"},
        {"empty_row", "[[], []]", " Grid data is not a 2D array of booleans"},
        {"numbers", "[[0, 1], [1, 0]]", " Grid data is not a 2D array of booleans"},
        {"mismatched", "[" + row40 + ", " + row39 + "]", " Grid data has mismatched number of elements at row 1, expected 40 but row has 39"},
        {"row_not_array", "[[true, false], 7]", " Grid data has mismatched number of elements at row 1, expected 2 but row has 0"},
        {"not_square", map_text(3, 4), " Grid data is not square: 3 rows and 4 columns"},
        {"too_wide", "[" + wide_row + "]", " Grid data is too large: 1 rows and 1025 columns, at most 1024 allowed"},
        // Nesting this deep overflowed the stack of a recursive reader.
        {"deep", std::string(200'000, '[') + std::string(200'000, ']'), " Grid data is not a 2D array of booleans"},
    };
    ScratchFolder folder;
    for (const BadMap& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = folder.write(c.name, c.text);
        MapData map;
        // No map has a negative height, so this value shows whether a failed read wrote to the
        // map.
        map.height = -5;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(read_map_file(path, map));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Map " + path.string() + c.report + "\n");
        EXPECT_EQ(map.height, -5); // untouched
    }
}

TEST(MapFileTest, NotJsonGivesTheParseErrorAndMissingFileTheOpenError)
{
    ScratchFolder folder;
    const auto text = folder.write("notes.txt", "just some notes\n");
    MapData map;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(read_map_file(text, map));
    // The message comes from the parsing step and so lacks the "Map " opening of the grid checks.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error parsing document " + text.string() + ": Invalid value.\n");

    testing::internal::CaptureStdout();
    EXPECT_FALSE(read_map_file(folder.path / "absent.json", map));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error opening file " + (folder.path / "absent.json").string() + ": 2\n");
}

TEST(MapFileTest, OnlyTrueIsAWall)
{
    ScratchFolder folder;
    // Other values are refused when the first row holds only numbers, as in the table above, but
    // here, after a leading boolean, they are accepted as open cells: 1, "x" and null all become
    // false.
    const auto path = folder.write("m.json", "[[true, 1, false], [\"x\", true, null], [false, false, true]]");
    MapData map;
    ASSERT_TRUE(read_map_file(path, map));
    EXPECT_EQ(map.height, 3);
    EXPECT_EQ(map.width, 3);
    const std::vector<std::vector<bool>> expected{{true, false, false}, {false, true, false}, {false, false, true}};
    EXPECT_EQ(map.cells, expected);
}

TEST(MapFileTest, FolderIsReadInNameOrderSkippingBadFilesAndSubFolders)
{
    ScratchFolder folder;
    // Each good file has its own side length, so a height tells which file a map came from. The
    // name d has no extension and is read all the same.
    folder.write("c.json", map_text(3, 3));
    folder.write("a.json", map_text(1, 1));
    folder.write("b.json", "[[1]]");
    folder.write("d", map_text(4, 4));
    folder.write("sub/e.json", map_text(5, 5));
    testing::internal::CaptureStdout();
    const std::vector<MapData> maps = read_map_folder(folder.path);
    const std::string log = testing::internal::GetCapturedStdout();
    // The heights 1, 3 and 4 are a.json, c.json and d. A 5 would mean that the sub-folder was
    // entered.
    ASSERT_EQ(maps.size(), 3u);
    EXPECT_EQ(maps[0].height, 1);
    EXPECT_EQ(maps[1].height, 3);
    EXPECT_EQ(maps[2].height, 4);
    EXPECT_EQ(log, "Map " + (folder.path / "b.json").string() + " Grid data is not a 2D array of booleans\n");
}

TEST(MapFileTest, EntriesThatAreNotRegularFilesAreNamedAndSkipped)
{
    ScratchFolder folder;
    folder.write("a.json", map_text(2, 2));
    std::filesystem::create_symlink("/nonexistent/map.json", folder.path / "b.json");
    // This link leads to itself, so it can be found in the folder but not resolved.
    std::filesystem::create_symlink("c.json", folder.path / "c.json");
    std::filesystem::create_symlink("a.json", folder.path / "d.json"); // a link to a good file reads like it
    testing::internal::CaptureStdout();
    const std::vector<MapData> maps = read_map_folder(folder.path);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(maps.size(), 2u);
    EXPECT_EQ(log, "Map " + (folder.path / "b.json").string() +
                       " cannot be examined: it is a symbolic link to /nonexistent/map.json, which does not exist\n"
                       "Map " + (folder.path / "c.json").string() +
                       " cannot be examined: Too many levels of symbolic links\n");

    testing::internal::CaptureStdout();
    // A folder that cannot be listed gives an empty result, just as an empty folder would; only
    // the log tells them apart.
    EXPECT_TRUE(read_map_folder(folder.path / "missing").empty());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Map folder " + (folder.path / "missing").string() + " cannot be listed: No such file or directory\n");
}

TEST(MapFileTest, ContentMapsLoadAndAreSquare)
{
    const std::vector<MapData> maps = read_map_folder(std::filesystem::path(TESSALY_CONTENT_DIR) / "Maps");
    // Must be fatal: the loop below indexes sides by map and would run past its end if there were
    // more maps.
    ASSERT_EQ(maps.size(), 7u);
    // The sides stand in name order of the files, so a map added to the folder changes the count
    // and can shift the positions.
    const int sides[] = {40, 40, 40, 40, 40, 20, 32};
    for (size_t i = 0; i < maps.size(); ++i) {
        EXPECT_EQ(maps[i].height, sides[i]);
        EXPECT_EQ(maps[i].width, sides[i]);
    }
}

} // namespace
