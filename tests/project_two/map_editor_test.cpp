#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "project_two/map_editor.h"
#include "support/pathing_world.h"

namespace {

class MapEditorTest : public PathingWorld {
protected:
    void SetUp() override { start(rows(10)); }

    static std::vector<std::string> rows(int n)
    {
        std::vector<std::string> text = open_map(n);
        text[5][5] = '#'; // a wall the map starts with
        return text;
    }

    // The walls as text rows, to compare whole maps.
    std::vector<std::string> walls() const
    {
        std::vector<std::string> text;
        for (int32_t r = 0; r < terrain->get_row_count(); ++r) {
            std::string& row = text.emplace_back();
            for (int32_t c = 0; c < terrain->get_column_count(); ++c) {
                row += terrain->walls_layer.get_value(r, c) ? '#' : '.';
            }
        }
        return text;
    }
};

TEST_F(MapEditorTest, AStrokeJoinsItsCursorPositionsWithoutGaps)
{
    MapEditor editor(*terrain);
    editor.begin_stroke(true);
    editor.stroke_to({.col = 0, .row = 0});
    editor.stroke_to({.col = 3, .row = 7}); // one jump of the cursor
    EXPECT_TRUE(editor.end_stroke());

    // Every row from 0 to 7 holds a wall, each touching the previous one (8-connected).
    std::vector<int32_t> column_of_row(8, -1);
    for (int32_t r = 0; r < 10; ++r) {
        for (int32_t c = 0; c < 10; ++c) {
            if (terrain->walls_layer.get_value(r, c) && !(r == 5 && c == 5)) {
                ASSERT_LT(r, 8) << "a wall off the line at [" << r << ", " << c << "]";
                column_of_row[size_t(r)] = c;
            }
        }
    }
    for (int32_t r = 0; r < 8; ++r) {
        ASSERT_GE(column_of_row[size_t(r)], 0) << "a gap in row " << r;
        if (r > 0) {
            EXPECT_LE(std::abs(column_of_row[size_t(r)] - column_of_row[size_t(r - 1)]), 1) << "row " << r;
        }
    }
    EXPECT_EQ(column_of_row[7], 3);
}

TEST_F(MapEditorTest, UndoAndRedoTakeWholeStrokesAndLeaveOlderWallsAlone)
{
    MapEditor editor(*terrain);
    const std::vector<std::string> before = walls();

    // A wall stroke across the wall the map had: undone, that wall stays.
    editor.begin_stroke(true);
    editor.stroke_to({.col = 2, .row = 5});
    editor.stroke_to({.col = 8, .row = 5});
    ASSERT_TRUE(editor.end_stroke());
    const std::vector<std::string> after_walls = walls();
    // A clearing stroke over part of it.
    editor.begin_stroke(false);
    editor.stroke_to({.col = 4, .row = 5});
    editor.stroke_to({.col = 6, .row = 5});
    ASSERT_TRUE(editor.end_stroke());
    const std::vector<std::string> after_clear = walls();
    EXPECT_EQ(after_clear[5], "..##...##.");

    ASSERT_TRUE(editor.undo());
    EXPECT_EQ(walls(), after_walls);
    ASSERT_TRUE(editor.undo());
    EXPECT_EQ(walls(), before) << "the map's own wall at [5, 5] survives the undo";
    EXPECT_FALSE(editor.undo());

    ASSERT_TRUE(editor.redo());
    EXPECT_EQ(walls(), after_walls);
    ASSERT_TRUE(editor.redo());
    EXPECT_EQ(walls(), after_clear);
    EXPECT_FALSE(editor.redo());

    // A new stroke after an undo drops what could be redone.
    ASSERT_TRUE(editor.undo());
    editor.begin_stroke(true);
    editor.stroke_to({.col = 0, .row = 0});
    ASSERT_TRUE(editor.end_stroke());
    EXPECT_EQ(editor.redo_count(), 0u);
    EXPECT_FALSE(editor.redo());
    EXPECT_EQ(editor.undo_count(), 2u);
}

TEST_F(MapEditorTest, StrokesThatChangeNothingAreNotKeptAndKeptCellsStayOpen)
{
    MapEditor editor(*terrain);
    const std::set<std::pair<int32_t, int32_t>> kept{{2, 3}};
    editor.set_kept_open([&](GridPos cell) { return kept.contains({cell.row, cell.col}); });

    editor.begin_stroke(false); // clearing open cells
    editor.stroke_to({.col = 0, .row = 0});
    editor.stroke_to({.col = 9, .row = 0});
    EXPECT_FALSE(editor.end_stroke());
    editor.begin_stroke(true); // walls off the map
    editor.stroke_to({.col = -3, .row = 20});
    EXPECT_FALSE(editor.end_stroke());
    EXPECT_EQ(editor.undo_count(), 0u);

    editor.begin_stroke(true);
    editor.stroke_to({.col = 0, .row = 2});
    editor.stroke_to({.col = 9, .row = 2});
    ASSERT_TRUE(editor.end_stroke());
    EXPECT_EQ(walls()[2], "###.######");

    // Lifted off the map, the next cell starts afresh instead of drawing a line back.
    editor.begin_stroke(true);
    editor.stroke_to({.col = 0, .row = 8});
    editor.lift();
    editor.stroke_to({.col = 9, .row = 8});
    ASSERT_TRUE(editor.end_stroke());
    EXPECT_EQ(walls()[8], "#........#");
}

} // namespace
