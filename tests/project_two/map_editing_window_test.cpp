/*
 * Feeds key messages and fake mouse states to the running program, ticks the engine so that it
 * takes them in, then compares walls, path, screen text and saved file. Input is set first and
 * read by a later tick, so the helpers follow a change with a tick. A search can span several
 * ticks, so settle() stands between an edit and a reading of the path. Path costs are held against
 * a Dijkstra run on the walls as they are at that moment, and one snapshot of the drawn walls
 * serves to check the redo, the file and the reloaded map.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "agents/astar_agent.h"
#include "files/map_file.h"
#include "pathfinding/astar_pather.h"
#include "project_two/map_editor.h"
#include "project_two/project_two_window.h"
#include "support/dijkstra_cost.h"

// The editor as a user meets it in the window: draw a wall across the
// agent's path and the path goes around it at Dijkstra's cost; undo and redo
// whole strokes; drag the goal and the search follows; save, and "Next Map"
// comes round to exactly what was drawn.
namespace {

class MapEditingWindowTest : public ProjectTwoWindow {
protected:
    // All keys go down before the first tick, so a chord such as Ctrl+Z is held together in one
    // update. The second tick lets the releases arrive, so that the next call starts with the keys
    // up.
    void press_keys(std::initializer_list<int> keys)
    {
        for (const int key : keys) {
            context().input.on_key_message(key, true);
        }
        engine().tick();
        for (const int key : keys) {
            context().input.on_key_message(key, false);
        }
        engine().tick();
    }
    // Left button down on `from`, the cursor jumps to `to` in the next update, released there.
    void drag(GridPos from, GridPos to)
    {
        // The cursor rests on the start cell for one tick before the button goes down, and moves
        // only after the press has been taken in, so the stroke begins at `from`.
        std::tie(mouse.x, mouse.y) = cell_pixel(from);
        engine().tick();
        mouse.buttons[MOUSE_LEFT] = true;
        engine().tick();
        std::tie(mouse.x, mouse.y) = cell_pixel(to);
        engine().tick();
        mouse.buttons[MOUSE_LEFT] = false;
        engine().tick();
    }
    AStarAgent& agent() { return *project_two().get_agent(); }
    // Gives up after 10000 ticks, so a search that never ends fails the test instead of hanging
    // it. The ASSERT leaves only this helper; the calling test runs on.
    void settle()
    {
        for (int i = 0; i < 10000 && agent().is_request_in_progress(); ++i) {
            engine().tick();
        }
        ASSERT_FALSE(agent().is_request_in_progress());
    }
    // Copies the walls anew on each call, so the answer belongs to the map after the latest edit.
    // It is empty when no path exists, so check it before dereferencing.
    std::optional<double> expected_cost(GridPos from, GridPos to)
    {
        WallGrid grid;
        grid.copy_from(TerrainView{terrain()});
        return dijkstra_cost(grid, from, to);
    }
    // Measures the path the pather holds now; after an edit or a new goal, call settle() first or
    // it may be the previous one.
    double found_cost() { return path_cost(world().pather->get_grid_path()); }
    bool shows(const std::string& text)
    {
        const auto& texts = process.renderer().last_frame().texts;
        return std::any_of(texts.begin(), texts.end(), [&](const auto& t) { return t.text.find(text) != std::string::npos; });
    }
    // Indexed [row][column] like MapData::cells, so a snapshot compares directly with a map read
    // from disk.
    std::vector<std::vector<bool>> walls()
    {
        std::vector<std::vector<bool>> cells(size_t(terrain().get_row_count()));
        for (int32_t r = 0; r < terrain().get_row_count(); ++r) {
            for (int32_t c = 0; c < terrain().get_column_count(); ++c) {
                cells[size_t(r)].push_back(terrain().walls_layer.get_value(r, c));
            }
        }
        return cells;
    }
};

TEST_F(MapEditingWindowTest, AWallAcrossThePathIsWalkedAroundUndoneRedoneSavedAndComesRoundAgain)
{
    click_button("Next Map"); // the open field
    ASSERT_EQ(terrain().get_current_map(), 2);
    PathSettings settings = agent().get_settings();
    settings.single_step = false;
    agent().set_settings(settings);
    // With the agent standing still, later searches begin at `start` too, and their costs can be
    // compared with each other.
    agent().set_movement_mode(NO_MOVEMENT);
    const GridPos start{.col = 5, .row = 20};
    const GridPos goal{.col = 34, .row = 20};
    agent().set_position(terrain().cell_to_world(start));
    const auto [gx, gy] = cell_pixel(goal);
    click_at(gx, gy);
    settle();
    // Both cells lie in row 20, so the straight path from column 5 to column 34 takes 34 - 5 = 29
    // steps of cost 1.
    EXPECT_DOUBLE_EQ(found_cost(), 29.0);

    EXPECT_FALSE(shows("Editing"));
    press_keys({KEY_E});
    ASSERT_TRUE(project_two().is_editing());
    engine().tick();
    EXPECT_TRUE(shows("Editing"));

    // One jump of the cursor from row 3 to row 37 walls the whole column between.
    drag({.col = 20, .row = 3}, {.col = 20, .row = 37});
    settle();
    for (int32_t row = 3; row <= 37; ++row) {
        ASSERT_TRUE(terrain().is_blocked(row, 20)) << "row " << row;
    }
    const std::vector<std::vector<bool>> drawn = walls();
    const std::optional<double> around = expected_cost(start, goal);
    ASSERT_TRUE(around);
    EXPECT_GT(*around, 29.0);
    EXPECT_NEAR(found_cost(), *around, 1e-6);
    // The press, the jump and the release make one stroke, so a single undo takes away all 35
    // cells, rows 3 to 37.
    EXPECT_EQ(project_two().get_editor().undo_count(), 1u);

    press_keys({KEY_CTRL, KEY_Z});
    settle();
    EXPECT_FALSE(terrain().is_blocked(20, 20));
    EXPECT_DOUBLE_EQ(found_cost(), 29.0);
    press_keys({KEY_CTRL, KEY_Y});
    settle();
    EXPECT_EQ(walls(), drawn);
    EXPECT_NEAR(found_cost(), *around, 1e-6);

    // Dragging the goal marker searches again at every cell it passes.
    const GridPos moved{.col = 34, .row = 10};
    // Written out instead of calling drag(), because the checks below must run while the button is
    // still down: the path has to follow the marker before the release.
    std::tie(mouse.x, mouse.y) = cell_pixel(goal);
    engine().tick();
    mouse.buttons[MOUSE_LEFT] = true;
    engine().tick();
    std::tie(mouse.x, mouse.y) = cell_pixel(moved);
    engine().tick();
    settle();
    EXPECT_EQ(project_two().get_goal_cell(), moved);
    EXPECT_EQ(project_two().get_goal_text(), format_grid_pos(moved));
    ASSERT_FALSE(world().pather->get_grid_path().empty());
    EXPECT_EQ(world().pather->get_grid_path().back(), moved);
    EXPECT_NEAR(found_cost(), *expected_cost(start, moved), 1e-6);
    EXPECT_EQ(terrain().pathfinding_layer.get_value(moved.row, moved.col), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f))
        << "the goal marker";
    mouse.buttons[MOUSE_LEFT] = false;
    engine().tick();
    EXPECT_EQ(walls(), drawn) << "moving a marker paints no walls";

    take_log();
    press_keys({KEY_CTRL, KEY_S});
    const std::filesystem::path saved = folder.path / "Maps" / "07_edited.json";
    EXPECT_NE(take_log().find("Saved the map as " + saved.string() + ", Map 7"), std::string::npos) << log;
    MapData file;
    ASSERT_TRUE(read_map_file(saved, file));
    EXPECT_EQ(file.cells, drawn);

    press_keys({KEY_E});
    EXPECT_FALSE(project_two().is_editing());
    engine().tick();
    EXPECT_FALSE(shows("Editing"));
    // Stops as soon as map 7 is shown; the limit of 20 clicks turns a saved map missing from the
    // cycle into a failure below, not an endless loop.
    for (int i = 0; i < 20 && terrain().get_current_map() != 7; ++i) {
        click_button("Next Map");
    }
    ASSERT_EQ(terrain().get_current_map(), 7);
    EXPECT_EQ(walls(), drawn);
}

TEST_F(MapEditingWindowTest, WithoutEditingTheRightButtonAndTheEditorKeysDoNothing)
{
    const std::vector<std::vector<bool>> before = walls();
    const GridPos cell = open_cell_near_middle();
    std::tie(mouse.x, mouse.y) = cell_pixel(cell);
    mouse.buttons[MOUSE_RIGHT] = true;
    engine().tick();
    mouse.buttons[MOUSE_RIGHT] = false;
    engine().tick();
    press_keys({KEY_CTRL, KEY_S});
    press_keys({KEY_CTRL, KEY_Z});
    EXPECT_EQ(walls(), before);
    EXPECT_EQ(take_log().find("Saved"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder.path / "Maps" / "07_edited.json"));
    // Column -1, row -1 is the text shown while no goal is set, so the right click sent the agent
    // nowhere.
    EXPECT_EQ(project_two().get_goal_text(), format_grid_pos({.col = -1, .row = -1}));
}

} // namespace
