#include <cstdio>
#include <string>

#include "planning/narration.h"
#include "planning/plan_listing.h"
#include "planning/tfd_records.h"

namespace tfd_cpp {

namespace {

// Nesting of SeekPlan calls in the running search.
int search_depth = 0;

struct DepthScope {
    DepthScope() { ++search_depth; }
    ~DepthScope() { --search_depth; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;
};

void list_plan(const Plan& plan)
{
    narrate("TFD found solution plan.");
    for (const PlanStep& step : plan) {
        if (const std::optional<std::string> line = PlanStepLine(step)) {
            narrate(*line);
        }
    }
}

// The functions listed for the task's name that apply in `state`, paired with
// the task; none at all when the domain lists no function of this kind.
template <class Function>
std::optional<std::vector<std::pair<Task, Function>>>
relevant_for(const std::map<std::string, std::vector<Function>>& functions, const State& state, const Task& task)
{
    if (functions.empty()) {
        return std::nullopt;
    }
    std::vector<std::pair<Task, Function>> relevant;
    const auto entry = functions.find(task.name);
    if (entry == functions.end()) {
        return relevant;
    }
    for (const Function& function : entry->second) {
        if (function(state, task.arguments)) {
            relevant.emplace_back(task, function);
        }
    }
    return relevant;
}

} // namespace

void PlanningDomain::AddOperator(const std::string& task_name, OperatorFunction function)
{
    operators[task_name].push_back(std::move(function));
}

void PlanningDomain::AddMethod(const std::string& task_name, MethodFunction function)
{
    methods[task_name].push_back(std::move(function));
}

std::optional<std::vector<std::pair<Task, OperatorFunction>>> PlanningDomain::RelevantOperators(const State& state,
                                                                                                const Task& task) const
{
    return relevant_for(operators, state, task);
}

std::optional<std::vector<std::pair<Task, MethodFunction>>> PlanningDomain::RelevantMethods(const State& state,
                                                                                            const Task& task) const
{
    return relevant_for(methods, state, task);
}

Plan PlanningDomain::SeekPlan(const std::vector<Task>& tasks, const State& state, Plan& plan) const
{
    if (tasks.empty()) {
        narrate("SeekPlan: No more tasks, returning current plan.");
        if (!plan.empty()) {
            list_plan(plan);
        }
        return plan;
    }
    if (search_depth >= max_search_depth) {
        const std::string message = "SeekPlan: search deeper than " + std::to_string(max_search_depth) +
                                    " levels at task " + tasks.back().name + ", branch abandoned\n";
        std::fputs(message.c_str(), stderr);
        std::fflush(stderr);
        return {};
    }
    const DepthScope scope;

    const Task& next = tasks.back();
    if (operators.contains(next.name)) {
        narrate("SeekPlan: Task is operator type.");
        return SearchOperators(tasks, state, plan);
    }
    if (methods.contains(next.name)) {
        narrate("SeekPlan: Task is method type.");
        return SearchMethods(tasks, state, plan);
    }
    return {};
}

Plan PlanningDomain::SearchOperators(const std::vector<Task>& tasks, const State& state, Plan& plan) const
{
    const Task& next = tasks.back();
    narrate("SearchOperators for " + next.name);
    const auto candidates = RelevantOperators(state, next);
    if (!candidates || candidates->empty()) {
        narrate("SearchOperators: No applicable operator found.");
        return {};
    }
    for (const auto& [task, function] : *candidates) {
        const std::optional<State> successor = function(state, task.arguments);
        if (!successor) {
            continue;
        }
        const std::vector<Task> remaining(tasks.begin(), tasks.end() - 1);
        plan.push_back(PlanStep{task, function});
        Plan result = SeekPlan(remaining, *successor, plan);
        if (!result.empty()) {
            return result;
        }
        plan.pop_back();
    }
    return {};
}

Plan PlanningDomain::SearchMethods(const std::vector<Task>& tasks, const State& state, Plan& plan) const
{
    const Task& next = tasks.back();
    narrate("SearchMethods for " + next.name);
    const auto candidates = RelevantMethods(state, next);
    if (!candidates || candidates->empty()) {
        narrate("SearchMethods: No relevant methods found.");
        narrate("SearchMethods: Failed to plan");
        return {};
    }
    narrate("SearchMethods: " + std::to_string(candidates->size()) + " relevant methods found.");
    for (const auto& [task, function] : *candidates) {
        const std::optional<std::vector<Task>> subtasks = function(state, task.arguments);
        if (!subtasks || subtasks->empty()) {
            continue;
        }
        std::vector<Task> pending(tasks.begin(), tasks.end() - 1);
        pending.insert(pending.end(), subtasks->begin(), subtasks->end());
        Plan result = SeekPlan(pending, state, plan);
        if (!result.empty()) {
            return result;
        }
    }
    narrate("SearchMethods: Failed to plan");
    return {};
}

Plan TryToPlan(const PlanningProblem& problem)
{
    narrate("TryToPlan for: " + problem.rootTask.name);
    Plan plan;
    return problem.domain.SeekPlan({problem.rootTask}, problem.initialState, plan);
}

} // namespace tfd_cpp
