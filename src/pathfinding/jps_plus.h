#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "pathfinding/goal_bounds.h"
#include "pathfinding/search_method.h"

// Jump point search over precomputed jump distances (JPS+), for the pather's
// eight-connected grid where a diagonal never cuts a corner.
//
// For every open cell and each of the eight moves the map holds how far a
// straight run in that direction goes: +n when it meets a jump point after n
// steps, -n when a wall or the edge stops it after n free steps. A jump point
// is a cell entered along a row or column next to a cell that the previous
// cell could not reach directly (a forced neighbour), or a diagonal cell from
// which a straight run meets such a cell. The search is A* over jump points
// with the agent's heuristic and weight; the goal is found on the way by
// checking each run against it. Paths come back cell by cell.
class JpsPlus final : public SearchMethod {
public:
    // Starts a new search; false, with nothing expanded, when the start or the
    // goal is off the grid or blocked. The start is painted when on the grid.
    bool begin(const WallGrid& grid, const SearchRequest& request, SearchPainter& painter) override;

    // Recomputes the jump distances when `grid` is not the map they were made for.
    bool prepare(const WallGrid& grid, const BuildControl& control) override;
    // Maps of this many cells take some milliseconds to prepare.
    static constexpr size_t large_map_cells = size_t(256) * 256;
    bool slow_to_prepare(const WallGrid& grid) const override
    {
        const bool prepared = grid.hash == prepared_hash && grid.rows == prepared_rows && grid.cols == prepared_cols;
        return !prepared && grid.cell_count() >= large_map_cells;
    }

    // One jump point (single step) or until the search ends, like GridSearch::run.
    // Jump points are painted as they are opened and closed.
    PathOutcome run(const WallGrid& grid, SearchPainter& painter) override;

    // After Complete: every cell from the start to the goal.
    void build_path(std::vector<GridPos>& path) const override;

    void abandon() override { active = false; }
    uint64_t work_count() const override { return expanded; }
    // A jump distance per cell and move.
    uint64_t table_bytes(const WallGrid& map) const override { return map.cell_count() * 8 * sizeof(int32_t); }
    // From each jump point, follows only the moves whose box in `bounds` holds
    // the goal, and lists a straight jump point only if it will follow one of
    // its own from there; null follows every move. The tables must be those of
    // the map searched.
    void prune_with(const GoalBounds* tables) { bounds = tables; }
    // How often the jump distances have been computed.
    uint64_t preprocess_count() const { return preprocessed; }
    // The stored distance of `cell` for `move` (neighbour order, see wall_grid.h).
    int32_t jump_distance(GridPos cell, int move) const;

    // Inspection: a record for each jump point the last search listed (the
    // parent is the jump point it was reached from), the goal's g once it
    // was expanded, and the open list. Each scans the open list.
    bool has_node_records() const override { return start_index >= 0; }
    std::optional<SearchNodeRecord> node_record(GridPos cell) const override;
    std::optional<float> path_cost() const override;
    std::string_view work_unit() const override { return "jump points expanded"; }
    std::optional<OpenListView> open_list(size_t limit) const override;
    void keep_expansions(bool on) override { keeping = on; }
    const std::vector<ListedNode>* expansions() const override { return keeping ? &kept : nullptr; }

private:
    struct Node {
        uint32_t generation;
        int32_t parent; // cell index, -1 for the start
        float g;
        float f;
        int8_t arrival; // the move the node was reached by, -1 for the start
    };
    struct Entry {
        uint64_t key; // f's order bits, then the push number
        int32_t cell;
    };

    void relax(int32_t from, int32_t to, int8_t move, float cost, SearchPainter& painter);
    void expand(int32_t cell, SearchPainter& painter);
    // The node of `cell` in the last search; null when it did not list it.
    const Node* listed(GridPos cell) const;
    // Whether the open list holds an entry with the node's f for `index`.
    bool is_open(int32_t index) const;

    uint64_t prepared_hash = 0;
    int32_t prepared_rows = -1;
    int32_t prepared_cols = -1;
    std::vector<int32_t> distances; // cell * 8 + move
    uint64_t preprocessed = 0;

    const WallGrid* walls = nullptr; // the grid of the running search
    const GoalBounds* bounds = nullptr;
    std::vector<Node> nodes;
    std::vector<Entry> frontier; // the open list: a binary min-heap on key
    uint32_t generation = 0;
    uint32_t push_number = 0;
    uint64_t expanded = 0;
    int32_t start_index = -1;
    int32_t goal_index = -1;
    int32_t searched_rows = 0; // the shape of the last search's grid
    int32_t searched_cols = 0;
    bool found = false;        // the last search expanded the goal
    bool keeping = false;
    std::vector<ListedNode> kept; // expansions of the last search, while keeping
    GridPos goal_cell;
    int32_t heuristic = 0;
    float weight = 1.0f;
    bool single_step = false;
    bool active = false;
};
