// The terrain analyses against their literal forms, side by side, on random
// maps with a quarter of the cells walls. "Search" is what Project Three's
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
#include "analysis/sight_grid.h"
#include "analysis/visibility.h"
#include "support/literal_analysis.h"
#include "support/map_text.h"
#include "support/scratch_folder.h"
#include "world/terrain.h"

namespace {

// One terrain per map side, selected on demand, with a player and an enemy in
// the middle of the map facing along the rows.
struct BenchWorld {
    ScratchFolder folder;
    std::map<int, int> map_numbers;
    AStarAgent* player = nullptr;
    EnemyAgent* enemy = nullptr;

    BenchWorld()
    {
        std::mt19937 random(1234);
        std::bernoulli_distribution wall(0.25);
        int number = 0;
        for (const int side : {40, 128}) {
            folder.write("Maps/map" + std::to_string(number) + ".json",
                         map_text(side, side, [&](int, int) { return wall(random); }));
            map_numbers[side] = number++;
        }
        terrain = std::make_unique<Terrain>();
        terrain->initialize(folder.path / "Maps");
        agents = std::make_unique<AgentSystem>();
        agents->initialize();
        player = agents->create_pathing_agent();
        enemy = create_enemy_agent(*agents);
    }

    void select(int side)
    {
        terrain->change_map(unsigned(map_numbers.at(side)));
        // The open cell nearest the middle.
        const int middle = side / 2;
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

BenchWorld& world(int side)
{
    static BenchWorld instance;
    instance.select(side);
    return instance;
}

void Openness_Literal(benchmark::State& state)
{
    world(int(state.range(0)));
    for (auto _ : state) {
        literal::compute_openness(terrain->openness_layer);
    }
}
void Openness_Fast(benchmark::State& state)
{
    world(int(state.range(0)));
    for (auto _ : state) {
        compute_openness(terrain->openness_layer);
    }
}

void TotalVisibility_Literal(benchmark::State& state)
{
    world(int(state.range(0)));
    for (auto _ : state) {
        literal::compute_total_visibility(terrain->total_visibility_layer);
    }
}
void TotalVisibility_Fast(benchmark::State& state)
{
    world(int(state.range(0)));
    for (auto _ : state) {
        compute_total_visibility(terrain->total_visibility_layer);
    }
}

// Total Visibility's work for 64 source cells (of every open cell) on large
// maps, where the literal whole map takes hours.
std::vector<std::pair<int, int>> sample_sources()
{
    std::vector<std::pair<int, int>> sources;
    std::mt19937 random(99);
    std::uniform_int_distribution<int> cell(0, terrain->get_row_count() - 1);
    while (sources.size() < 64) {
        const int r = cell(random), c = cell(random);
        if (!terrain->is_blocked(r, c)) {
            sources.emplace_back(r, c);
        }
    }
    return sources;
}
template <class Sight>
int count_visible(const std::vector<std::pair<int, int>>& sources, Sight&& sight)
{
    int seen = 0;
    const int n = terrain->get_row_count();
    for (const auto& [r, c] : sources) {
        for (int r2 = n - 1; r2 >= 0; --r2) {
            for (int c2 = 0; c2 < n; ++c2) {
                seen += (r2 != r || c2 != c) && !terrain->is_blocked(r2, c2) && sight(r, c, r2, c2);
            }
        }
    }
    return seen;
}
void TotalVisibility64Sources_Literal(benchmark::State& state)
{
    world(int(state.range(0)));
    const auto sources = sample_sources();
    for (auto _ : state) {
        benchmark::DoNotOptimize(count_visible(sources, [](int a, int b, int c, int d) {
            return literal::has_line_of_sight(a, b, c, d);
        }));
    }
}
void TotalVisibility64Sources_Fast(benchmark::State& state)
{
    world(int(state.range(0)));
    const auto sources = sample_sources();
    for (auto _ : state) {
        const SightGrid grid(*terrain);
        benchmark::DoNotOptimize(count_visible(sources, [&grid](int a, int b, int c, int d) {
            return grid.has_line_of_sight(a, b, c, d);
        }));
    }
}

void CellVisibility_Literal(benchmark::State& state)
{
    BenchWorld& w = world(int(state.range(0)));
    for (auto _ : state) {
        literal::compute_cell_visibility(terrain->cell_visibility_layer, *w.player);
    }
}
void CellVisibility_Fast(benchmark::State& state)
{
    BenchWorld& w = world(int(state.range(0)));
    for (auto _ : state) {
        compute_cell_visibility(terrain->cell_visibility_layer, *w.player);
    }
}

void Search_Literal(benchmark::State& state)
{
    BenchWorld& w = world(int(state.range(0)));
    for (auto _ : state) {
        fade(terrain->agent_vision_layer);
        literal::compute_agent_vision(terrain->agent_vision_layer, *w.player);
    }
}
void Search_Fast(benchmark::State& state)
{
    BenchWorld& w = world(int(state.range(0)));
    for (auto _ : state) {
        fade(terrain->agent_vision_layer);
        compute_agent_vision(terrain->agent_vision_layer, *w.player);
    }
}

void MarkVision_Literal(benchmark::State& state)
{
    BenchWorld& w = world(int(state.range(0)));
    for (auto _ : state) {
        literal::mark_vision(terrain->seek_layer, *w.enemy, 90.0f, 2.0f, -0.5f);
    }
}
void MarkVision_Fast(benchmark::State& state)
{
    BenchWorld& w = world(int(state.range(0)));
    for (auto _ : state) {
        w.enemy->mark_vision(terrain->seek_layer, 90.0f, 2.0f, -0.5f);
    }
}

BENCHMARK(Openness_Literal)->Arg(40)->Arg(128)->Unit(benchmark::kMicrosecond);
BENCHMARK(Openness_Fast)->Arg(40)->Arg(128)->Unit(benchmark::kMicrosecond);
BENCHMARK(TotalVisibility_Literal)->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK(TotalVisibility_Fast)->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK(TotalVisibility64Sources_Literal)->Arg(40)->Arg(128)->Unit(benchmark::kMillisecond);
BENCHMARK(TotalVisibility64Sources_Fast)->Arg(40)->Arg(128)->Unit(benchmark::kMillisecond);
BENCHMARK(CellVisibility_Literal)->Arg(40)->Arg(128)->Unit(benchmark::kMicrosecond);
BENCHMARK(CellVisibility_Fast)->Arg(40)->Arg(128)->Unit(benchmark::kMicrosecond);
BENCHMARK(Search_Literal)->Arg(40)->Arg(128)->Unit(benchmark::kMicrosecond);
BENCHMARK(Search_Fast)->Arg(40)->Arg(128)->Unit(benchmark::kMicrosecond);
BENCHMARK(MarkVision_Literal)->Arg(40)->Arg(128)->Unit(benchmark::kMicrosecond);
BENCHMARK(MarkVision_Fast)->Arg(40)->Arg(128)->Unit(benchmark::kMicrosecond);

} // namespace
