// The program's A* beside Boost.Graph's astar_search on the scenarios of the
// Moving AI maps in tools/path_tests/movingai: the same movement rules (eight
// directions, no corner cutting, diagonal steps sqrt(2)), the octile
// heuristic, every scenario in each iteration, the path extracted in both.
// Every length is checked against the scenario's before timing.
#include <benchmark/benchmark.h>

#include <boost/graph/astar_search.hpp>
#include <boost/graph/compressed_sparse_row_graph.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "files/moving_ai_map.h"
#include "files/moving_ai_scenarios.h"
#include "pathfinding/astar_method.h"
#include "pathfinding/wall_grid.h"

namespace {

// Scenario i is pairs[i] with its expected length optimal[i]: the two vectors are filled together
// and must stay the same length.
struct Scenarios {
    WallGrid grid;
    std::vector<std::pair<GridPos, GridPos>> pairs;
    std::vector<double> optimal;
};

// Loads a map once and returns the cached copy afterwards, so both benchmarks of a map share one
// grid. An unreadable map or scenario file ends the program.
const Scenarios& moving_ai(const std::string& name)
{
    // The unique_ptr keeps each Scenarios at a fixed address when the vector grows, so references
    // handed out earlier stay valid.
    static std::vector<std::pair<std::string, std::unique_ptr<Scenarios>>> loaded;
    for (const auto& [loaded_name, scenarios] : loaded) {
        if (loaded_name == name) {
            return *scenarios;
        }
    }
    auto scenarios = std::make_unique<Scenarios>();
    const std::string path = std::string(TESSALY_SOURCE_DIR) + "/tools/path_tests/movingai/" + name + ".map";
    MovingAiMap map;
    std::vector<MovingAiScenario> listed;
    if (!read_moving_ai_map(path, map) || !read_moving_ai_scenarios(path + ".scen", map, listed)) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        std::abort();
    }
    WallGrid& grid = scenarios->grid;
    grid.rows = map.grid.height;
    grid.cols = map.grid.width;
    for (const std::vector<bool>& row : map.grid.cells) {
        for (const bool wall : row) {
            grid.walls.push_back(wall ? 1 : 0);
        }
    }
    grid.rehash();
    for (const MovingAiScenario& s : listed) {
        const GridPos start{.col = s.start_x, .row = s.start_y}, goal{.col = s.goal_x, .row = s.goal_y};
        // A scenario with a walled end is dropped from both vectors. BoostGrid relies on this,
        // since it has no vertex for a wall.
        if (grid.open(start) && grid.open(goal)) {
            scenarios->pairs.emplace_back(start, goal);
            scenarios->optimal.push_back(s.optimal);
        }
    }
    loaded.emplace_back(name, std::move(scenarios));
    return *loaded.back().second;
}

bool length_agrees(double length, double optimal)
{
    return std::fabs(length - optimal) <= 0.001 * std::max(1.0, optimal / 100.0);
}

// The grid as a Boost graph of its open cells.
class BoostGrid {
public:
    struct Edge {
        double weight;
    };
    using Graph = boost::compressed_sparse_row_graph<boost::directedS, boost::no_property, Edge>;
    using Vertex = Graph::vertex_descriptor;

