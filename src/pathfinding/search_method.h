#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pathfinding/path_query.h"
#include "pathfinding/search_node_record.h"
#include "pathfinding/search_painter.h"
#include "pathfinding/wall_grid.h"
#include "world/grid_pos.h"

// One request as a search method sees it.
struct SearchRequest {
    GridPos start;
    GridPos goal;
    int32_t heuristic = 0; // index into heuristic_names; methods without a heuristic ignore it
    float weight = 1.0f;
    bool single_step = false;
};

// What a table build reports, obeys and reads. The build may run on any
// thread: the functions are called on the thread that called prepare().
struct BuildControl {
    // Hears the percentage done whenever it grows by ten; may be empty.
    std::function<void(int percent)> progress;
    // A build stops soon after this is set (from any thread), keeping nothing.
    const std::atomic<bool>* cancel = nullptr;
    // Where tables are kept on disk; empty: no disk cache. A method made with
    // a cache folder of its own keeps to that one.
    std::filesystem::path cache_folder;
    // Hears that the tables were read from the disk cache rather than built; may be empty.
    std::function<void()> tables_read;

    bool cancelled() const { return cancel && cancel->load(std::memory_order_relaxed); }
};

// A way of searching the grid. Whoever runs one (the pather, a test, a
// benchmark) keeps it across requests, so that tables built for a map serve
// every request on it, and calls for each request:
//
//   refusal(map)        empty, or the reason to run another method instead;
//   begin(...)          false: Impossible, nothing searched;
//   prepare(map, ...)   before every run(); false: Impossible (abandon());
//   run(map, painter)   InProgress (single step) until Complete or Impossible;
//   build_path(path)    after Complete.
//
// `map` is the map of the request throughout; when its walls change between
// two single steps, prepare() brings the tables up to date and run() reads
// the new walls. begin() never builds tables, so a build can be moved off the
// searching thread: prepare() alone is slow, and only the first time per map.
class SearchMethod {
public:
    virtual ~SearchMethod() = default;

    // Why this method does not search `map`; empty when it does.
    virtual std::string refusal(const WallGrid& map) const;

    // Starts a new search from scratch, dropping any running one. False, with
    // nothing expanded, when the start or the goal is off the grid or blocked.
    // The start is painted opened when it is on the grid.
    virtual bool begin(const WallGrid& map, const SearchRequest& request, SearchPainter& painter) = 0;

    // Makes the method's tables those of `map`, building them when needed.
    // False when the build was cancelled or the map is refused.
    virtual bool prepare(const WallGrid& map, const BuildControl& control);

    // Whether prepare(map) would take long enough to be felt (it builds or
    // reads tables), so that an interactive caller runs it on another thread.
    virtual bool slow_to_prepare(const WallGrid& map) const;

    // One step (single step) or until the search ends. Impossible also when
    // there is no search to continue.
    virtual PathOutcome run(const WallGrid& map, SearchPainter& painter) = 0;

    // After Complete: every cell from the start to the goal.
    virtual void build_path(std::vector<GridPos>& path) const = 0;

    // Drops the running search; a continuing run() then returns Impossible.
    virtual void abandon() = 0;

    // The work of the last search: nodes, jump points or table look-ups taken.
    virtual uint64_t work_count() const = 0;

    // The memory the method's tables take for `map` (none: 0), by their layout.
    virtual uint64_t table_bytes(const WallGrid& /*map*/) const { return 0; }

    // For inspection: whether the last search left a record per listed cell
    // (methods that search otherwise never do), and one cell's record; none
    // for a cell the search never listed.
    virtual bool has_node_records() const { return false; }
    virtual std::optional<SearchNodeRecord> node_record(GridPos) const { return std::nullopt; }

    // For inspection: the cost of the path the last search found (none before
    // it is complete, or when it found none); what work_count() counts.
    virtual std::optional<float> path_cost() const { return std::nullopt; }
    virtual std::string_view work_unit() const { return "nodes expanded"; }
    // For inspection: the best `limit` entries of the open list and its size;
    // none for a method that keeps no open list.
    virtual std::optional<OpenListView> open_list(size_t /*limit*/) const { return std::nullopt; }
    // For inspection, off until a reader asks: a search that expands jump
    // points keeps each one, with its g and f then, in the order expanded.
    // Nothing is kept, and nothing slows the search, while it is off.
    virtual void keep_expansions(bool /*on*/) {}
    virtual const std::vector<ListedNode>* expansions() const { return nullptr; }
};
