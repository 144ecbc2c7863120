// The methods of the table side by side: search time per request on the
// shipped maps and on random 128 x 128 and 512 x 512 maps, and each method's
// preprocessing on its own.
#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "pathfinding/search_methods.h"
#include "support/bit_grid.h"
#include "support/literal_tables.h"
#include "support/room_map.h"

namespace {

struct Workload {
    WallGrid grid;
    std::vector<std::pair<GridPos, GridPos>> pairs;
};

// A map file of the content folder: rows of JSON booleans.
WallGrid shipped_map(const std::string& name)
{
    std::ifstream file(std::string(TESSALY_SOURCE_DIR) + "/content/Maps/" + name + ".json");
    std::stringstream text;
    text << file.rdbuf();
    WallGrid grid;
    int depth = 0;
    const std::string s = text.str();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '[' && ++depth == 2) {
            ++grid.rows;
        } else if (s[i] == ']') {
            --depth;
        } else if (s.compare(i, 4, "true") == 0 || s.compare(i, 5, "false") == 0) {
            grid.walls.push_back(s[i] == 't');
        }
    }
    grid.cols = grid.rows ? int32_t(grid.walls.size()) / grid.rows : 0;
    grid.rehash();
    return grid;
}

// Pairs drawn from the cells reachable from the most open cells.
std::vector<std::pair<GridPos, GridPos>> random_pairs(const WallGrid& grid, uint32_t seed, int count)
{
    std::vector<int32_t> region_of(grid.cell_count(), -1), best;
    for (int32_t s = 0, region = 0; s < int32_t(grid.cell_count()); ++s, ++region) {
        if (region_of[size_t(s)] >= 0 || grid.walls[size_t(s)]) {
            continue;
        }
        std::vector<int32_t> cells{s};
        region_of[size_t(s)] = region;
        for (size_t i = 0; i < cells.size(); ++i) {
            const GridPos at = grid.cell_of(cells[i]);
            for (int m = 0; m < 4; ++m) {
                const GridPos n{.col = at.col + move_col[m], .row = at.row + move_row[m]};
                if (grid.open(n) && region_of[size_t(grid.index_of(n))] < 0) {
                    region_of[size_t(grid.index_of(n))] = region;
                    cells.push_back(grid.index_of(n));
                }
            }
        }
        if (cells.size() > best.size()) {
            best = std::move(cells);
        }
    }
    std::mt19937 rng(seed);
    std::uniform_int_distribution<size_t> pick(0, best.size() - 1);
    std::vector<std::pair<GridPos, GridPos>> pairs;
    for (int i = 0; i < count; ++i) {
        pairs.emplace_back(grid.cell_of(best[pick(rng)]), grid.cell_of(best[pick(rng)]));
    }
    return pairs;
}

const Workload& workload(const std::string& map)
{
    static std::map<std::string, Workload> cache;
    auto found = cache.find(map);
    if (found != cache.end()) {
        return found->second;
    }
    Workload w;
    if (map.starts_with("random")) {
        int size = 0, walls = 0;
        std::sscanf(map.c_str(), "random%dx%*d_%d", &size, &walls);
        std::mt19937 rng(uint32_t(size * 100 + walls));
        w.grid.copy_from(BitGrid::random(size, size, walls / 100.0, rng));
    } else if (map.starts_with("rooms")) {
        int size = 0, room = 0;
        std::sscanf(map.c_str(), "rooms%dx%*d_%d", &size, &room);
        w.grid.copy_from(room_map(size, room, uint32_t(size + room)));
    } else {
        w.grid = shipped_map(map);
    }
    w.pairs = random_pairs(w.grid, 7, 64);
    return cache.emplace(map, std::move(w)).first->second;
}

// Instances whose tables a Preprocess row has built, for the Search row of the
// same map and method (some builds take minutes).
std::map<std::pair<std::string, int32_t>, std::unique_ptr<SearchMethod>>& built_methods()
{
    static std::map<std::pair<std::string, int32_t>, std::unique_ptr<SearchMethod>> built;
    return built;
}

