/*
 * Answers path requests on the terrain by choosing a search method, running it and turning its
 * cells into world positions. A new request in find_path() picks and begins a method; each call
 * then prepares and runs it until the search ends. Method instances move between `methods` and a
 * TableBuild working in the background, so `running` only borrows its instance and is cleared when
 * take_method() removes it. Failed builds and logged refusals are remembered by the hash of the
 * walls, and a map change cancels the build and abandons the searches.
 */
#include "pathfinding/astar_pather.h"

#include <exception>
#include <string>

#include <glm/geometric.hpp>

#include "engine/event_hub.h"
#include "engine/log.h"
#include "files/serialization_system.h"
#include "pathfinding/path_smoothing.h"
#include "pathfinding/search_methods.h"
#include "world/terrain.h"
#include "world/world.h"

namespace {

// The terrain as the search sees it.
struct TerrainGrid {
    const Terrain& map;
    int32_t rows() const { return map.get_row_count(); }
    int32_t cols() const { return map.get_column_count(); }
    bool blocked(int32_t row, int32_t col) const { return map.is_blocked(row, col); }
    uint64_t revision() const { return map.get_blocking_revision(); }
};

// Paints the search into the pathfinding layer; enabled when the pather's
// owner asked for it and the layer has the map's shape.
struct LayerPainter {
    static constexpr glm::vec4 blue{0.0f, 0.0f, 1.0f, 1.0f};
    static constexpr glm::vec4 yellow{1.0f, 1.0f, 0.0f, 1.0f};

    LayerPainter(Terrain& terrain, bool painting)
        : layer(terrain.pathfinding_layer),
          enabled(painting && layer.get_row_count() == terrain.get_row_count() &&
                  layer.get_column_count() == terrain.get_column_count())
    {
    }
    void opened(int32_t row, int32_t col) { layer.set_value(row, col, blue); }
    void closed(int32_t row, int32_t col) { layer.set_value(row, col, yellow); }

    // Must stay declared before `enabled`: members are initialized in declaration order, and the
    // initializer of `enabled` reads the layer through this reference.
    CellLayer<glm::vec4>& layer;
    bool enabled;
};

// The method every fallback ends at. Its row has to exist in the method table, because
// method_instance() dereferences the lookup's result directly.
constexpr int32_t a_star = 0;

} // namespace

const SearchMethod* AStarPather::get_method(int32_t index) const
{
    const auto found = methods.find(index);
    return found == methods.end() ? nullptr : found->second.get();
}

AStarPather::~AStarPather()
{
    // All of them at once, so that they stop side by side; the members' destructors join them.
    if (build) {
        build->cancel();
    }
    for (const std::unique_ptr<TableBuild>& stopping : cancelled) {
        stopping->cancel();
    }
}

std::unique_ptr<SearchMethod> AStarPather::take_method(int32_t index)
{
    const auto found = methods.find(index);
    if (found == methods.end()) {
        return nullptr;
    }
    std::unique_ptr<SearchMethod> method = std::move(found->second);
    methods.erase(found);
    // The caller may destroy the instance or give it to a worker, so the search in it cannot go
    // on; a continuing find_path() then answers Impossible.
    if (running == method.get()) {
        running = nullptr;
    }
    return method;
}

void AStarPather::put_method(int32_t index, std::unique_ptr<SearchMethod> method)
{
    take_method(index); // the one replaced, if any
    // A null method leaves no entry at all, since on_map_change() calls abandon() through every
    // pointer in the map.
    if (method) {
        methods[index] = std::move(method);
    }
}

std::filesystem::path AStarPather::cache_folder() const
{
    return world.folders.get_output_path();
}

SearchMethod& AStarPather::method_instance(int32_t index)
{
    // The instance is made on first use and then kept. Callers pass indices that choose_method()
    // returned, so unknown indices leave no entries here.
    std::unique_ptr<SearchMethod>& method = methods[index];
    if (!method) {
        const SearchMethodRow* row = find_search_method(index);
        method = row ? row->make() : find_search_method(a_star)->make();
    }
    return *method;
}

const WallGrid& AStarPather::current_walls()
{
    const TerrainGrid grid{*world.terrain};
    // The walls are copied again only when the revision or the shape differs, so the calls of a
    // single-step search share one copy. `walls_taken` covers the first call, when a terrain at
    // revision 0 would match the initial value. Callers check beforehand that there is a terrain.
    if (!walls_taken || grid.revision() != walls_revision || grid.rows() != walls.rows || grid.cols() != walls.cols) {
        walls.copy_from(grid);
        walls_revision = grid.revision();
        walls_taken = true;
    }
    return walls;
}

int32_t AStarPather::choose_method(int32_t method, const WallGrid& map)
{
    if (method == a_star || !find_search_method(method)) {
        return a_star;
    }
    // An empty refusal means that the method accepts the map. Asking creates the instance if there
    // is none yet.
    const std::string refusal = method_instance(method).refusal(map);
    if (refusal.empty()) {
        return method;
    }
    // Once per map, not on every request of a speed test.
    if (refused_map != map.hash || refused_method != method) {
        refused_map = map.hash;
        refused_method = method;
        log_line(refusal + ", so A* runs instead");
    }
    return a_star;
}

