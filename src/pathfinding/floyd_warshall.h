#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "pathfinding/search_method.h"

// All-pairs shortest paths over the open cells of a map (Floyd-Warshall),
// with a table of the first move from every open cell towards every other.
// A path is then a walk of table look-ups from the start to the goal. The
// tables take (open cells)^2 x 5 bytes and (open cells)^3 steps to build,
// so maps with more open cells than `max_open_cells` are refused.
class FloydWarshall final : public SearchMethod {
public:
    // At the limit the tables take 32 MB and about a second of processor time
    // to build in a Release build (a 40 x 40 map without walls, 1,600 open
    // cells: 0.3 s, shared among the cores).
    static constexpr int32_t max_open_cells = 2500;

    // Maps with more open cells than the limit.
    std::string refusal(const WallGrid& grid) const override;

    // Starts a walk; false, with nothing looked up, when the start or the goal
    // is off the grid or blocked, or the map is over the limit. The start is
    // painted when on the grid.
    bool begin(const WallGrid& grid, const SearchRequest& request, SearchPainter& painter) override;

    // Builds the tables unless they are those of `grid` already. False when
    // the map has more open cells than the limit or the build was cancelled.
    bool prepare(const WallGrid& grid, const BuildControl& control) override;
    bool slow_to_prepare(const WallGrid& grid) const override
    {
        return !prepared_for(grid) && grid.open_count() <= max_open_cells;
    }

    // One look-up (single step) or until the goal: Complete there, Impossible
    // when the goal cannot be reached. Each look-up closes the cell it leaves
    // and opens the one it moves to.
    PathOutcome run(const WallGrid& grid, SearchPainter& painter) override;

    // After Complete: every cell from the start to the goal.
    void build_path(std::vector<GridPos>& path) const override { path = walk; }

    void abandon() override { active = false; }
    uint64_t work_count() const override { return lookups; }
    std::string_view work_unit() const override { return "table look-ups"; }
    // Inspection: the cells of the walk so far, each closed once its look-up
    // has moved on and the last one open, with the table's distances from
    // the start (g) and to the goal (the exact rest of f); the parent is the
    // cell before it on the walk.
    bool has_node_records() const override { return !walk.empty(); }
    std::optional<SearchNodeRecord> node_record(GridPos cell) const override;
    std::optional<float> path_cost() const override;
    // Distances (float) and first moves (one byte) for every pair of open cells.
    uint64_t table_bytes(const WallGrid& map) const override
    {
        const uint64_t open = static_cast<uint64_t>(map.open_count());
        return open * open * (sizeof(float) + 1);
    }
    uint64_t preprocess_count() const { return preprocessed; }
    // The shortest distance between two open cells of the prepared map; a
    // negative value when there is no path.
    float distance(GridPos from, GridPos to) const;
    // The first move (neighbour order, see wall_grid.h) of the shortest path
    // between two open cells of the prepared map; -1 when there is none.
    int first_move(GridPos from, GridPos to) const;

private:
    static constexpr uint8_t no_move = 0xFF;

    bool prepared_for(const WallGrid& grid) const
    {
        return prepared_ok && grid.hash == prepared_hash && grid.rows == prepared_rows && grid.cols == prepared_cols;
    }

    uint64_t prepared_hash = 0;
    int32_t prepared_rows = -1;
    int32_t prepared_cols = -1;
    bool prepared_ok = false;
    uint64_t preprocessed = 0;
    int32_t count = 0;                // open cells
    std::vector<int32_t> compact_of;  // cell index -> open cell number, -1 for walls
    std::vector<int32_t> cell_of;     // open cell number -> cell index
    size_t stride = 0;                // of the rows of both tables, count or a little more
    std::vector<float> distances;     // count x stride
    std::vector<uint8_t> first_moves; // count x stride, no_move where unreachable

    std::vector<GridPos> walk;
    GridPos goal_cell;
    uint64_t lookups = 0;
    bool single_step = false;
    bool active = false;
};
