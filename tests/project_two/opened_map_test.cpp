/*
 * Writes a small map of 4 rows by 6 columns, hands it to a headless Project Two, edits two cells
 * and saves twice. The results are read back from disk and compared with the terrain in memory.
 * The two formats differ in shape: the JSON file keeps the square the terrain works on, while the
 * Moving AI file has the original 4 by 6 cells.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/process_context.h"
#include "files/map_file.h"
#include "files/moving_ai_map.h"
#include "files/opened_map.h"
#include "files/text_file.h"
#include "project_table/headless_process.h"
#include "project_two/project_two.h"
#include "support/scratch_folder.h"
#include "world/terrain.h"
#include "world/world.h"

// A Moving AI map named on the command line opens in Project Two, and its
// edits are saved as the next numbered map file and, in its own format and
// sides, in the output folder; nothing shipped is touched.
namespace {

TEST(OpenedMapTest, AMovingAiMapOpensInProjectTwoAndIsSavedBackInBothFormats)
{
    ScratchFolder folder;
    // Output is left out of the copy and created empty, so earlier results cannot mix with the
    // files this test saves.
    for (const auto& entry : std::filesystem::directory_iterator(TESSALY_CONTENT_DIR)) {
        if (entry.path().filename() != "Output") {
            std::filesystem::copy(entry.path(), folder.path / entry.path().filename(),
                                  std::filesystem::copy_options::recursive);
        }
    }
    std::filesystem::create_directories(folder.path / "Output");
    const auto file = folder.write("elsewhere/field.map",
                                   "type octile\nheight 4\nwidth 6\nmap\n......\n.@@...\n......\nTT....\n");
    auto opened = std::make_shared<OpenedMap>();
    // open_map() returns an error text, empty on success, so a failure prints its reason.
    ASSERT_EQ(open_map(file, *opened), "");

    HeadlessProcess process;
    testing::internal::CaptureStdout();
    // The hook puts the opened map into the context before the project is made, so that it is
    // already there when the project loads its maps.
    const bool started = process.start({.folder = folder.path,
                                        .project = Project::PROJECT_TWO,
                                        .before_project = [&] { context().opened_map = opened; }});
    // The capture ends before the ASSERT, which would otherwise return with stdout still
    // redirected.
    std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(started) << log;
    EXPECT_NE(log.find("Opened " + file.string() + " as Map 7"), std::string::npos) << log;
    Terrain& terrain = *process.world().terrain;
    ASSERT_EQ(terrain.get_current_map(), 7);
    // The longer side, 6, sets the square. Rows 4 and 5 are added below the file's four rows and
    // blocked, so [1, 1] is still the first @ of the second line.
    EXPECT_EQ(terrain.get_row_count(), 6) << "padded to a square";
    EXPECT_TRUE(terrain.is_blocked(1, 1));
    EXPECT_TRUE(terrain.is_blocked(5, 0)) << "padding";

    terrain.walls_layer.set_value(GridPos{.col = 5, .row = 0}, true); // an edit
    terrain.walls_layer.set_value(GridPos{.col = 1, .row = 1}, false);
    testing::internal::CaptureStdout();
    const std::optional<SavedMap> saved =
        static_cast<ProjectTwo&>(*process.engine().get_project()).save_map(false);
    log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(saved) << log;
    EXPECT_EQ(saved->map_file, folder.path / "Maps" / "07_edited.json");
    EXPECT_EQ(saved->moving_ai, folder.path / "Output" / "07_edited.map");
    // The map number and the file number are counted apart: the opened map already holds 7, so
    // this one becomes Map 8, though its file is the seventh.
    EXPECT_EQ(saved->number, 8) << "after the opened map, before the built-in one";

    std::string text;
    ASSERT_EQ(read_text_file(saved->moving_ai, text, 1 << 20), "");
    // The first line gains a wall at column 5, the second loses the one at column 1, and the two
    // padding rows are gone. The T cells come back as @, since they were kept as plain walls.
    EXPECT_EQ(text, "type octile\nheight 4\nwidth 6\nmap\n.....@\n..@...\n......\n@@....\n");
    MapData json;
    ASSERT_TRUE(read_map_file(saved->map_file, json));
    EXPECT_EQ(json.height, 6);
    EXPECT_TRUE(json.cells[0][5]);
    EXPECT_FALSE(json.cells[1][1]);
    // The saved map can be fetched by its number at once, without a restart.
    EXPECT_EQ(json.cells, terrain.get_map(saved->number).cells);

    // Saved again: the next number, never the same file.
    testing::internal::CaptureStdout();
    const std::optional<SavedMap> again = static_cast<ProjectTwo&>(*process.engine().get_project()).save_map(true);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->map_file.filename(), "08_edited.json");

    testing::internal::CaptureStdout();
    process.stop();
    testing::internal::GetCapturedStdout();
}

} // namespace
