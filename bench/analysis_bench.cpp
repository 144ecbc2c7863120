// The terrain analyses against their literal forms, side by side, on maps of
// two kinds: kind 0 has a quarter of its cells walls at random, kind 1 is
// rooms of 10 x 10 cells with two-cell doorways, like the maps the program
// ships. "Search" is what Project Three's
// search mode does every update: fade and agent vision.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <vector>

#include "agents/agent_system.h"
#include "analysis/agent_vision.h"
#include "analysis/enemy_agent.h"
#include "analysis/openness.h"
#include "analysis/propagation.h"
#include "analysis/sight_grid_cache.h"
#include "analysis/visibility.h"
#include "files/serialization_system.h"
#include "project_table/program_context.h"
#include "support/literal_analysis.h"
#include "support/map_text.h"
#include "support/scratch_folder.h"
#include "world/terrain.h"
#include "world/world.h"

namespace {

// One terrain per map side, selected on demand, with a player and an enemy in
// the middle of the map facing along the rows.
struct BenchWorld {
    // Declared first and so destroyed last: the map files outlast the world that reads them.
    ScratchFolder folder;
    ProgramContext program;
    World run{SerializationSystem(), 0};
    // From {side, kind} to the number that change_map takes.
    std::map<std::pair<int, int>, int> map_numbers;
    Terrain* terrain = nullptr;
    AgentSystem* agents = nullptr;
    AStarAgent* player = nullptr;
    EnemyAgent* enemy = nullptr;
    SightGridCache sight_grids;

    BenchWorld()
    {
        // The fixed seed gives the same random walls on every run of the program, so timings of
        // separate runs can be compared.
        std::mt19937 random(1234);
        std::bernoulli_distribution wall(0.25);
        auto room_wall = [](int r, int c) {
            // Walls stand on rows and columns 9, 19, 29 and so on, with 9 x 9 open cells between
            // them. (9, 3) is a wall, (9, 4) a doorway, and (9, 9), where two walls cross, stays
            // closed.
            const bool on_row = r % 10 == 9, on_col = c % 10 == 9;
            const bool doorway_row = r % 10 == 4 || r % 10 == 5, doorway_col = c % 10 == 4 || c % 10 == 5;
            return (on_row && !doorway_col) || (on_col && !doorway_row);
        };
        int number = 0;
        for (const int side : {40, 128}) {
            for (const int kind : {0, 1}) {
                // Map files are read in name order.
                folder.write("Maps/map" + std::to_string(number) + ".json",
                             map_text(side, side, [&](int r, int c) { return kind == 0 ? wall(random) : room_wall(r, c); }));
                // The numbers are {40, 0} = 0, {40, 1} = 1, {128, 0} = 2 and {128, 1} = 3. With
                // single digits the name order equals the number order; a map10 would sort before
                // map2.
                map_numbers[{side, kind}] = number++;
            }
        }
        run.terrain = std::make_unique<Terrain>(run.events);
        run.agents = std::make_unique<AgentSystem>(run);
        terrain = run.terrain.get();
        agents = run.agents.get();
        terrain->initialize(folder.path / "Maps");
        agents->initialize();
        player = agents->create_pathing_agent();
        enemy = create_enemy_agent(*agents);
    }