    // Open cells get consecutive vertex numbers in index order, so walls take no room in the
    // graph. With cell 0 open, 1 a wall and 2 open, vertex_of starts 0, -1, 1 and cell_of[1] is
    // cell 2. All numbers must be assigned before the edge loop, as a move can lead to a cell with
    // a higher index.
    explicit BoostGrid(const WallGrid& walls) : grid(walls), vertex_of(walls.cell_count(), -1)
    {
        for (int32_t index = 0; index < int32_t(walls.cell_count()); ++index) {
            if (walls.walls[size_t(index)] == 0) {
                vertex_of[size_t(index)] = int32_t(cell_of.size());
                cell_of.push_back(walls.cell_of(index));
            }
        }
        std::vector<std::pair<Vertex, Vertex>> edges;
        std::vector<Edge> weights;
        for (size_t v = 0; v < cell_of.size(); ++v) {
            const GridPos at = cell_of[v];
            for (int m = 0; m < 8; ++m) {
                if (move_allowed(walls, at.row, at.col, m)) {
                    const GridPos to{.col = at.col + move_col[m], .row = at.row + move_row[m]};
                    edges.emplace_back(Vertex(v), Vertex(vertex_of[size_t(walls.index_of(to))]));
                    // The first four moves are straight and the other four diagonal. weights[i]
                    // belongs to edges[i], so both grow in the same step.
                    weights.push_back(Edge{m < 4 ? 1.0 : std::sqrt(2.0)});
                }
            }
        }
        // edges_are_sorted requires the edges in ascending order of source vertex, which the outer
        // loop over v provides.
        graph = Graph(boost::edges_are_sorted, edges.begin(), edges.end(), weights.begin(), cell_of.size());
        // Sized once and reused by every search; astar_search resets the entries of all vertices
        // when it starts.
        predecessor.resize(cell_of.size());
        distance.resize(cell_of.size());
        rank.resize(cell_of.size());
        colour.resize(cell_of.size());
    }

    // The length of the path found; the cells from the start to the goal in `path`.
    double search(GridPos start, GridPos goal, std::vector<GridPos>& path)
    {
        // Both ends must be open cells: the -1 of a wall would become a huge vertex number.
        const Vertex from = Vertex(vertex_of[size_t(grid.index_of(start))]);
        const Vertex to = Vertex(vertex_of[size_t(grid.index_of(goal))]);
        const auto index = boost::get(boost::vertex_index, graph);
        // astar_search has no early exit of its own, so StopAtGoal leaves it by throwing. The
        // results survive because they are in this object's vectors.
        try {
            boost::astar_search(
                graph, from, Octile{cell_of, goal},
                boost::predecessor_map(boost::make_iterator_property_map(predecessor.begin(), index))
                    .distance_map(boost::make_iterator_property_map(distance.begin(), index))
                    .rank_map(boost::make_iterator_property_map(rank.begin(), index))
                    .color_map(boost::make_iterator_property_map(colour.begin(), index))
                    .weight_map(boost::get(&Edge::weight, graph))
                    .visitor(StopAtGoal{to}));
        } catch (const Found&) {
        }
        path.clear();
        // Walks back from the goal. A vertex that was never reached is its own predecessor, so an
        // unreachable goal gives a path of one cell and a huge distance, which fails the length
        // check.
        for (Vertex v = to;; v = predecessor[v]) {
            path.push_back(cell_of[v]);
            if (v == from || predecessor[v] == v) {
                break;
            }
        }
        std::reverse(path.begin(), path.end());
        return distance[to];
    }

private:
    struct Found {};
    struct Octile : boost::astar_heuristic<Graph, double> {
        const std::vector<GridPos>& cells;
        GridPos goal;
        Octile(const std::vector<GridPos>& all, GridPos target) : cells(all), goal(target) {}
        double operator()(Vertex v) const
        {
            const double dr = std::abs(cells[v].row - goal.row), dc = std::abs(cells[v].col - goal.col);
            // With dr 3 and dc 5 this is 5 + 0.414 * 3 = 6.243: three diagonal steps and two
            // straight ones, the cost with no walls in the way.
            return std::max(dr, dc) + (std::sqrt(2.0) - 1.0) * std::min(dr, dc);
        }
    };
    struct StopAtGoal : boost::default_astar_visitor {
        Vertex goal;
        explicit StopAtGoal(Vertex target) : goal(target) {}
        // Called when a vertex leaves the queue. The heuristic is consistent, so the goal's
        // distance is final by then; on first discovery it might not be.
        void examine_vertex(Vertex v, const Graph&) const
        {
            if (v == goal) {
                throw Found{};
            }
        }
    };

