/*
 * Sets up and runs the behavior tree scene. The tree builder must be created before
 * initialization, which starts watching the tree folder and then has the builder read it; if that
 * read fails, the reason is logged and initialization returns false. Placing the agents, map and
 * camera is left to finalize(), which works from a fixed table of start agents. Each update only
 * passes the monotonic clock to the reloader, which shares this project's world.
 */
#include "behavior/project_one.h"

#include <chrono>
#include <string>

#include <glm/vec3.hpp>

#include "agents/agent_system.h"
#include "behavior/behavior_agent.h"
#include "behavior/behavior_tree_builder.h"
#include "behavior/create_behavior_agent.h"
#include "engine/counter.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/process_context.h"
#include "ui/ui_system.h"
#include "world/terrain.h"

namespace {

// The two pointers refer to constants with static lifetime, so a row owns nothing and can leave a
// default in place by holding null.
struct StartAgent {
    const char* type_name;
    TreeType tree;
    glm::vec3 position;
    const glm::vec3* scale; // null: the agent default
    const glm::vec3* color; // null: the agent default
    float speed;
};

// A zero scale shrinks a spawner to nothing on screen, while the agent itself still exists at its
// position.
constexpr glm::vec3 hidden{0.0f};
constexpr glm::vec3 light_blue{0.5f, 0.75f, 1.0f};
constexpr glm::vec3 deep_blue{0.0f, 0.16f, 1.0f};

const StartAgent start_agents[] = {
    {"FlameSpawnerAgent", TreeType::FlameSpawner, {110.0f, 0.0f, -10.0f}, &hidden, nullptr, 10.0f},
    {"PlantSpawnerAgent", TreeType::PlantSpawner, {110.0f, 0.0f, 110.0f}, &hidden, nullptr, 10.0f},
    {"WaterAgent1", TreeType::Water_PrioritizeFlames, {10.0f, 0.0f, 33.0f}, nullptr, &light_blue, 17.5f},
    {"WaterAgent2", TreeType::Water_RandomPriority, {10.0f, 0.0f, 66.0f}, nullptr, &deep_blue, 22.5f},
};

constexpr glm::vec3 camera_position{-40.0f, 100.0f, 50.0f};
constexpr float camera_pitch = 0.87266457f; // 50 degrees

} // namespace

ProjectOne::ProjectOne(std::unique_ptr<World> run) : ProjectScaffold("Project One", false, std::move(run))
{
}

void ProjectOne::create_own_systems()
{
    world.behavior_tree_builder = std::make_unique<BehaviorTreeBuilder>();
}

bool ProjectOne::initialize_own_systems()
{
    // Before the files are read, so that one saved while they are read is read again.
    tree_reloader.watch(world.folders.get_trees_path());
    if (!world.behavior_tree_builder->initialize(world.folders.get_trees_path())) {
        log_line("Project One cannot start: " + world.behavior_tree_builder->get_failure());
        return false;
    }
    return true;
}

void ProjectOne::update_own()
{
    tree_reloader.update(std::chrono::nanoseconds(monotonic_nanoseconds()));
}

void ProjectOne::release_own_systems()
{
    // The reloader was built on the same world, so it is stopped before the builder in that world
    // is destroyed.
    tree_reloader.stop();
    log_line("    Shutting Down Behavior Tree Builder...");
    world.behavior_tree_builder.reset();
}

bool ProjectOne::finalize()
{
    world.ui->create_banner_text_field("Project One");
    // The text is fetched through a callback, so the engine is looked up on each call and an empty
    // string is given while there is none.
    world.ui->create_value_text_field("FPS:", [] { return context().engine ? context().engine->get_fps_text() : std::string(); });

    bind_switch_keys(Project::PROJECT_ONE);

    for (const StartAgent& start : start_agents) {
        BehaviorAgent* agent = create_behavior_agent(*world.agents, start.type_name, start.tree);
        // A row whose agent cannot be created is skipped, and the rows after it are still placed.
        if (!agent) {
            continue;
        }
        agent->set_position(start.position);
        if (start.scale) {
            agent->set_scale(*start.scale);
        }
        if (start.color) {
            agent->set_color(*start.color);
        }
        agent->set_movement_speed(start.speed);
    }

    world.terrain->change_map(0);

    CameraAgent* camera = world.agents->get_camera();
    camera->set_position(camera_position);
    camera->set_pitch(camera_pitch);
    camera->mark_transform_dirty();
    return true;
}