    void select(int side, int kind)
    {
        // at throws for a side and kind the constructor did not write, so new benchmark arguments
        // need a map there too.
        terrain->change_map(unsigned(map_numbers.at({side, kind})));
        // The open cell nearest the middle.
        const int middle = side / 2;
        // Walks the middle row towards higher columns and puts both agents in the first open cell.
        // In the room map of side 128 that is (64, 64) at once, as neither index is on a wall
        // line.
        for (int d = 0; d < side; ++d) {
            if (!terrain->is_blocked(middle, middle + d)) {
                player->set_position(terrain->cell_to_world(middle, middle + d));
                enemy->set_position(terrain->cell_to_world(middle, middle + d));
                break;
            }
        }
        player->set_yaw(0.7f);
        enemy->set_yaw(0.7f);
    }
};

BenchWorld& world(const benchmark::State& state)
{
    // Built on the first call and then kept, so the map files are written once. The selection
    // happens before the caller's timed loop, and each benchmark must come through here, as the
    // one before may have left another map in place.
    static BenchWorld instance;
    instance.select(int(state.range(0)), int(state.range(1)));
    return instance;
}

void Openness_Literal(benchmark::State& state)
{
    Terrain& map = *world(state).terrain;
    // Only this loop is timed. The literal and the fast form write the same layer of the same map.
    for (auto _ : state) {
        literal::compute_openness(map, map.openness_layer);
    }
}
void Openness_Fast(benchmark::State& state)
{
    Terrain& map = *world(state).terrain;
    for (auto _ : state) {
        compute_openness(map, map.openness_layer);
    }
}

void TotalVisibility_Literal(benchmark::State& state)
{
    Terrain& map = *world(state).terrain;
    for (auto _ : state) {
        literal::compute_total_visibility(map, map.total_visibility_layer);
    }
}
void TotalVisibility_Fast(benchmark::State& state)
{
    BenchWorld& w = world(state);
    Terrain& map = *w.terrain;
    for (auto _ : state) {
        // The cache object belongs to the shared world, so it is passed on from iteration to
        // iteration and not created in the timed loop.
        compute_total_visibility(map, w.sight_grids, map.total_visibility_layer);
    }
}

// Total Visibility's work for 64 source cells (of every open cell) on large
// maps, where the literal whole map takes hours.
std::vector<std::pair<int, int>> sample_sources(const Terrain& map)
{
    std::vector<std::pair<int, int>> sources;
    // Seeded afresh on each call, so the literal and the fast benchmark get the same cells for the
    // same map.
    std::mt19937 random(99);
    // One range serves rows and columns, which holds because the maps are square.
    std::uniform_int_distribution<int> cell(0, map.get_row_count() - 1);
    // Blocked cells are drawn again, so the map needs an open cell for this to end. A cell can
    // come up twice and then counts twice in both forms.
    while (sources.size() < 64) {
        const int r = cell(random), c = cell(random);
        if (!map.is_blocked(r, c)) {
            sources.emplace_back(r, c);
        }
    }
    return sources;
}
template <class Sight>
int count_visible(const Terrain& map, const std::vector<std::pair<int, int>>& sources, Sight&& sight)
{
    int seen = 0;
    const int n = map.get_row_count();
    for (const auto& [r, c] : sources) {
        for (int r2 = n - 1; r2 >= 0; --r2) {
            for (int c2 = 0; c2 < n; ++c2) {
                // The source itself and the walls are ruled out first, so sight is asked only for
                // open targets; the result adds 0 or 1.
                seen += (r2 != r || c2 != c) && !map.is_blocked(r2, c2) && sight(r, c, r2, c2);
            }
        }
    }
    return seen;
}
void TotalVisibility64Sources_Literal(benchmark::State& state)
{
    const Terrain& map = *world(state).terrain;
    const auto sources = sample_sources(map);
    for (auto _ : state) {
        // The count is used nowhere else; without this the compiler could drop the work being
        // timed.
        benchmark::DoNotOptimize(count_visible(map, sources, [&map](int a, int b, int c, int d) {
            return literal::has_line_of_sight(map, a, b, c, d);
        }));
    }
}
void TotalVisibility64Sources_Fast(benchmark::State& state)
{
    BenchWorld& w = world(state);
    const Terrain& map = *w.terrain;
    const auto sources = sample_sources(map);
    const int n = map.get_row_count();
    for (auto _ : state) {
        // One sight scan per source, as compute_total_visibility does on
        // maps too fine to count certain answers for both cells.
        const SightGrid& grid = w.sight_grids.of(map);
        int seen = 0;
        for (const auto& [r, c] : sources) {
            // Made once per source and asked about all its targets; making it is part of the timed
            // work.
            SightFrom sight(grid, r, c);
            // The same order and exclusions as in count_visible, so both forms answer for the same
            // pairs.
            for (int r2 = n - 1; r2 >= 0; --r2) {
                for (int c2 = 0; c2 < n; ++c2) {
                    seen += (r2 != r || c2 != c) && !grid.is_blocked(r2, c2) && sight.sees(r2, c2);
                }
            }
        }
        benchmark::DoNotOptimize(seen);
    }
}

void CellVisibility_Literal(benchmark::State& state)
{
    BenchWorld& w = world(state);
    Terrain& map = *w.terrain;
    for (auto _ : state) {
        literal::compute_cell_visibility(map, map.cell_visibility_layer, *w.player);
    }
}
void CellVisibility_Fast(benchmark::State& state)
{
    BenchWorld& w = world(state);
    Terrain& map = *w.terrain;
    for (auto _ : state) {
        compute_cell_visibility(map, w.run.events, w.sight_grids, map.cell_visibility_layer, *w.player);
    }
}

void Search_Literal(benchmark::State& state)
{
    BenchWorld& w = world(state);
    Terrain& map = *w.terrain;
    for (auto _ : state) {
        // Both Search benchmarks make this same call inside the timing, so they differ only in how
        // agent vision is computed.
        fade(map.agent_vision_layer);
        literal::compute_agent_vision(map, map.agent_vision_layer, *w.player);
    }
}
void Search_Fast(benchmark::State& state)
{
    BenchWorld& w = world(state);
    Terrain& map = *w.terrain;
    for (auto _ : state) {
        fade(map.agent_vision_layer);
        compute_agent_vision(map, w.sight_grids, map.agent_vision_layer, *w.player);
    }
}

void MarkVision_Literal(benchmark::State& state)
{
    BenchWorld& w = world(state);
    Terrain& map = *w.terrain;
    for (auto _ : state) {
        // These three numbers must equal those in MarkVision_Fast, or the two would time different
        // work.
        literal::mark_vision(map, map.seek_layer, *w.enemy, 90.0f, 2.0f, -0.5f);
    }
}
void MarkVision_Fast(benchmark::State& state)
{
    BenchWorld& w = world(state);
    Terrain& map = *w.terrain;
    for (auto _ : state) {
        w.enemy->mark_vision(map.seek_layer, 90.0f, 2.0f, -0.5f);
    }
}

// For the whole-map benchmarks: 40 x 40 is 1,600 cells and at most 1,600 x 1,599 = 2,558,400
// ordered pairs, while 128 x 128 would have up to 268,419,072.
void small_maps(benchmark::internal::Benchmark* b)
{
    b->Args({40, 0})->Args({40, 1});
}
void all_maps(benchmark::internal::Benchmark* b)
{
    b->Args({40, 0})->Args({40, 1})->Args({128, 0})->Args({128, 1});
}

BENCHMARK(Openness_Literal)->Apply(all_maps)->Unit(benchmark::kMicrosecond);
BENCHMARK(Openness_Fast)->Apply(all_maps)->Unit(benchmark::kMicrosecond);
BENCHMARK(TotalVisibility_Literal)->Apply(small_maps)->Unit(benchmark::kMillisecond);
BENCHMARK(TotalVisibility_Fast)->Apply(small_maps)->Unit(benchmark::kMillisecond);
// With 64 sources even the large map has at most 64 x 16,383 = 1,048,512 pairs, so all four maps
// are used.
BENCHMARK(TotalVisibility64Sources_Literal)->Apply(all_maps)->Unit(benchmark::kMillisecond);
BENCHMARK(TotalVisibility64Sources_Fast)->Apply(all_maps)->Unit(benchmark::kMillisecond);
BENCHMARK(CellVisibility_Literal)->Apply(all_maps)->Unit(benchmark::kMicrosecond);
BENCHMARK(CellVisibility_Fast)->Apply(all_maps)->Unit(benchmark::kMicrosecond);
BENCHMARK(Search_Literal)->Apply(all_maps)->Unit(benchmark::kMicrosecond);
BENCHMARK(Search_Fast)->Apply(all_maps)->Unit(benchmark::kMicrosecond);
BENCHMARK(MarkVision_Literal)->Apply(all_maps)->Unit(benchmark::kMicrosecond);
BENCHMARK(MarkVision_Fast)->Apply(all_maps)->Unit(benchmark::kMicrosecond);

} // namespace
