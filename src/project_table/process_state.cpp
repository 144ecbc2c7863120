#include "project_table/process_state.h"

#include "agents/agent_system.h"
#include "engine/engine.h"
#include "engine/event_hub.h"
#include "engine/input.h"
#include "engine/time_tracker.h"
#include "engine/project.h"
#include "files/serialization_system.h"
#include "pathfinding/astar_pather.h"
#include "pathfinding/path_query.h"
#include "pathfinding/scene/path_tester.h"
#include "pathfinding/scene/project_two.h"
#include "rendering/renderer.h"
#include "ui/ui_system.h"
#include "world/cell_size.h"
#include "world/terrain.h"

void reset_process_state()
{
    current_project.reset();

    path_tester.reset();
    pather.reset();
    if (ui) {
        ui->shutdown();
    }
    ui.reset();
    if (agents) {
        agents->shutdown();
    }
    agents.reset();
    terrain.reset();

    engine.reset();
    renderer.reset();
    serialization.reset();

    input.reset();
    event_hub.clear_subscriptions();
    cell_size = 1.0f;
    delta_time = 0.0f;
    available_methods.clear();
    start_text.clear();
    goal_text.clear();
    pathing_time.reset();
    analysis_time.reset();
}
