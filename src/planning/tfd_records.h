#pragma once
#include <any>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A small domain-independent HTN planner (total-order forward decomposition).
// A domain supplies its own state record and named operators and methods as
// plain callables; everything is held by value.
class Narration;
class Terrain;

namespace tfd_cpp {

using Arguments = std::vector<std::any>;

struct Task {
    std::string name;
    Arguments arguments;
};

// `data` holds the domain's own record; reading it as another type throws
// std::bad_any_cast.
struct State {
    std::string name;
    std::any data;
};

// A successor state when applicable, nothing otherwise. Never changes `state`.
using OperatorFunction = std::function<std::optional<State>(const State& state, const Arguments& arguments)>;
// The subtasks, last to be done first, when applicable; nothing otherwise.
using MethodFunction = std::function<std::optional<std::vector<Task>>(const State& state, const Arguments& arguments)>;

struct PlanStep {
    Task task;
    OperatorFunction operatorFunction;
};

// First step first. An empty plan means failure.
using Plan = std::vector<PlanStep>;

class PlanningDomain {
public:
    PlanningDomain() = default;
    explicit PlanningDomain(std::string name) : name(std::move(name)) {}

    // Appends under `task_name`; the registration order is the order of trial.
    void AddOperator(const std::string& task_name, OperatorFunction function);
    // `method_name` names the method in a decomposition; "method <n>" (its
    // place in the order of trial, from 1) without one.
    void AddMethod(const std::string& task_name, MethodFunction function, std::string method_name = {});

    // The callables registered for the task's name that apply in `state`;
    // nothing when the domain has no operators (methods) at all.
    std::optional<std::vector<std::pair<Task, OperatorFunction>>> RelevantOperators(const State& state,
                                                                                    const Task& task) const;
    std::optional<std::vector<std::pair<Task, MethodFunction>>> RelevantMethods(const State& state,
                                                                                const Task& task) const;

    std::string name = "_dummy_default_constructed_PlanningDomain";
    std::map<std::string, std::vector<OperatorFunction>> operators;
    std::map<std::string, std::vector<MethodFunction>> methods;
    std::map<std::string, std::vector<std::string>> methodNames; // parallel to `methods`
};

// One row of the decomposition behind a plan: a task with the method that
// decomposed it ("ReachGoal -> ReachGoal_Directly"), or an operator added to
// the plan ("MoveTo"); `depth` is the row's level below the root task.
struct DecompositionRow {
    int depth = 0;
    std::string text;
    bool operator==(const DecompositionRow&) const = default;
};
using Decomposition = std::vector<DecompositionRow>;

struct PlanningProblem {
    PlanningDomain domain;
    State initialState;
    Task rootTask;
    // The map whose cells the tasks name, for the narrated steps (none: steps without cells).
    const Terrain* map = nullptr;
};

// Plans the root task from the initial state, narrating every step.
// With `decomposition`, fills it with the tree of methods and operators that
// produced the plan, in the order the search took them (empty without a plan).
Plan TryToPlan(const PlanningProblem& problem, const Narration& narration, Decomposition* decomposition = nullptr);

// Nested SeekPlan calls allowed before a branch is given up; a domain that
// decomposes without end would otherwise exhaust the stack.
inline constexpr int max_search_depth = 1000;

} // namespace tfd_cpp
