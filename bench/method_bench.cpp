// The four search methods side by side: search time per request on the
// shipped maps and on random 128 x 128 and 512 x 512 maps, and each method's
// preprocessing on its own.
#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "pathfinding/floyd_warshall.h"
#include "pathfinding/goal_bounding.h"
#include "pathfinding/grid_search.h"
#include "pathfinding/jps_plus.h"
#include "support/bit_grid.h"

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
    } else {
        w.grid = shipped_map(map);
    }
    w.pairs = random_pairs(w.grid, 7, 64);
    return cache.emplace(map, std::move(w)).first->second;
}

struct Walls {
    const WallGrid& grid;
    int32_t rows() const { return grid.rows; }
    int32_t cols() const { return grid.cols; }
    bool blocked(int32_t r, int32_t c) const { return grid.blocked(r, c); }
    uint64_t revision() const { return grid.hash; }
};

enum Method { A_STAR, FLOYD_WARSHALL, JPS_PLUS, GOAL_BOUNDING };

// One request per iteration, Octile with weight 1, run to the end; tables built before timing.
void search_bench(benchmark::State& state, std::string map, Method method)
{
    const Workload& w = workload(map);
    GridSearch astar;
    JpsPlus jps;
    FloydWarshall floyd;
    GoalBounding bounding;
    NoPainter none;
    PainterRef<NoPainter> painter(none);
    jps.prepare(w.grid);
    if (method == FLOYD_WARSHALL) {
        floyd.prepare(w.grid);
    }
    if (method == GOAL_BOUNDING) {
        bounding.prepare(w.grid, {});
    }
    uint64_t expanded = 0, searches = 0;
    size_t next = 0;
    for (auto _ : state) {
        const auto& [start, goal] = w.pairs[next];
        next = (next + 1) % w.pairs.size();
        PathOutcome outcome = PathOutcome::Impossible;
        switch (method) {
        case A_STAR:
            astar.begin(Walls{w.grid}, start, goal, 0, 1.0f, false, none);
            outcome = astar.run(Walls{w.grid}, none);
            expanded += astar.expanded_count();
            break;
        case JPS_PLUS:
            jps.begin(w.grid, start, goal, 0, 1.0f, false, painter);
            outcome = jps.run(w.grid, painter);
            expanded += jps.expanded_count();
            break;
        case FLOYD_WARSHALL:
            floyd.begin(w.grid, start, goal, false, painter);
            outcome = floyd.run(w.grid, painter);
            expanded += floyd.lookup_count();
            break;
        case GOAL_BOUNDING:
            bounding.begin(w.grid, start, goal, 0, 1.0f, false, painter, {});
            outcome = bounding.run(w.grid, painter);
            expanded += bounding.expanded_count();
            break;
        }
        benchmark::DoNotOptimize(outcome);
        ++searches;
    }
    state.counters["searches/s"] = benchmark::Counter(double(searches), benchmark::Counter::kIsRate);
    state.counters["nodes/search"] = benchmark::Counter(double(expanded) / double(searches ? searches : 1));
}

void preprocess_bench(benchmark::State& state, std::string map, Method method)
{
    const Workload& w = workload(map);
    for (auto _ : state) {
        switch (method) {
        case JPS_PLUS: {
            JpsPlus jps;
            jps.prepare(w.grid);
            benchmark::DoNotOptimize(jps.preprocess_count());
            break;
        }
        case FLOYD_WARSHALL: {
            FloydWarshall floyd;
            benchmark::DoNotOptimize(floyd.prepare(w.grid));
            break;
        }
        default: {
            GoalBounds bounds = build_goal_bounds(w.grid);
            benchmark::DoNotOptimize(bounds.boxes.data());
            break;
        }
        }
    }
}

int register_benchmarks()
{
    const char* names[] = {"AStar", "FloydWarshall", "JPSPlus", "GoalBounding"};
    const std::string maps[] = {"01_pathfinding", "03_spiral", "02_open_field", "random128x128_0", "random128x128_30",
                                "random512x512_0", "random512x512_30"};
    for (const std::string& map : maps) {
        const bool shipped = !map.starts_with("random");
        const bool large = map.starts_with("random512");
        for (const Method method : {A_STAR, FLOYD_WARSHALL, JPS_PLUS, GOAL_BOUNDING}) {
            if ((method == FLOYD_WARSHALL && !shipped) || (method == GOAL_BOUNDING && large)) {
                continue; // over Floyd-Warshall's limit; Goal Bounding's build would take hours
            }
            benchmark::RegisterBenchmark(("Search/" + std::string(names[method]) + "/" + map).c_str(), search_bench, map,
                                         method)
                ->Unit(benchmark::kMicrosecond);
            if (method != A_STAR) {
                auto* b = benchmark::RegisterBenchmark(("Preprocess/" + std::string(names[method]) + "/" + map).c_str(),
                                                       preprocess_bench, map, method)
                              ->Unit(benchmark::kMillisecond);
                if (method != JPS_PLUS) {
                    b->Iterations(1);
                }
            }
        }
    }
    return 0;
}

const int registered = register_benchmarks();

} // namespace