    // Held by reference, so the WallGrid must outlive this object.
    const WallGrid& grid;
    std::vector<int32_t> vertex_of;
    std::vector<GridPos> cell_of;
    Graph graph;
    std::vector<Vertex> predecessor;
    std::vector<double> distance;
    std::vector<double> rank;
    std::vector<boost::default_color_type> colour;
};

// One request through the method interface, as the pather makes it; its path's length.
double astar_length(AStarMethod& astar, const WallGrid& grid, GridPos start, GridPos goal, std::vector<GridPos>& path)
{
    SearchPainter none;
    const SearchRequest request{.start = start, .goal = goal};
    // The order is begin, prepare, run, and the first failure skips the rest. A failed request
    // leaves `path` as it was.
    if (!astar.begin(grid, request, none) || !astar.prepare(grid, {}) ||
        astar.run(grid, none) != PathOutcome::Complete) {
        return -1.0;
    }
    astar.build_path(path);
    return path_cost(path);
}

void astar_bench(benchmark::State& state, std::string name)
{
    const Scenarios& scenarios = moving_ai(name);
    AStarMethod astar;
    std::vector<GridPos> path;
    uint64_t nodes = 0;
    // An untimed pass checks each length and sums the work, so the timed loop carries neither.
    for (size_t i = 0; i < scenarios.pairs.size(); ++i) {
        const double length = astar_length(astar, scenarios.grid, scenarios.pairs[i].first, scenarios.pairs[i].second, path);
        if (!length_agrees(length, scenarios.optimal[i])) {
            state.SkipWithError("a length differs from the scenario's");
            return;
        }
        nodes += astar.work_count();
    }
    for (auto _ : state) {
        for (const auto& [start, goal] : scenarios.pairs) {
            benchmark::DoNotOptimize(astar_length(astar, scenarios.grid, start, goal, path));
        }
    }
    const double searches = double(scenarios.pairs.size());
    // kIsRate divides by the measured time: 100 pairs over 50 iterations in 2 s show as 2,500
    // searches per second.
    state.counters["searches"] = benchmark::Counter(searches * double(state.iterations()), benchmark::Counter::kIsRate);
    // `nodes` comes from the single checking pass, so it is divided by the pairs and not by the
    // iterations.
    state.counters["nodes/search"] = double(nodes) / searches;
}

void boost_bench(benchmark::State& state, std::string name)
{
    const Scenarios& scenarios = moving_ai(name);
    // Built before the timed loop, so the graph's construction is not part of the result.
    BoostGrid boost_grid(scenarios.grid);
    std::vector<GridPos> path;
    for (size_t i = 0; i < scenarios.pairs.size(); ++i) {
        const double length = boost_grid.search(scenarios.pairs[i].first, scenarios.pairs[i].second, path);
        // Checks both the distance Boost reports and the cost of the extracted cells, so a wrong
        // walk back is caught too.
        if (!length_agrees(length, scenarios.optimal[i]) || !length_agrees(path_cost(path), scenarios.optimal[i])) {
            state.SkipWithError("a length differs from the scenario's");
            return;
        }
    }
    for (auto _ : state) {
        for (const auto& [start, goal] : scenarios.pairs) {
            benchmark::DoNotOptimize(boost_grid.search(start, goal, path));
        }
    }
    state.counters["searches"] =
        benchmark::Counter(double(scenarios.pairs.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The initialiser registers the benchmarks during static initialisation. No map is read here:
// moving_ai loads it when a benchmark first runs.
const bool registered = [] {
    for (const std::string map : {"arena", "lak304d"}) {
        benchmark::RegisterBenchmark(("MovingAi/AStar/" + map).c_str(), astar_bench, map)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("MovingAi/BoostAStar/" + map).c_str(), boost_bench, map)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
