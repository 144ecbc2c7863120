/*
 * Wraps one GridSearch, held by value, behind the SearchMethod interface, so the state of a search
 * lives as long as this object and the queries after run() read that same search.
 */
#pragma once
#include "pathfinding/grid_search.h"
#include "pathfinding/search_method.h"

// The pather's A* (GridSearch) as a search method.
class AStarMethod final : public SearchMethod {
public:
    bool begin(const WallGrid& grid, const SearchRequest& request, SearchPainter& painter) override;
    PathOutcome run(const WallGrid& grid, SearchPainter& painter) override;
    void build_path(std::vector<GridPos>& path) const override { search.build_path(path); }
    void abandon() override { search.abandon(); }
    uint64_t work_count() const override { return search.expanded_count(); }
    bool has_node_records() const override { return search.has_searched(); }
    std::optional<SearchNodeRecord> node_record(GridPos cell) const override { return search.record_of(cell); }
    std::optional<float> path_cost() const override { return search.path_cost(); }
    std::optional<OpenListView> open_list(size_t limit) const override
    {
        // Without a search the answer is nullopt, which a caller can tell from a search whose open
        // list has run empty.
        if (!search.has_searched()) {
            return std::nullopt;
        }
        return search.open_list(limit);
    }

private:
    GridSearch search;
};
