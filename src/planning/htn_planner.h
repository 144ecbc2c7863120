#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include <glm/vec3.hpp>

#include "planning/narration.h"
#include "planning/tfd_records.h"
#include "world/grid_pos.h"

class PlanExecutor;
class Terrain;

// Plans the door-and-plate puzzle from the player agent's cell, executes the
// plan one step at a time on the agent and announces where the player is
// predicted to go next. One instance lives from its first use to the end of
// the program, across project resets.
class HTNPlanner {
public:
    HTNPlanner();

    // Plans from scratch from the cell of `agentPosition` and replaces the plan;
    // false when no plan exists.
    bool PlanPuzzle(const Terrain* map, const glm::vec3& agentPosition);
    // Sends the agent to the first step's cell and drops the step; nothing
    // when the plan is empty.
    std::optional<GridPos> ExecuteNextTask(const Terrain* map);
    // Hands the current prediction to the listener, unless it repeats the one before.
    void PublishPrediction();

    // The agent that carries the plan out; the agent attaches and detaches
    // itself (null: none). Not owned.
    void SetExecutor(PlanExecutor* executor) { this->executor = executor; }
    const PlanExecutor* GetExecutor() const { return executor; }
    void SetPredictionListener(std::function<void(std::optional<GridPos>)> listener)
    {
        predictionListener = std::move(listener);
    }

    // More entries than the three ever read are dropped from the back.
    static constexpr size_t max_predictions = 8;
    static constexpr GridPos no_prediction{.col = -1, .row = -1};

    // Remaining steps, next first.
    const tfd_cpp::Plan& GetPlan() const { return plan; }
    // The problem of the last planning run.
    const tfd_cpp::PlanningDomain& GetDomain() const { return domain; }
    const tfd_cpp::State& GetState() const { return state; }
    const tfd_cpp::Task& GetRootTask() const { return rootTask; }
    // Newest first; (-1, -1) means none.
    const std::deque<GridPos>& GetPredictions() const { return predictions; }
    // The steps as the interface shows them.
    const std::string& GetPlanText() const { return planText; }
    // The methods and operators that produced the last plan; empty without one.
    const tfd_cpp::Decomposition& GetDecomposition() const { return decomposition; }

    // Where the planner's lines go (the log, and a listener such as the inspector).
    Narration& GetNarration() { return narration; }

private:
    void push_prediction(GridPos cell);

    tfd_cpp::Plan plan;
    tfd_cpp::PlanningDomain domain;
    tfd_cpp::State state;
    tfd_cpp::Task rootTask;
    PlanExecutor* executor = nullptr;
    std::deque<GridPos> predictions;
    std::function<void(std::optional<GridPos>)> predictionListener;
    std::string planText;
    tfd_cpp::Decomposition decomposition;
    Narration narration;
};

// The process context's planner, created on first use.
HTNPlanner& GetHTNPlanner();
// The planner if it exists.
HTNPlanner* FindHTNPlanner();
