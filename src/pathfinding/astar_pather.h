#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/event_hub.h"
#include "pathfinding/path_query.h"
#include "pathfinding/search_method.h"
#include "pathfinding/table_build.h"
#include "pathfinding/wall_grid.h"
#include "world/grid_pos.h"

struct World;

// Finds paths between world positions on the terrain's current map, in one
// call or one node expansion per call, and turns them into world positions,
// rubberbanded and smoothed on request. The request's method chooses the
// search from the method table (search_methods.h); any value without a method
// runs A*, and so does a map the method refuses (too large for its tables),
// after a message. With painting on it paints the cells it opens (blue) and
// closes (yellow) into the "Pathfinding" layer: the nodes of A* and Goal
// Bounding, the jump points of JPS+, the table look-ups of Floyd-Warshall.
class AStarPather {
public:
    // Searches `world`'s terrain and offers its methods there.
    explicit AStarPather(World& world) : world(world) {}
    // Cancels every build and waits for their workers, which stop within
    // moments of the cancel: no thread outlives the pather.
    ~AStarPather();
    AStarPather(const AStarPather&) = delete;
    AStarPather& operator=(const AStarPather&) = delete;

    // Listens for map changes and offers every method of the table.
    bool initialize();

    // Starts a search when `query.new_request` is set, otherwise continues the
    // running one. On Complete the path is appended to `query.path`, start first.
    // Tables that take long to make (see SearchMethod::slow_to_prepare) are
    // built inside this call, unless the request may wait for them
    // (`query.may_wait_for_table`): then they are built on a worker thread,
    // and a new request answers InProgress, searching nothing, until they are
    // ready (see awaiting_table()); the caller keeps `new_request` set until
    // the search has begun. A request for a method whose build threw on this
    // map is Impossible.
    PathOutcome find_path(PathQuery& query);

    // Measures the subdivision distance on the new map and drops a running search.
    void on_map_change();

    // Off for a new pather; the pathfinding scene switches it on. A painted
    // search also keeps its expansions for inspection (SearchMethod::keep_expansions).
    void set_painting(bool on) { painting = on; }

    // True while the method of `query`, a request that may wait for its
    // tables, still waits for them on the current map; starts their build
    // when none runs for them, cancelling a build nobody waits for any more.
    // Hands over a finished build first. Always false for a request that may
    // not wait. Searches nothing: the caller calls find_path() once this is false.
    bool awaiting_table(const PathQuery& query);
    // Hands over a build that has finished: its method takes its place again
    // and "Built the <method> table in <n> ms" is logged (when it was read
    // from the disk cache, "Read the <method> table from the cache in <n> ms";
    // when it threw, "Could not build the <method> table: <reason>").
    // Joins cancelled builds that have stopped meanwhile.
    void collect_finished_build();
    // Cancels the running build and returns at once: the build is set aside,
    // its method keeps nothing of it, and its worker is joined once it has
    // stopped (by a later call, or when the pather is destroyed).
    void cancel_table_build();

    bool is_building() const { return build != nullptr; }
    // The running build has finished and waits to be handed over.
    bool build_finished() const { return build && build->finished(); }
    // Cancelled builds whose workers have not been joined yet.
    size_t get_cancelled_build_count() const { return cancelled.size(); }
    // The method name and percentage of the running build; empty and -1 without one.
    std::string get_build_name() const { return build ? build->method_name() : std::string(); }
    int get_build_percent() const { return build ? build->percent() : -1; }
    // The line logged for the last finished build on this map (or for its
    // failure); empty before one.
    const std::string& get_last_build_text() const { return last_build_text; }
    // Milliseconds the last finished background build of the method's tables
    // took on this map; none when the method has had no such build here.
    std::optional<int64_t> get_table_build_ms(int32_t method) const;

    float get_subdivide_distance() const { return subdivide_distance; }
    // The cells of the last finished search, after rubberbanding.
    const std::vector<GridPos>& get_grid_path() const { return grid_path; }
    // The method the running or last request actually used.
    int32_t get_running_method() const { return running_method; }
    // The cell the running or last request searches towards.
    GridPos get_goal_cell() const { return goal_cell; }

    // The pather's own instance of a method, kept with its tables across
    // requests; null when no request has used it yet or while its tables are
    // built in the background.
    const SearchMethod* get_method(int32_t index) const;

private:
    // The method to run for `method`, after refusing maps it will not search.
    int32_t choose_method(int32_t method, const WallGrid& map);
    SearchMethod& method_instance(int32_t index);
    // The terrain's walls as the methods read them.
    const WallGrid& current_walls();
    // Puts the method of the ending build back in its place.
    void hand_back(TableBuild::Result result);
    // Joins the cancelled builds that have stopped.
    void join_stopped_builds();
    // Reports a build that threw; requests for the method on this map are then Impossible.
    void note_failed_build(int32_t method, uint64_t map_hash, const std::string& reason);
    bool build_failed(int32_t method, const WallGrid& map) const;
    // Where the methods keep their tables on disk: the world's Output folder; empty when it has none.
    std::filesystem::path cache_folder() const;
    // Takes the method out of the pather (for a build) and puts one in its place.
    std::unique_ptr<SearchMethod> take_method(int32_t index);
    void put_method(int32_t index, std::unique_ptr<SearchMethod> method);

    World& world;
    PathSettings request_settings; // as the running request started with them
    BuildControl request_control;  // for builds within find_path(): the cache folder as the request found it
    GridPos start_cell;
    GridPos goal_cell;
    int32_t running_method = 0;
    SearchMethod* running = nullptr;
    std::map<int32_t, std::unique_ptr<SearchMethod>> methods;
    WallGrid walls;
    uint64_t walls_revision = 0;
    bool walls_taken = false;
    uint64_t refused_map = 0; // the last map a refusal was logged for
    int32_t refused_method = -1;
    std::vector<GridPos> grid_path;
    std::vector<glm::vec3> world_path;
    std::vector<glm::vec3> smoothed_path;
    float subdivide_distance = 0.0f;
    bool painting = false;
    ScopedSubscription map_change;
    std::string last_build_text;
    std::map<int32_t, int64_t> table_build_ms; // by method, on the current map
    std::map<int32_t, uint64_t> failed_builds;  // method -> hash of the map its build threw on
    std::unique_ptr<TableBuild> build; // owns its method until handed back
    std::vector<std::unique_ptr<TableBuild>> cancelled; // stopping; joined once finished
};
