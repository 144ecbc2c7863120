// HTNPlanner::PlanPuzzle on the built-in puzzle map: from the start cell with
// the doors as the map has them, and from the door state and cell that make
// the search narrate the most (found by trying them all). The narration goes
// to a stream that discards it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "engine/event_hub.h"
#include "planning/htn_planner.h"
#include "planning/narration.h"
#include "planning/puzzle_state.h"
#include "project_table/program_context.h"
#include "world/terrain.h"

namespace {

class DiscardingBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

DiscardingBuffer discarding_buffer;
std::ostream discarding_stream(&discarding_buffer);
size_t narrated_lines = 0;

void discard(std::string_view line)
{
    discarding_stream << line << '\n';
    ++narrated_lines;
}

// A process of the benchmark's own with the puzzle's terrain.
struct Puzzle {
    Puzzle()
    {
        // An empty maps folder: the built-in map is the only one.
        const std::filesystem::path empty = std::filesystem::temp_directory_path() / "tessaly_planning_bench_maps";
        std::filesystem::create_directories(empty);
        terrain.initialize(empty);
        terrain.change_map(0);
        GetHTNPlanner().GetNarration().set_sink(&discard);
    }
    ProgramContext program;
    EventHub events;
    Terrain terrain{events};
};

// Opens or closes every door of each colour in `open`.
void set_doors(Terrain& terrain, const std::map<int, bool>& open)
{
    terrain.tile_type_layer.for_each_value([&](TileType& tile) {
        if (is_door(tile)) {
            tile = static_cast<TileType>(2 * (tile / 2) + (open.at(tile / 2) ? 0 : 1));
        }
    });
}

struct Situation {
    std::map<int, bool> doors;
    GridPos cell;
    size_t lines = 0;
};

// Every door state from every plate corner, plate side and the start cell.
Situation worst_situation(Terrain& terrain)
{
    const SingleDoorPlatePuzzle::SingleDoorPlatePuzzle_State& layout = SingleDoorPlatePuzzle::DefaultState();
    std::vector<GridPos> cells{GridPos{.col = 14, .row = 2}};
    for (const auto& [colour, area] : layout.plateArea) {
        cells.push_back(area.Corner());
        cells.push_back(layout.plateSide.at(colour));
    }
    Situation worst;
    for (int bits = 0; bits < 64; ++bits) {
        std::map<int, bool> doors;
        for (int colour = 0; colour < 6; ++colour) {
            doors[colour] = (bits >> colour) & 1;
        }
        set_doors(terrain, doors);
        for (GridPos cell : cells) {
            narrated_lines = 0;
            GetHTNPlanner().PlanPuzzle(&terrain, terrain.cell_to_world(cell));
            if (narrated_lines > worst.lines) {
                worst = Situation{doors, cell, narrated_lines};
            }
        }
    }
    return worst;
}

void plan_from(benchmark::State& state, const Terrain& terrain, GridPos cell)
{
    HTNPlanner& planner = GetHTNPlanner();
    const glm::vec3 position = terrain.cell_to_world(cell);
    for (auto _ : state) {
        benchmark::DoNotOptimize(planner.PlanPuzzle(&terrain, position));
    }
    state.counters["plan_steps"] = double(planner.GetPlan().size());
}

void BM_PlanPuzzle_StartState(benchmark::State& state)
{
    const Puzzle puzzle;
    plan_from(state, puzzle.terrain, GridPos{.col = 14, .row = 2});
}
BENCHMARK(BM_PlanPuzzle_StartState)->Unit(benchmark::kMicrosecond);

void BM_PlanPuzzle_WorstState(benchmark::State& state)
{
    Puzzle puzzle;
    const Situation worst = worst_situation(puzzle.terrain);
    set_doors(puzzle.terrain, worst.doors);
    std::string open;
    for (const auto& [colour, is_open] : worst.doors) {
        open += is_open ? '1' : '0';
    }
    state.SetLabel("doors open (red blue purple yellow green orange) " + open + " from " +
                   format_grid_pos(worst.cell) + ", " + std::to_string(worst.lines) + " lines");
    plan_from(state, puzzle.terrain, worst.cell);
}
BENCHMARK(BM_PlanPuzzle_WorstState)->Unit(benchmark::kMicrosecond);

} // namespace