// One request per iteration, Octile with weight 1, run to the end; tables built before timing.
void search_bench(benchmark::State& state, std::string map, int32_t method)
{
    const Workload& w = workload(map);
    std::unique_ptr<SearchMethod>& search = built_methods()[{map, method}];
    if (!search) {
        search = find_search_method(method)->make();
    }
    SearchPainter none;
    search->prepare(w.grid, {});
    uint64_t expanded = 0, searches = 0;
    size_t next = 0;
    for (auto _ : state) {
        const auto& [start, goal] = w.pairs[next];
        next = (next + 1) % w.pairs.size();
        search->begin(w.grid, {.start = start, .goal = goal, .heuristic = 0, .weight = 1.0f, .single_step = false}, none);
        search->prepare(w.grid, {}); // as the pather does before every run: the tables are current
        const PathOutcome outcome = search->run(w.grid, none);
        expanded += search->work_count();
        benchmark::DoNotOptimize(outcome);
        ++searches;
    }
    state.counters["searches/s"] = benchmark::Counter(double(searches), benchmark::Counter::kIsRate);
    state.counters["nodes/search"] = benchmark::Counter(double(expanded) / double(searches ? searches : 1));
}

// A fresh instance builds its tables; it is kept for the Search row.
void preprocess_bench(benchmark::State& state, std::string map, int32_t method)
{
    const Workload& w = workload(map);
    for (auto _ : state) {
        std::unique_ptr<SearchMethod> fresh = find_search_method(method)->make();
        benchmark::DoNotOptimize(fresh->prepare(w.grid, {}));
        state.PauseTiming();
        built_methods()[{map, method}] = std::move(fresh);
        state.ResumeTiming();
    }
}

// The first form of the Goal Bounding build (support/literal_tables.h) from
// every `every`th open cell: a sample of its time, too long to run whole.
void literal_goal_bounds_bench(benchmark::State& state, std::string map, int32_t every)
{
    const Workload& w = workload(map);
    for (auto _ : state) {
        GoalBounds bounds = literal_goal_bounds(w.grid, every);
        benchmark::DoNotOptimize(bounds.boxes.data());
    }
    state.counters["sampled"] = 1.0 / every;
}

int register_benchmarks()
{
    const std::string maps[] = {"01_pathfinding",   "03_spiral",       "02_open_field",    "random128x128_0",
                                "random128x128_30", "random512x512_0", "random512x512_30", "rooms512x512_16"};
    for (const std::string& map : maps) {
        const bool random_large = map.starts_with("random512");
        for (const SearchMethodRow& row : search_methods()) {
            const std::unique_ptr<SearchMethod> probe = row.make();
            const bool goal_bounds = row.name.find("Goal Bounding") != std::string_view::npos;
            if (!probe->refusal(workload(map).grid).empty() || (goal_bounds && random_large)) {
                continue; // refused; Goal Bounding builds on random 512 x 512 maps take many minutes
            }
            const std::string tag = method_file_tag(row.index);
            if (row.name != "A*") {
                auto* b = benchmark::RegisterBenchmark(("Preprocess/" + tag + "/" + map).c_str(), preprocess_bench, map,
                                                       row.index)
                              ->Unit(benchmark::kMillisecond)
                              ->UseRealTime()
                              ->MeasureProcessCPUTime();
                if (row.name != "JPS+") {
                    b->Iterations(1);
                }
            }
            benchmark::RegisterBenchmark(("Search/" + tag + "/" + map).c_str(), search_bench, map, row.index)
                ->Unit(benchmark::kMicrosecond);
        }
    }
    // The first Goal Bounding build, whole on the 40 x 40 maps, sampled on the larger ones.
    for (const auto& [map, every] : {std::pair<std::string, int32_t>{"02_open_field", 1}, {"random128x128_0", 16},
                                     {"rooms512x512_16", 1024}}) {
        benchmark::RegisterBenchmark(("Preprocess/GoalBoundingFirstForm/" + map).c_str(), literal_goal_bounds_bench, map,
                                     every)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    return 0;
}

const int registered = register_benchmarks();

} // namespace
