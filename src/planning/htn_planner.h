#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include <glm/vec3.hpp>

#include "planning/tfd_records.h"
#include "world/grid_pos.h"

class PlayerPathingAgent;

// Plans the door-and-plate puzzle from the player agent's cell, executes the
// plan one step at a time on the agent and announces where the player is
// predicted to go next. One instance lives from its first use to the end of
// the program, across project resets.
class HTNPlanner {
public:
    HTNPlanner();

    // Plans from scratch from the cell of `agentPosition` and replaces the plan;
    // false when no plan exists.
    bool PlanPuzzle(const glm::vec3& agentPosition);
    // Sends the agent to the first step's cell and drops the step; nothing
    // when the plan is empty.
    std::optional<GridPos> ExecuteNextTask();
    // Hands the current prediction to the listener, unless it repeats the one before.
    void PublishPrediction();

    // More entries than the three ever read are dropped from the back.
    static constexpr size_t max_predictions = 8;
    static constexpr GridPos no_prediction{.col = -1, .row = -1};

    tfd_cpp::Plan plan;             // remaining steps, next first
    tfd_cpp::PlanningDomain domain; // of the last planning run
    tfd_cpp::State state;
    tfd_cpp::Task rootTask;
    PlayerPathingAgent* agent = nullptr; // not owned; attached by the scene
    std::deque<GridPos> predictions;     // newest first; (-1, -1) means none
    std::function<void(std::optional<GridPos>)> predictionListener;
    std::string planText; // the steps as the interface shows them

private:
    void push_prediction(GridPos cell);
};

// Creates the planner on first use.
HTNPlanner& GetHTNPlanner();
// The planner if it exists.
HTNPlanner* FindHTNPlanner();
// Ends the planner (the tests' reset of the process).
void DestroyHTNPlanner();
