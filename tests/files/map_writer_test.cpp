/*
 * Checks writing maps in the JSON format and in the Moving AI format, choosing file names, and
 * opening a map with a usable error text. The main check is a round trip: random maps are turned
 * into text, written to a scratch folder and read back cell by cell. The functions that return a
 * string give an empty one for success and the reason otherwise. New files get the next free
 * number and must not replace what is already there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "files/map_file.h"
#include "files/map_writer.h"
#include "files/moving_ai_map.h"
#include "files/opened_map.h"
#include "support/scratch_folder.h"

namespace {

// Builds a square map with about three walls in ten cells. The seed fixes the map, so a failing
// side fails again in the next run.
MapData random_map(int32_t side, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::bernoulli_distribution wall(0.3);
    MapData map;
    map.height = map.width = side;
    map.cells.assign(size_t(side), std::vector<bool>(size_t(side)));
    // Elements of a vector<bool> are reached through proxy objects and not as plain references,
    // hence the index loop inside.
    for (auto& row : map.cells) {
        for (size_t c = 0; c < row.size(); ++c) {
            row[c] = wall(rng);
        }
    }
    return map;
}

// A file that cannot be opened gives an empty string, not an error.
std::string read_all(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(MapWriterTest, MapFilesAndMovingAiMapsReadBackAsWritten)
{
    ScratchFolder folder;
    for (const int32_t side : {1, 7, 64}) {
        SCOPED_TRACE(side);
        const MapData map = random_map(side, uint32_t(side));
        MapData json;
        testing::internal::CaptureStdout();
        const bool read = read_map_file(folder.write("m" + std::to_string(side) + ".json", map_file_text(map)), json);
        // The capture ends before the fatal check below, which would otherwise leave the test with
        // standard output still captured.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        ASSERT_TRUE(read);
        EXPECT_EQ(json.height, side);
        EXPECT_EQ(json.cells, map.cells);

        OpenedMap opened;
        const auto file = folder.write("m" + std::to_string(side) + ".map", moving_ai_map_text(map, side, side));
        ASSERT_EQ(open_map(file, opened), "");
        // open_map takes both formats, so this confirms that the file was read as a Moving AI map.
        EXPECT_TRUE(opened.moving_ai);
        EXPECT_EQ(opened.grid.cells, map.cells);
    }
}

TEST(MapWriterTest, AMovingAiMapOfOtherSidesKeepsThemAndDropsThePadding)
{
    // 3 rows of 5 read as a 5 x 5 square padded with walls; written back with its own sides.
    const std::string text = "type octile\nheight 3\nwidth 5\nmap\n.@...\n.....\n..T.G\n";
    MovingAiMap read;
    ASSERT_EQ(parse_moving_ai_map(text, read), "");
    // The grid knows only open and wall, so T comes back as @ and G as a dot. Passing 3 and 5
    // leaves out the two padding rows.
    EXPECT_EQ(moving_ai_map_text(read.grid, read.height, read.width),
              "type octile\nheight 3\nwidth 5\nmap\n.@...\n.....\n..@..\n");
}

TEST(MapWriterTest, NumberedNamesFollowTheLargestNumber)
{
    ScratchFolder folder;
    // With no numbered file present the count starts at 00.
    EXPECT_EQ(next_numbered_name(folder.path, "_edited.json"), "00_edited.json");
    folder.write("00_rooms.json", "[]");
    folder.write("06_maze_32.json", "[]");
    folder.write("notes.txt", "");
    // The largest number is 06. The gap after 00 is not filled, and notes.txt has no number to
    // count.
    EXPECT_EQ(next_numbered_name(folder.path, "_edited.json"), "07_edited.json");
    folder.write("099_x.json", "[]");
    // 099 is read as 99, and the next number simply grows to three digits.
    EXPECT_EQ(next_numbered_name(folder.path, "_edited.json"), "100_edited.json");
}

TEST(MapWriterTest, ANewFileNeverReplacesOneThatIsThere)
{
    ScratchFolder folder;
    const auto shipped = folder.write("00_rooms.json", "shipped");
    EXPECT_NE(write_new_file(shipped, "edited"), "");
    EXPECT_EQ(read_all(shipped), "shipped");

    // Nor does it write through a link to a file elsewhere.
    const auto elsewhere = folder.write("outside/target.json", "kept");
    std::filesystem::create_symlink(elsewhere, folder.path / "01_link.json");
    EXPECT_NE(write_new_file(folder.path / "01_link.json", "edited"), "");
    EXPECT_EQ(read_all(elsewhere), "kept");

    EXPECT_EQ(write_new_file(folder.path / "02_new.json", "new"), "");
    EXPECT_EQ(read_all(folder.path / "02_new.json"), "new");
}

// The problem is the complete text that open_map returns; the name carries the extension of the
// format.
struct BadMapFile {
    const char* name;
    std::string text;
    std::string problem;
};

TEST(MapWriterTest, AMapThatDoesNotReadGivesTheLineAndTheReason)
{
    const BadMapFile cases[] = {
        {"syntax.json", "[\n[true, false],\n[false, fals]\n]\n", "line 3: Invalid value."},
        {"short_row.json", "[\n[true, false, true],\n[false, false, false],\n[true]\n]\n",
         "line 4: row 2 has 1 booleans, the first row has 3"},
        {"row_not_array.json", "[[true, false],\n 7]", "line 2: row 1 has 0 booleans, the first row has 2"},
        {"not_array.json", "\n\n{\"rows\": 2}", "line 3: the map is not an array of rows"},
        {"numbers.json", "[\n  [0, 1]\n]", "line 2: the first row is not an array of booleans"},
        {"not_square.json", "[\n[true, false],\n[false, false],\n[true, true]\n]", "line 1: the map is not square: 3 rows and 2 columns"},
        {"letter.map", "type octile\nheight 2\nwidth 2\nmap\n..\n.x\n", "line 6: unknown character \"x\" at x 1 (open: . G S, walls: @ O T)"},
        {"header.map", "type octile\nheight two\nwidth 2\nmap\n", "line 2: height \"two\" is not a number from 1 to 1024"},
    };
    ScratchFolder folder;
    for (const BadMapFile& c : cases) {
        SCOPED_TRACE(c.name);
        OpenedMap map;
        map.height = -5;
        EXPECT_EQ(open_map(folder.write(c.name, c.text), map), c.problem);
        EXPECT_EQ(map.height, -5);
    }
    OpenedMap map;
    EXPECT_NE(open_map(folder.path / "missing.json", map), "");
}

} // namespace
