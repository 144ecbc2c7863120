// Grid A* (the method table's "A*") against the plain linked-list search it
// must match expansion for expansion: far corners and random pairs on open and
// walled maps.
#include <benchmark/benchmark.h>

#include <map>
#include <queue>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "pathfinding/grid_search.h"
#include "pathfinding/search_methods.h"
#include "support/bit_grid.h"
#include "support/linked_list_astar.h"

namespace {

enum Pairs { FAR_CORNERS = 0, RANDOM_PAIRS = 1 };

struct Workload {
    BitGrid grid{0, 0};
    std::vector<std::pair<GridPos, GridPos>> pairs;
};

// The cells reachable from the most open cells: 4-connectivity decides
// reachability, since a diagonal step needs both orthogonal cells open.
std::vector<int32_t> largest_region(const BitGrid& grid)
{
    const int32_t rows = grid.rows(), cols = grid.cols();
    std::vector<int32_t> region_of(size_t(rows) * size_t(cols), -1);
    std::vector<int32_t> best;
    int32_t next_region = 0;
    for (int32_t start = 0; start < rows * cols; ++start) {
        if (region_of[size_t(start)] >= 0 || grid.blocked(start / cols, start % cols)) {
            continue;
        }
        std::vector<int32_t> cells{start};
        region_of[size_t(start)] = next_region;
        for (size_t i = 0; i < cells.size(); ++i) {
            const int32_t r = cells[i] / cols, c = cells[i] % cols;
            const int32_t steps[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
            for (const auto& s : steps) {
                const int32_t nr = r + s[0], nc = c + s[1];
                if (nr < 0 || nr >= rows || nc < 0 || nc >= cols || grid.blocked(nr, nc)) {
                    continue;
                }
                int32_t& mark = region_of[size_t(nr) * size_t(cols) + size_t(nc)];
                if (mark < 0) {
                    mark = next_region;
                    cells.push_back(nr * cols + nc);
                }
            }
        }
        if (cells.size() > best.size()) {
            best = std::move(cells);
        }
        ++next_region;
    }
    return best;
}

// Few pairs on the largest map so that the slow reference can afford a full round.
int random_pair_count(int32_t size)
{
    return size >= 512 ? 8 : 64;
}

const Workload& workload(int32_t size, int32_t wall_percent, int pairs)
{
    static std::map<std::tuple<int32_t, int32_t, int>, Workload> cache;
    const auto key = std::make_tuple(size, wall_percent, pairs);
    auto found = cache.find(key);
    if (found != cache.end()) {
        return found->second;
    }
    std::mt19937 rng(uint32_t(size * 100 + wall_percent));
    Workload w;
    w.grid = BitGrid::random(size, size, wall_percent / 100.0, rng);
    const std::vector<int32_t> region = largest_region(w.grid);
    auto cell = [&](int32_t index) { return GridPos{.col = index % size, .row = index / size}; };
    if (pairs == FAR_CORNERS) {
        // The reachable cells nearest to the two far corners.
        auto nearest = [&](int32_t row, int32_t col) {
            int32_t best = region.front();
            int32_t best_distance = 1 << 30;
            for (const int32_t i : region) {
                const int32_t d = std::max(std::abs(i / size - row), std::abs(i % size - col));
                if (d < best_distance) {
                    best = i;
                    best_distance = d;
                }
            }
            return cell(best);
        };
        w.pairs.emplace_back(nearest(0, 0), nearest(size - 1, size - 1));
    } else {
        std::uniform_int_distribution<size_t> pick(0, region.size() - 1);
        for (int i = 0; i < random_pair_count(size); ++i) {
            w.pairs.emplace_back(cell(region[pick(rng)]), cell(region[pick(rng)]));
        }
    }
    return cache.emplace(key, std::move(w)).first->second;
}

// One search per iteration, Octile with weight 1, the whole way in one call.
template <class Search>
void search_bench(benchmark::State& state, int32_t size, int32_t walls, int pairs)
{
    const Workload& w = workload(size, walls, pairs);
    Search search;
    NoPainter painter;
    uint64_t expanded = 0;
    uint64_t searches = 0;
    size_t next = 0;
    for (auto _ : state) {
        const auto& [start, goal] = w.pairs[next];
        next = (next + 1) % w.pairs.size();
        search.begin(w.grid, start, goal, 0, 1.0f, false, painter);
        const PathOutcome outcome = search.run(w.grid, painter);
        benchmark::DoNotOptimize(outcome);
        expanded += search.expanded_count();
        ++searches;
    }
    state.counters["searches/s"] = benchmark::Counter(double(searches), benchmark::Counter::kIsRate);
    state.counters["nodes/s"] = benchmark::Counter(double(expanded), benchmark::Counter::kIsRate);
    state.counters["nodes/search"] = benchmark::Counter(double(expanded) / double(searches ? searches : 1));
}

// The same through the method table's A*, as the pather runs it.
void method_bench(benchmark::State& state, int32_t size, int32_t walls, int pairs)
{
    const Workload& w = workload(size, walls, pairs);
    WallGrid grid;
    grid.copy_from(w.grid);
    const std::unique_ptr<SearchMethod> search = find_search_method(method_index("A*"))->make();
    SearchPainter none;
    uint64_t expanded = 0;
    uint64_t searches = 0;
    size_t next = 0;
    for (auto _ : state) {
        const auto& [start, goal] = w.pairs[next];
        next = (next + 1) % w.pairs.size();
        search->begin(grid, {.start = start, .goal = goal, .heuristic = 0, .weight = 1.0f, .single_step = false}, none);
        search->prepare(grid, {});
        const PathOutcome outcome = search->run(grid, none);
        benchmark::DoNotOptimize(outcome);
        expanded += search->work_count();
        ++searches;
    }
    state.counters["searches/s"] = benchmark::Counter(double(searches), benchmark::Counter::kIsRate);
    state.counters["nodes/s"] = benchmark::Counter(double(expanded), benchmark::Counter::kIsRate);
    state.counters["nodes/search"] = benchmark::Counter(double(expanded) / double(searches ? searches : 1));
}

// Registers both searches on every workload, side by side. The reference is
// quadratic in the cells it touches: on the larger maps it runs exactly one
// round over the pairs (one search between the far corners) instead of as
// many iterations as the time budget would ask for.
int register_benchmarks()
{
    for (const int32_t size : {40, 128, 512}) {
        for (const int32_t walls : {0, 30}) {
            for (const int pairs : {FAR_CORNERS, RANDOM_PAIRS}) {
                const std::string name = "/size:" + std::to_string(size) + "/walls:" + std::to_string(walls) + "%/" +
                                         (pairs == FAR_CORNERS ? "far_corners" : "random_pairs");
                benchmark::RegisterBenchmark(("GridSearch" + name).c_str(), method_bench, size, walls, pairs)
                    ->Unit(benchmark::kMicrosecond);
                auto* reference =
                    benchmark::RegisterBenchmark(("LinkedListReference" + name).c_str(), search_bench<LinkedListAStar>, size, walls,
                                                 pairs)
                        ->Unit(benchmark::kMicrosecond);
                if (size >= 128 && !(size == 128 && pairs == FAR_CORNERS && walls == 0)) {
                    reference->Iterations(pairs == FAR_CORNERS ? 1 : random_pair_count(size));
                }
            }
        }
    }
    return 0;
}

const int registered = register_benchmarks();

} // namespace