bool AStarPather::initialize()
{
    for (const SearchMethodRow& row : search_methods()) {
        world.available_methods.insert(row.index);
    }
    map_change = world.events.subscribe_scoped(Event::MAP_CHANGED, [this] { on_map_change(); });
    return true;
}

PathOutcome AStarPather::find_path(PathQuery& query)
{
    // Comes first so that a method whose cancelled worker has stopped is back in its place before
    // this request could create another.
    join_stopped_builds();
    Terrain* terrain = world.terrain.get();
    if (!terrain) {
        return PathOutcome::Impossible;
    }
    // Returns before the settings, cells and paths of the request are stored; the caller's
    // `new_request`, still set, brings the next call here again.
    if (query.new_request && query.may_wait_for_table && awaiting_table(query)) {
        return PathOutcome::InProgress;
    }
    const TerrainGrid grid{*terrain};
    LayerPainter layer_painter(*terrain, painting);
    SearchPainter painter = layer_painter.enabled ? SearchPainter::to(layer_painter) : SearchPainter();
    const WallGrid& map = current_walls();

    if (query.new_request) {
        request_settings = query.settings;
        request_control.cache_folder = cache_folder();
        start_cell = terrain->world_to_cell_scaled_first(query.start);
        goal_cell = terrain->world_to_cell_scaled_first(query.goal);
        grid_path.clear();
        world_path.clear();
        smoothed_path.clear();
        if (build && build->method_index() == request_settings.method) {
            // Its method is on the worker, and this request wants the tables
            // within the call: the build under way has them soonest.
            hand_back(build->take());
        }
        // Has to follow the hand-over above, so that the instance holding the finished tables is
        // found instead of a second one being made.
        running_method = choose_method(request_settings.method, map);
        // note_failed_build() dropped the instance that threw; a new one would only go through the
        // same build again in prepare().
        if (build_failed(running_method, map)) {
            running = nullptr;
            return PathOutcome::Impossible;
        }
        running = &method_instance(running_method);
        // A painted search is one somebody watches: it keeps what the inspector reads.
        running->keep_expansions(painting);
        const SearchRequest request{.start = start_cell,
                                    .goal = goal_cell,
                                    .heuristic = request_settings.heuristic,
                                    .weight = request_settings.weight,
                                    .single_step = request_settings.single_step};
        if (!running->begin(map, request, painter)) {
            running = nullptr;
            return PathOutcome::Impossible;
        }
    }
    // A continuing call finds nothing to continue when the map has changed, when the instance was
    // taken for a build, or when the request failed to begin or prepare.
    if (!running) {
        return PathOutcome::Impossible;
    }
    bool prepared = false;
    try {
        // Called on continuing calls too, always ahead of run(). If it throws, note_failed_build()
        // removes the instance through take_method(), which also sets `running` to null; the check
        // after the handlers relies on that.
        prepared = running->prepare(map, request_control);
    } catch (const std::exception& error) {
        note_failed_build(running_method, map.hash, error.what());
    } catch (...) {
        note_failed_build(running_method, map.hash, "an unknown error");
    }
    if (!running) {
        return PathOutcome::Impossible; // its build threw: the method is gone
    }
    // Here prepare() returned false without throwing: no failure is recorded and the instance
    // stays in `methods`, so a later request may try again.
    if (!prepared) {
        running->abandon();
        running = nullptr;
        return PathOutcome::Impossible;
    }
    const PathOutcome outcome = running->run(map, painter);
    // `running` stays set, so after InProgress the next call without `new_request` resumes the
    // same search.
    if (outcome != PathOutcome::Complete) {
        return outcome;
    }

    running->build_path(grid_path);
    // Works on cells and walls, so it has to come before the conversion to world positions.
    if (query.settings.rubberbanding) {
        rubberband(grid_path, grid);
    }
    world_path.clear();
    for (const GridPos cell : grid_path) {
        world_path.push_back(terrain->cell_to_world(cell));
    }
    if (query.settings.smoothing) {
        if (request_settings.rubberbanding && world_path.size() != 1) {
            subdivide(world_path, subdivide_distance);
        }
        smooth(world_path, smoothed_path);
        query.path.insert(query.path.end(), smoothed_path.begin(), smoothed_path.end());
    } else {
        query.path.insert(query.path.end(), world_path.begin(), world_path.end());
    }
    return PathOutcome::Complete;
}

void AStarPather::hand_back(TableBuild::Result result)
{
    const int32_t index = build->method_index();
    const uint64_t map_hash = build->map_hash();
    // A result with neither a failure nor `ready` set is put back without a message.
    if (!result.failure.empty()) {
        note_failed_build(index, map_hash, result.failure);
    } else if (result.ready) {
        const std::string made = result.read ? "Read the " + build->method_name() + " table from the cache in "
                                             : "Built the " + build->method_name() + " table in ";
        last_build_text = made + std::to_string(result.took.count()) + " ms";
        log_line(last_build_text);
        // Recorded for tables read from the cache as well, so the time is not necessarily that of
        // a build.
        table_build_ms[index] = result.took.count();
    }
    // Runs for every outcome and replaces whatever instance the slot holds. `build` is reset only
    // afterwards, because its index, hash and name are read above.
    put_method(index, std::move(result.method));
    build.reset();
}

