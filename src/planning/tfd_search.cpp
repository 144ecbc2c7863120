/*
 * Finds a plan by depth-first search over a list of pending tasks whose back element is done next.
 * SeekPlan hands that task to SearchOperators, which adds a step and moves to a new state, or to
 * SearchMethods, which replaces the task with subtasks; both call SeekPlan again on the new list.
 * An empty result sends control back to try the next candidate, so the shared plan, branch_rows
 * and task_levels must be restored before each retry. The first complete plan found is returned.
 */
#include <cstdio>
#include <string>

#include "planning/narration.h"
#include "planning/plan_listing.h"
#include "planning/tfd_records.h"

namespace tfd_cpp {

namespace {

// The functions listed for the task's name that apply in `state`, paired with
// the task; none at all when the domain lists no function of this kind.
// With `places`, also the place of each in the order of trial.
template <class Function>
std::optional<std::vector<std::pair<Task, Function>>>
relevant_for(const std::map<std::string, std::vector<Function>>& functions, const State& state, const Task& task,
             std::vector<size_t>* places = nullptr)
{
    // Tests the whole table, not this task: an unlisted name in a filled table gives an empty list
    // instead.
    if (functions.empty()) {
        return std::nullopt;
    }
    std::vector<std::pair<Task, Function>> relevant;
    const auto entry = functions.find(task.name);
    if (entry == functions.end()) {
        return relevant;
    }
    for (size_t place = 0; place < entry->second.size(); ++place) {
        const Function& function = entry->second[place];
        // Run here only to test applicability; the result is dropped, and the search calls the
        // function again when it tries the candidate.
        if (function(state, task.arguments)) {
            relevant.emplace_back(task, function);
            if (places) {
                // Skipped functions leave gaps: if only the first and third apply, places becomes
                // {0, 2}, and the right method name can still be found.
                places->push_back(place);
            }
        }
    }
    return relevant;
}


// One TryToPlan: its narration, the nesting of SeekPlan calls and, when the
// caller wants one, the decomposition being recorded (the rows of the branch
// being tried, and the tree level of each pending task, parallel to
// SeekPlan's task list). Each search has its own, so searches on several
// threads or in several worlds never meet.
class TfdSearch {
public:
    TfdSearch(const PlanningProblem& problem, const Narration& narration, Decomposition* wanted)
        : domain(problem.domain), map(problem.map), narration(narration), wanted_decomposition(wanted)
    {
        // The search begins with one pending task, the root, at level 0.
        task_levels.assign(1, 0);
    }

    // Dispatches on the last pending task, the next one to accomplish.
    Plan SeekPlan(const std::vector<Task>& tasks, const State& state, Plan& plan);

private:
    Plan SearchOperators(const std::vector<Task>& tasks, const State& state, Plan& plan);
    Plan SearchMethods(const std::vector<Task>& tasks, const State& state, Plan& plan);
    void narrate(std::string_view line) const { narration.narrate(line); }
    // The level of the next task; a search not started by TryToPlan counts all from 0.
    int next_task_level(const std::vector<Task>& tasks);
    void list_plan(const Plan& plan) const;

    struct DepthScope {
        explicit DepthScope(int& depth) : depth(depth) { ++depth; }
        ~DepthScope() { --depth; }
        DepthScope(const DepthScope&) = delete;
        DepthScope& operator=(const DepthScope&) = delete;
        int& depth;
    };

