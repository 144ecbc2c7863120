#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "pathfinding/astar_pather.h"
#include "pathfinding/heuristics.h"
#include "pathfinding/search_method.h"
#include "pathfinding/search_methods.h"
#include "project_two/project_two_window.h"
#include "project_two/search_readout.h"

namespace {

using SearchDirectionTest = ProjectTwoWindow;

// The parent direction names what the screen shows: row 0 is drawn at the
// bottom, so the cell one row up is the one above on screen.
TEST_F(SearchDirectionTest, DirectionsAreNamedAsTheScreenShowsThem)
{
    const GridPos from = open_cell_near_middle();
    const auto [x, y] = cell_pixel(from);
    int named = 0;
    for (int dr = -1; dr <= 1; ++dr) {
        for (int dc = -1; dc <= 1; ++dc) {
            const GridPos to{.col = from.col + dc, .row = from.row + dr};
            const auto [tx, ty] = cell_pixel(to);
            std::string seen = ty < y - 2 ? "up" : ty > y + 2 ? "down" : "";
            const char* side = tx < x - 2 ? "left" : tx > x + 2 ? "right" : "";
            if (*side) {
                seen += seen.empty() ? side : std::string(" ") + side;
            }
            EXPECT_EQ(direction_name(from, to), seen.empty() ? "here" : seen) << dr << ", " << dc;
            named += seen.empty() ? 0 : 1;
        }
    }
    EXPECT_EQ(named, 8);
}

// Each method of the table, how its read-out names its work, and whether it
// keeps an open list and expands jump points.
struct MethodCase {
    int32_t method;
    const char* work_unit;
    bool open_list;
    bool jump_points;
};

class SearchReadoutMethodTest : public ProjectTwoWindow, public ::testing::WithParamInterface<MethodCase> {
protected:
    // A search of `method` between two far open cells, painted, in one call
    // or stopped after a few single steps; the tables are built within the call.
    PathOutcome search(int32_t method, bool single_step)
    {
        terrain().reset_pathfinding_layer();
        PathQuery query;
        query.start = terrain().cell_to_world(start.row, start.col);
        query.goal = terrain().cell_to_world(goal.row, goal.col);
        query.settings.method = method;
        query.settings.single_step = single_step;
        query.new_request = true;
        PathOutcome outcome = world().pather->find_path(query);
        query.new_request = false;
        for (int step = 0; step < 6 && outcome == PathOutcome::InProgress; ++step) {
            outcome = world().pather->find_path(query);
        }
        return outcome;
    }
    GridPos open_cell_from(GridPos cell, int step)
    {
        while (terrain().is_blocked(cell.row, cell.col)) {
            cell.col += step;
        }
        return cell;
    }
    void SetUp() override
    {
        ProjectTwoWindow::SetUp();
        start = open_cell_from({.col = 1, .row = 1}, 1);
        goal = open_cell_from({.col = terrain().get_column_count() - 2, .row = terrain().get_row_count() - 2}, -1);
    }

