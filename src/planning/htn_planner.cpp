/*
 * Turns the map and the agent's position into a puzzle plan, then hands out its steps one call at
 * a time. A successful PlanPuzzle gives ExecuteNextTask its steps; both put the next expected cell
 * at the front of the predictions and then publish. The listener hears a cell only when it differs
 * from the entry behind it.
 */
#include "planning/htn_planner.h"

#include <memory>

#include "engine/process_context.h"
#include "planning/narration.h"
#include "planning/plan_listing.h"
#include "planning/plan_executor.h"
#include "planning/puzzle_domain.h"
#include "world/terrain.h"

namespace {

// The step's cell, or no prediction for a step without one.
GridPos PredictionOf(const Terrain* map, const tfd_cpp::PlanStep& step)
{
    return tfd_cpp::PlanStepCell(map, step).value_or(HTNPlanner::no_prediction);
}

} // namespace

HTNPlanner::HTNPlanner() : predictions{no_prediction, no_prediction}
{
}

bool HTNPlanner::PlanPuzzle(const Terrain* map, const glm::vec3& agentPosition)
{
    narration.narrate("Total-forward Decomposition Algorithm: Single Door Plate Puzzle");
    const std::map<int, bool> doors = SingleDoorPlatePuzzle::ReadDoorStates(map);
    const GridPos cell = map ? map->world_to_cell_scaled_first(agentPosition) : no_prediction;
    const tfd_cpp::PlanningProblem problem = SingleDoorPlatePuzzle::MakeProblem(map, cell, doors);
    // Kept before planning starts, so the getters describe the last problem even when no plan is
    // found.
    domain = problem.domain;
    state = problem.initialState;
    rootTask = problem.rootTask;

    plan = tfd_cpp::TryToPlan(problem, narration, &decomposition);
    if (plan.empty()) {
        narration.narrate("TFD failed to plan for Single Door Plate Puzzle.");
        // A failed run also pushes an entry, so an earlier prediction can be withdrawn.
        push_prediction(no_prediction);
        PublishPrediction();
        return false;
    }

    narration.narrate("TFD found solution plan for Single Door Plate Puzzle.");
    planText.clear();
    for (const tfd_cpp::PlanStep& step : plan) {
        planText += SingleDoorPlatePuzzle::DescribePlanStep(map, step);
    }
    narration.narrate(planText);
    push_prediction(PredictionOf(map, plan.front()));
    PublishPrediction();
    return true;
}

std::optional<GridPos> HTNPlanner::ExecuteNextTask(const Terrain* map)
{
    if (plan.empty()) {
        return std::nullopt;
    }
    narration.narrate("Attempting to execute next task of the plan.");
    const std::optional<GridPos> target = tfd_cpp::PlanStepCell(map, plan.front());
    if (target) {
        narration.narrate(tfd_cpp::PlanStepLine(*map, plan.front().task.name, *target));
        if (executor) {
            executor->move_to(map->cell_to_world(*target));
        }
    }
    // A step without a cell is dropped too, and its empty result looks the same as that of an
    // empty plan.
    plan.erase(plan.begin());

    predictions.push_front(plan.empty() ? no_prediction : PredictionOf(map, plan.front()));
    predictions.pop_back(); // the length stays as it was
    PublishPrediction();
    return target;
}

void HTNPlanner::PublishPrediction()
{
    if (!predictionListener) {
        return;
    }
    // Entries 1 and 2 are read below, so they must exist.
    while (predictions.size() < 3) {
        predictions.push_back(no_prediction);
    }
    // The planner's agent walks to entry 1; a human is predicted to head for entry 0.
    const bool planner_steers = executor && executor->has_htn_control();
    // With steps A, B and predictions A, none, none, executing A gives B, A, none. A steering
    // planner then announces A, the cell being walked to; otherwise B is announced.
    const GridPos candidate = planner_steers ? predictions[1] : predictions[0];
    const GridPos reference = planner_steers ? predictions[2] : predictions[1];
    if (candidate == reference) {
        return;
    }
    // The sentinel becomes an empty optional, which tells the listener that the prediction has
    // ended.
    predictionListener(candidate == no_prediction ? std::nullopt : std::optional<GridPos>(candidate));
}

void HTNPlanner::push_prediction(GridPos cell)
{
    predictions.push_front(cell);
    if (predictions.size() > max_predictions) {
        predictions.pop_back();
    }
}

HTNPlanner& GetHTNPlanner()
{
    // A reference, so the new planner is stored in the context and later calls find it.
    std::unique_ptr<HTNPlanner>& planner = context().planner;
    if (!planner) {
        planner = std::make_unique<HTNPlanner>();
    }
    return *planner;
}

HTNPlanner* FindHTNPlanner()
{
    // Creates nothing: null means either no context or no planner in it yet.
    ProcessContext* process = find_context();
    return process ? process->planner.get() : nullptr;
}