    const PlanningDomain& domain;
    const Terrain* map;
    const Narration& narration;
    Decomposition* wanted_decomposition;
    int search_depth = 0;
    Decomposition branch_rows;
    std::vector<int> task_levels;
};

int TfdSearch::next_task_level(const std::vector<Task>& tasks)
{
    if (task_levels.size() != tasks.size()) {
        task_levels.assign(tasks.size(), 0);
    }
    return task_levels.back();
}

void TfdSearch::list_plan(const Plan& plan) const
{
    narrate("TFD found solution plan.");
    for (const PlanStep& step : plan) {
        if (const std::optional<std::string> line = PlanStepLine(map, step)) {
            narrate(*line);
        }
    }
}

} // namespace

void PlanningDomain::AddOperator(const std::string& task_name, OperatorFunction function)
{
    operators[task_name].push_back(std::move(function));
}

void PlanningDomain::AddMethod(const std::string& task_name, MethodFunction function, std::string method_name)
{
    std::vector<MethodFunction>& listed = methods[task_name];
    listed.push_back(std::move(function));
    std::vector<std::string>& names = methodNames[task_name];
    // Pads with empty names if functions were put into the table without names, so the new name
    // lands at the same index as its function.
    names.resize(listed.size() - 1);
    names.push_back(method_name.empty() ? "method " + std::to_string(listed.size()) : std::move(method_name));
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

Plan TfdSearch::SeekPlan(const std::vector<Task>& tasks, const State& state, Plan& plan)
{
    if (tasks.empty()) {
        narrate("SeekPlan: No more tasks, returning current plan.");
        // branch_rows now holds exactly the rows of the branch that succeeded, because failed
        // branches have popped theirs.
        if (wanted_decomposition) {
            *wanted_decomposition = branch_rows;
        }
        if (!plan.empty()) {
            list_plan(plan);
        }
        return plan;
    }
    // Each operator step and each decomposition nests one call, so long plans use up the limit as
    // well as endless recursion. Only this branch fails; callers go on with their next candidate.
    if (search_depth >= max_search_depth) {
        const std::string message = "SeekPlan: search deeper than " + std::to_string(max_search_depth) +
                                    " levels at task " + tasks.back().name + ", branch abandoned\n";
        std::fputs(message.c_str(), stderr);
        std::fflush(stderr);
        return {};
    }
    // Counts this call until it returns by any path, including an exception thrown by a domain
    // function.
    const DepthScope scope(search_depth);

    const Task& next = tasks.back();
    // A name registered as both is treated as an operator, and its methods are not tried. A name
    // registered as neither fails the branch.
    if (domain.operators.contains(next.name)) {
        narrate("SeekPlan: Task is operator type.");
        return SearchOperators(tasks, state, plan);
    }
    if (domain.methods.contains(next.name)) {
        narrate("SeekPlan: Task is method type.");
        return SearchMethods(tasks, state, plan);
    }
    return {};
}

Plan TfdSearch::SearchOperators(const std::vector<Task>& tasks, const State& state, Plan& plan)
{
    const Task& next = tasks.back();
    narrate("SearchOperators for " + next.name);
    const auto candidates = domain.RelevantOperators(state, next);
    if (!candidates || candidates->empty()) {
        narrate("SearchOperators: No applicable operator found.");
        return {};
    }
    const bool recording = wanted_decomposition != nullptr;
    const int level = recording ? next_task_level(tasks) : 0;
    // Deeper calls shrink and regrow task_levels, so a copy is needed to retry the next candidate
    // from the same levels.
    const std::vector<int> levels_before = recording ? task_levels : std::vector<int>{};
    for (const auto& [task, function] : *candidates) {
        const std::optional<State> successor = function(state, task.arguments);
        if (!successor) {
            continue;
        }
        // The caller's list stays whole, since the next candidate starts from it again.
        const std::vector<Task> remaining(tasks.begin(), tasks.end() - 1);
        plan.push_back(PlanStep{task, function});
        if (recording) {
            branch_rows.push_back({level, PlanStepLine(map, plan.back()).value_or(task.name)});
            task_levels.resize(remaining.size());
        }
        Plan result = SeekPlan(remaining, *successor, plan);
        // A non-empty result is a complete plan and is passed straight up through the callers; the
        // pops below are only for a failed branch.
        if (!result.empty()) {
            return result;
        }
        if (recording) {
            branch_rows.pop_back();
            task_levels = levels_before;
        }
        plan.pop_back();
    }
    return {};
}

Plan TfdSearch::SearchMethods(const std::vector<Task>& tasks, const State& state, Plan& plan)
{
    const Task& next = tasks.back();
    narrate("SearchMethods for " + next.name);
    std::vector<size_t> places;
    const auto candidates = relevant_for(domain.methods, state, next, &places);
    if (!candidates || candidates->empty()) {
        narrate("SearchMethods: No relevant methods found.");
        narrate("SearchMethods: Failed to plan");
        return {};
    }
    narrate("SearchMethods: " + std::to_string(candidates->size()) + " relevant methods found.");
    const bool recording = wanted_decomposition != nullptr;
    const int level = recording ? next_task_level(tasks) : 0;
    const std::vector<int> levels_before = recording ? task_levels : std::vector<int>{};
    const std::vector<std::string>* names = nullptr;
    if (const auto named = domain.methodNames.find(next.name); named != domain.methodNames.end()) {
        names = &named->second;
    }
    for (size_t i = 0; i < candidates->size(); ++i) {
        const auto& [task, function] = (*candidates)[i];
        const std::optional<std::vector<Task>> subtasks = function(state, task.arguments);
        // An empty subtask list counts as not applicable, so a method cannot finish a task by
        // adding nothing.
        if (!subtasks || subtasks->empty()) {
            continue;
        }
        std::vector<Task> pending(tasks.begin(), tasks.end() - 1);
        // Subtasks arrive last first, so appending them puts the first one at the back, where
        // SeekPlan looks. With A pending below the task and subtasks {C, B}, the list becomes {A,
        // C, B}, and B is taken up next, then C, then A.
        pending.insert(pending.end(), subtasks->begin(), subtasks->end());
        if (recording) {
            const size_t place = places[i];
            branch_rows.push_back({level, next.name + " -> " +
                                              (names && place < names->size() ? (*names)[place]
                                                                              : "method " + std::to_string(place + 1))});
            task_levels.resize(tasks.size() - 1);
            // The replaced task's level goes and each subtask gets one deeper: levels {1, 1} with
            // three subtasks become {1, 2, 2, 2}.
            task_levels.insert(task_levels.end(), subtasks->size(), level + 1);
        }
        // Decomposing changes no facts, so the same state is passed on; only operators produce a
        // new one.
        Plan result = SeekPlan(pending, state, plan);
        if (!result.empty()) {
            return result;
        }
        if (recording) {
            branch_rows.pop_back();
            task_levels = levels_before;
        }
    }
    narrate("SearchMethods: Failed to plan");
    return {};
}

Plan TryToPlan(const PlanningProblem& problem, const Narration& narration, Decomposition* decomposition)
{
    narration.narrate("TryToPlan for: " + problem.rootTask.name);
    if (decomposition) {
        decomposition->clear();
    }
    // Keeps references to the problem's domain and the narration, so it must not outlive this
    // call.
    TfdSearch search(problem, narration, decomposition);
    Plan plan;
    Plan result = search.SeekPlan({problem.rootTask}, problem.initialState, plan);
    if (result.empty() && decomposition) {
        decomposition->clear();
    }
    return result;
}

} // namespace tfd_cpp