    GridPos start;
    GridPos goal;
};

TEST_P(SearchReadoutMethodTest, EveryMethodReadsOutItsPathWorkAndLists)
{
    const MethodCase c = GetParam();
    ASSERT_EQ(search(0, false), PathOutcome::Complete);
    const std::optional<float> shortest = read_search(*world().pather, terrain(), goal).path_cost;
    ASSERT_TRUE(shortest);

    ASSERT_EQ(search(c.method, false), PathOutcome::Complete);
    ASSERT_EQ(world().pather->get_running_method(), c.method);
    const SearchMethod& method = *world().pather->get_method(c.method);
    const SearchReadout at_goal = read_search(*world().pather, terrain(), goal);
    EXPECT_EQ(at_goal.method, find_search_method(c.method)->name);
    EXPECT_EQ(at_goal.work_unit, c.work_unit);
    EXPECT_EQ(at_goal.expanded, method.work_count());
    EXPECT_GT(at_goal.expanded, 0u);
    ASSERT_TRUE(at_goal.path_cost);
    EXPECT_NEAR(*at_goal.path_cost, *shortest, 1e-3f) << "every method finds a shortest path at weight 1";
    EXPECT_EQ(at_goal.path_length, world().pather->get_grid_path().size());
    ASSERT_TRUE(at_goal.has_record);
    ASSERT_TRUE(at_goal.node);
    EXPECT_FLOAT_EQ(at_goal.node->given, *at_goal.path_cost);

    // What the panel says: a path section naming the work, and no "No per-cell records".
    const Inspection view = inspect_search(at_goal);
    std::vector<std::string> path_rows;
    for (const InspectionSection& section : view.sections) {
        for (const InspectionRow& row : section.rows) {
            EXPECT_NE(row.text, "No per-cell records from this search.");
            if (section.heading == "Path") {
                path_rows.push_back(row.text);
            }
        }
    }
    ASSERT_EQ(path_rows.size(), 4u);
    EXPECT_EQ(path_rows[1].rfind("cost: ", 0), 0u);
    EXPECT_NE(path_rows[1], "cost: -");
    EXPECT_EQ(path_rows[3], std::string(c.work_unit) + ": " + std::to_string(method.work_count()));

    // Every cell the search painted has a record, and only those; a parent
    // lies on a straight or diagonal line and costs no more than the cell.
    for (int32_t r = 0; r < terrain().get_row_count(); ++r) {
        for (int32_t col = 0; col < terrain().get_column_count(); ++col) {
            const GridPos cell{.col = col, .row = r};
            const SearchReadout readout = read_search(*world().pather, terrain(), cell);
            const bool painted = terrain().pathfinding_layer.get_value(cell) != glm::vec4(1.0f);
            EXPECT_EQ(readout.node.has_value(), painted) << r << ", " << col;
            if (readout.node && readout.node->parent) {
                const GridPos p = *readout.node->parent;
                EXPECT_TRUE(p.row == r || p.col == col || std::abs(p.row - r) == std::abs(p.col - col));
                const std::optional<SearchNodeRecord> parent = method.node_record(p);
                ASSERT_TRUE(parent);
                EXPECT_LE(parent->given, readout.node->given);
            }
        }
    }

    // The jump points, in the order expanded, end at the goal with the path's cost.
    EXPECT_EQ(at_goal.jump_points, c.jump_points);
    if (c.jump_points) {
        ASSERT_EQ(at_goal.expanded_jump_points.size(), method.work_count());
        EXPECT_EQ(at_goal.expanded_jump_points.front().cell, start);
        EXPECT_EQ(at_goal.expanded_jump_points.back().cell, goal);
        EXPECT_FLOAT_EQ(at_goal.expanded_jump_points.back().given, *at_goal.path_cost);
        for (const ListedNode& node : at_goal.expanded_jump_points) {
            const std::optional<SearchNodeRecord> record = method.node_record(node.cell);
            ASSERT_TRUE(record);
            EXPECT_LE(record->given, node.given);
        }
    } else {
        EXPECT_TRUE(at_goal.expanded_jump_points.empty());
    }

    // Stopped half-way: no cost yet, and the open list's front by f, each entry open.
    ASSERT_EQ(search(c.method, true), PathOutcome::InProgress);
    const SearchReadout halfway = read_search(*world().pather, terrain(), start);
    EXPECT_FALSE(halfway.path_cost);
    ASSERT_EQ(halfway.open_list.has_value(), c.open_list);
    if (c.open_list) {
        const OpenListView& open = *halfway.open_list;
        ASSERT_FALSE(open.best.empty());
        EXPECT_LE(open.best.size(), readout_open_entries);
        EXPECT_GE(open.size, open.best.size());
        for (size_t i = 0; i < open.best.size(); ++i) {
            const std::optional<SearchNodeRecord> record = method.node_record(open.best[i].cell);
            ASSERT_TRUE(record);
            EXPECT_TRUE(record->open);
            EXPECT_EQ(record->given, open.best[i].given);
            EXPECT_EQ(record->total, open.best[i].total);
            if (i > 0) {
                EXPECT_LE(open.best[i - 1].total, open.best[i].total);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, SearchReadoutMethodTest,
                         ::testing::Values(MethodCase{0, "nodes expanded", true, false},
                                           MethodCase{1, "table look-ups", false, false},
                                           MethodCase{2, "jump points expanded", true, true},
                                           MethodCase{3, "nodes expanded", true, false},
                                           MethodCase{5, "jump points expanded", true, true}),
                         [](const auto& info) { return "Method" + std::to_string(info.param.method); });

} // namespace
