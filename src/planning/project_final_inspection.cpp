/*
 * Gathers the planner, the project's plan tracker and narration log and the music state for
 * inspect_plan; without a generator the pattern rows are left out.
 */
#include "planning/project_final_inspection.h"

#include "engine/process_context.h"
#include "music/music_generator.h"
#include "music/music_inputs.h"
#include "planning/htn_planner.h"
#include "planning/project_final.h"

Inspection inspect_project_final(ProjectFinal& project, InspectSelection&)
{
    return inspect_plan(GetHTNPlanner(), project.get_plan_tracker(), project.get_narration_log(), GetMusicInputs(),
                        context().music_generator.get());
}
