#include <benchmark/benchmark.h>

#include "engine/event_hub.h"
#include "rendering/null_renderer.h"
#include "world/terrain.h"

namespace {

// One frame of cell instances from the built-in map with every layer switched on
// (the heaviest terrain frame a scene can ask for), submitted and flushed.
void BM_TerrainDrawEveryLayer(benchmark::State& state)
{
    EventHub events;
    Terrain world(events);
    world.initialize(std::filesystem::path());
    world.change_map(0);
    world.pathfinding_layer.set_enabled(true);
    world.pathfinding_layer.for_each_value([](glm::vec4& c) { c = glm::vec4(0.0f, 0.5f, 1.0f, 1.0f); });
    for (CellLayer<float>* layer : {&world.openness_layer, &world.total_visibility_layer, &world.cell_visibility_layer,
                                    &world.occupancy_layer, &world.agent_vision_layer, &world.fog_of_war_layer,
                                    &world.seek_layer}) {
        layer->set_enabled(true);
    }
    NullRenderer target;
    size_t instances = 0;
    for (auto _ : state) {
        world.draw(target);
        instances = target.pending_instances().size();
        target.render(nullptr);
    }
    state.counters["instances"] = static_cast<double>(instances);
}
BENCHMARK(BM_TerrainDrawEveryLayer)->Unit(benchmark::kMicrosecond);

} // namespace
