/*
 * Puts the process-wide globals back to a starting state in one pass. The running project and the
 * world systems go before the engine, the renderer and the serialization; shared values, music
 * objects and planner state follow.
 */
#include "project_table/process_state.h"

#include "agents/agent_system.h"
#include "behavior/behavior_tree_builder.h"
#include "engine/counter.h"
#include "engine/engine.h"
#include "engine/event_hub.h"
#include "engine/input.h"
#include "engine/project.h"
#include "engine/random.h"
#include "engine/time_tracker.h"
#include "files/serialization_system.h"
#include "music/midi_sequencer.h"
#include "music/music_generator.h"
#include "music/music_inputs.h"
#include "pathfinding/astar_pather.h"
#include "pathfinding/path_query.h"
#include "path_testing/path_tester.h"
#include "project_two/project_two.h"
#include "scaffold/world_systems.h"
#include "planning/htn_planner.h"
#include "planning/narration.h"
#include "rendering/renderer.h"
#include "ui/ui_system.h"
#include "world/cell_size.h"
#include "world/terrain.h"

void reset_process_state()
{
    // The project is destroyed first, while the world systems, the engine and the renderer its
    // destructor may reach still exist.
    current_project.reset();

    behavior_tree_builder.reset();
    path_tester.reset();
    destroy_world_systems(false);

    engine.reset();
    renderer.reset();
    serialization.reset();

    input = InputSystem();
    // A default-constructed generator has the standard's fixed seed, so the numbers drawn after a
    // reset repeat each time.
    random_generator = std::mt19937_64();
    event_hub.clear_subscriptions();
    set_system_counter(nullptr);
    cell_size = 1.0f;
    delta_time = 0.0f;
    available_methods.clear();
    start_text.clear();
    goal_text.clear();
    pathing_time = {};
    final_pathing_time = {};
    analysis_time = {};
    music_generator.reset();
    music_inputs.reset();
    midi_sequencer.reset();
    DestroyHTNPlanner();
    reset_narration_sink();
    set_narration_listener(nullptr);
}