void AStarPather::note_failed_build(int32_t method, uint64_t map_hash, const std::string& reason)
{
    last_build_text = "Could not build the " + std::string(method_name(method)) + " table: " + reason;
    log_line(last_build_text);
    // build_failed() compares this hash with the current map's, so the entry bars the method on
    // these walls only.
    failed_builds[method] = map_hash;
    // Left halfway through a build, the method is not used again.
    take_method(method);
}

bool AStarPather::build_failed(int32_t method, const WallGrid& map) const
{
    const auto failed = failed_builds.find(method);
    return failed != failed_builds.end() && failed->second == map.hash;
}

void AStarPather::join_stopped_builds()
{
    for (auto stopping = cancelled.begin(); stopping != cancelled.end();) {
        // A worker still busy is left for a later call, so take() below does not hold up the
        // caller until a build ends.
        if (!(*stopping)->finished()) {
            ++stopping;
            continue;
        }
        // Nobody waits for it: nothing is announced, not even a failure. Its
        // method (which kept nothing of the build) comes back unless another
        // has taken its place meanwhile.
        TableBuild::Result result = (*stopping)->take();
        const int32_t index = (*stopping)->method_index();
        if (result.method && !methods.contains(index)) {
            methods[index] = std::move(result.method);
        }
        stopping = cancelled.erase(stopping);
    }
}

std::optional<int64_t> AStarPather::get_table_build_ms(int32_t method) const
{
    const auto entry = table_build_ms.find(method);
    // A build can take 0 ms when rounded, so a method without one answers nullopt instead of 0.
    return entry == table_build_ms.end() ? std::nullopt : std::optional<int64_t>(entry->second);
}

void AStarPather::collect_finished_build()
{
    join_stopped_builds();
    if (!build) {
        return;
    }
    // When the worker finishes is up to the machine; the update that takes
    // its table is part of the run, so that a replay takes it at the same one.
    const uint64_t moment = world.table_hand_overs.next_moment(world.update_count);
    HandOverMoments& schedule = world.table_hand_overs;
    if (schedule.replaying) {
        // In a replay the plan decides, not the worker. With planned moments 40 and 90 and `next`
        // at 0, a call at moment 39 returns even if the worker is done; the call at 40 takes the
        // table and moves `next` to 1.
        if (schedule.next >= schedule.planned.size() || schedule.planned[schedule.next] != moment) {
            return;
        }
        ++schedule.next; // take() waits for the worker
    } else if (!build->finished()) {
        return;
    }
    schedule.done.push_back(moment);
    hand_back(build->take());
}

void AStarPather::cancel_table_build()
{
    if (build) {
        build->cancel();
        // Destroying the build here would wait for its worker, so it is moved aside instead; the
        // move leaves `build` null, ready for another.
        cancelled.push_back(std::move(build));
    }
    join_stopped_builds();
}

bool AStarPather::awaiting_table(const PathQuery& query)
{
    // A finished build must return its method first, or the checks below would cancel it or look
    // at a different instance.
    collect_finished_build();
    if (!query.may_wait_for_table || !world.terrain) {
        return false;
    }
    const WallGrid& map = current_walls();
    if (build && build->builds(query.settings.method, map)) {
        return true;
    }
    // A build still present at this point serves another method or other walls.
    cancel_table_build();
    const int32_t method = choose_method(query.settings.method, map);
    // False sends the caller on to find_path(), which answers Impossible for a failed build and
    // otherwise prepares the method within the call.
    if (build_failed(method, map) || !method_instance(method).slow_to_prepare(map)) {
        return false;
    }
    // Taking the method out leaves it to the worker alone and ends a search running in it.
    // choose_method() returned the index, so the lookup finds a row.
    build = std::make_unique<TableBuild>(method, std::string(find_search_method(method)->name), take_method(method),
                                         map, cache_folder());
    return true;
}

void AStarPather::on_map_change()
{
    // Precedes the loop below because joining stopped builds can put methods back into `methods`,
    // and those are then abandoned too.
    cancel_table_build();
    last_build_text.clear();
    table_build_ms.clear();
    failed_builds.clear();
    // A search over the old map's cells cannot be continued on the new one.
    for (auto& [index, method] : methods) {
        method->abandon();
    }
    running = nullptr;
    if (const Terrain* terrain = world.terrain.get()) {
        // One and a half times the distance between neighbouring cells. With square cells 2 apart
        // this gives 3, just above the 2.83 of a diagonal step, so neighbouring cells of either
        // kind lie within it. Without a terrain the previous distance stays.
        subdivide_distance = 1.5f * glm::distance(terrain->cell_to_world(0, 0), terrain->cell_to_world(1, 0));
        log_line("Changed to Map " + std::to_string(terrain->get_current_map()));
    }
}
