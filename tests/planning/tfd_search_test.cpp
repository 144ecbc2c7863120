/*
 * Checks the planner's search on tiny domains whose operators and methods are built from small
 * lambdas, so that each test decides exactly which branch succeeds. The tests go through plan(),
 * which starts from a state holding 0 and collects the narration, and then compare both the
 * returned steps and the full narration text. That text is the evidence for the order in which
 * branches are tried and given up. Changing any narrated wording, or the order of the search,
 * therefore breaks these tests even when the resulting plan stays the same.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "planning/tfd_records.h"
#include "support/puzzle_world.h"

using namespace tfd_cpp;

namespace {

// Toy domains over a State holding an int; their primitive tasks carry a
// cell of the puzzle map so that the plan listing can name the tile.
class TfdSearchTest : public PuzzleWorld {
protected:
    // The default cell is the purple plate of the puzzle map, which is why a listing of a plain
    // task("Step") ends in "row 31 col 29 PURPLE PLATE".
    static Task task(const std::string& name, GridPos at = {.col = 29, .row = 31}) { return Task{name, {at}}; }

    static OperatorFunction always()
    {
        return [](const State& state, const Arguments&) -> std::optional<State> { return state; };
    }
    static OperatorFunction never()
    {
        return [](const State&, const Arguments&) -> std::optional<State> { return std::nullopt; };
    }
    // Applicable anywhere; the successor holds `value`.
    static OperatorFunction set_to(int value)
    {
        // The incoming value is ignored and only the state's name is carried over, so two such
        // operators under one name give successors that a later require() can tell apart.
        return [value](const State& state, const Arguments&) -> std::optional<State> {
            return State{state.name, value};
        };
    }
    // Applicable only when the state holds `value`.
    static OperatorFunction require(int value)
    {
        return [value](const State& state, const Arguments&) -> std::optional<State> {
            // any_cast by value throws std::bad_any_cast when the state holds no int, so this
            // operator only suits states like the one plan() starts from.
            if (std::any_cast<int>(state.data) != value) {
                return std::nullopt;
            }
            return state;
        };
    }
    static MethodFunction decompose(std::vector<Task> subtasks)
    {
        // The list is captured by value because the returned function outlives this call; each
        // application hands out a fresh copy. An empty list is still an answer, unlike
        // std::nullopt.
        return [subtasks](const State&, const Arguments&) -> std::optional<std::vector<Task>> { return subtasks; };
    }

    Plan plan(const PlanningDomain& domain, const Task& root)
    {
        // Fetching the text first drops whatever an earlier plan narrated, so the caller's next
        // output() holds this search alone. Tests that plan twice or in a loop depend on it.
        output();
        return TryToPlan(PlanningProblem{domain, State{"Toy", 0}, root, terrain}, narration);
    }
};

TEST(TfdRecordsTest, DomainsStatesAndTheirCopies)
{
    const PlanningDomain empty;
    EXPECT_EQ(empty.name, "_dummy_default_constructed_PlanningDomain");
    EXPECT_TRUE(empty.operators.empty());
    EXPECT_TRUE(empty.methods.empty());

    PlanningDomain domain("Toy");
    std::vector<std::string> calls;
    // Each method built here only logs its tag and declines, so the log shows which functions were
    // stored under a name and in what order.
    const auto method = [&calls](std::string tag) -> MethodFunction {
        return [&calls, tag](const State&, const Arguments&) -> std::optional<std::vector<Task>> {
            calls.push_back(tag);
            return std::nullopt;
        };
    };
    domain.AddMethod("ActivatePlate", method("first"));
    domain.AddMethod("ReachGoal", method("goal"));
    domain.AddMethod("ActivatePlate", method("second"));
    // Three additions give two entries: the second ActivatePlate method joins the first one's list
    // instead of replacing it or opening a new entry.
    ASSERT_EQ(domain.methods.size(), 2u);
    ASSERT_EQ(domain.methods.begin()->first, "ActivatePlate"); // ordered by name
    for (const MethodFunction& f : domain.methods.begin()->second) {
        f(State{}, {});
    }
    // Methods under one name keep the order in which they were added, which matters because the
    // search tries them in that order.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));

    State first{"S", std::vector<int>{1, 2}};
    State second = first;
    // The reference cast changes the vector inside the copy itself. The original still has two
    // elements afterwards, so a branch of the search can change its state without touching its
    // parent's.
    std::any_cast<std::vector<int>&>(second.data).push_back(3);
    EXPECT_EQ(std::any_cast<const std::vector<int>&>(first.data).size(), 2u);
    EXPECT_THROW(std::any_cast<int>(first.data), std::bad_any_cast);
}

TEST_F(TfdSearchTest, SinglePrimitiveRootNarratesAndListsOneStep)
{
    PlanningDomain domain("Toy");
    domain.AddOperator("Step", always());
    const Plan result = plan(domain, task("Step"));
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0].task.name, "Step");
    EXPECT_EQ(output(), "TryToPlan for: Step\n"
                        "SeekPlan: Task is operator type.\n"
                        "SearchOperators for Step\n"
                        "SeekPlan: No more tasks, returning current plan.\n"
                        "TFD found solution plan.\n"
                        "Step row 31 col 29 PURPLE PLATE\n");
}

// A method that answers with an empty list passes the relevance filter, hence "1 relevant methods
// found", but it adds no step and the search ends without a plan.
TEST_F(TfdSearchTest, MethodWithoutSubtasksCountsAsRelevantAndFails)
{
    PlanningDomain domain("Toy");
    domain.AddOperator("Step", always());
    domain.AddMethod("Root", decompose({}));
    EXPECT_TRUE(plan(domain, Task{"Root", {}}).empty());
    EXPECT_EQ(output(), "TryToPlan for: Root\n"
                        "SeekPlan: Task is method type.\n"
                        "SearchMethods for Root\n"
                        "SearchMethods: 1 relevant methods found.\n"
                        "SearchMethods: Failed to plan\n");
}

// A task that is neither an operator nor a method adds no narration of its own; only the opening
// line, or the failure reported by the method above it, shows that it was met.
TEST_F(TfdSearchTest, UnknownTasksFailSilently)
{
    PlanningDomain domain("Toy");
    domain.AddOperator("Step", always());
    EXPECT_TRUE(plan(domain, Task{"Nowhere", {}}).empty());
    EXPECT_EQ(output(), "TryToPlan for: Nowhere\n");

    // Subtasks run from the back, so Step is applied first and the unknown task then ends the
    // branch. The plan must come back empty, without the Step already applied.
    domain.AddMethod("Root", decompose({task("Nowhere"), task("Step")}));
    EXPECT_TRUE(plan(domain, Task{"Root", {}}).empty());
    EXPECT_EQ(output(), "TryToPlan for: Root\n"
                        "SeekPlan: Task is method type.\n"
                        "SearchMethods for Root\n"
                        "SearchMethods: 1 relevant methods found.\n"
                        "SeekPlan: Task is operator type.\n"
                        "SearchOperators for Step\n"
                        "SearchMethods: Failed to plan\n");
}

TEST_F(TfdSearchTest, BacktrackingAcrossMethodsDropsTheAppliedStep)
{
    PlanningDomain domain("Toy");
    domain.AddOperator("Step", always());
    domain.AddOperator("Fail", never());
    // Subtasks are listed last-first: the first method steps, then fails.
    domain.AddMethod("Root", decompose({task("Fail"), task("Step", {.col = 29, .row = 31})}));
    domain.AddMethod("Root", decompose({task("Step", {.col = 39, .row = 8})}));
    const Plan result = plan(domain, Task{"Root", {}});
    // A size of 1 proves that the step applied by the first method was taken back; had it stayed,
    // the plan would hold two steps, row 31 before row 8.
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(std::any_cast<GridPos>(result[0].task.arguments[0]), (GridPos{.col = 39, .row = 8}));
    EXPECT_EQ(output(), "TryToPlan for: Root\n"
                        "SeekPlan: Task is method type.\n"
                        "SearchMethods for Root\n"
                        "SearchMethods: 2 relevant methods found.\n"
                        "SeekPlan: Task is operator type.\n"
                        "SearchOperators for Step\n"
                        "SeekPlan: Task is operator type.\n"
                        "SearchOperators for Fail\n"
                        "SearchOperators: No applicable operator found.\n"
                        "SeekPlan: Task is operator type.\n"
                        "SearchOperators for Step\n"
                        "SeekPlan: No more tasks, returning current plan.\n"
                        "TFD found solution plan.\n"
                        "Step row 8 col 39 NO TILE\n");
}

TEST_F(TfdSearchTest, SecondOperatorIsUsedWhenTheFirstLeadsToADeadEnd)
{
    PlanningDomain domain("Toy");
    // Both operators apply to the starting state, so the search takes the first and meets the dead
    // end only at Check: 1 fails require(2), then 2 passes it.
    domain.AddOperator("Go", set_to(1));
    domain.AddOperator("Go", set_to(2));
    domain.AddOperator("Check", require(2));
    domain.AddMethod("Trip", decompose({task("Check", {.col = 11, .row = 8}), task("Go", {.col = 25, .row = 36})}));
    const Plan result = plan(domain, Task{"Trip", {}});
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[0].task.name, "Go");
    // Both candidates are named Go, so the name cannot show which one was chosen. Running the
    // stored function on a new state does: it yields 2, hence it is the second.
    EXPECT_EQ(std::any_cast<int>(result[0].operatorFunction(State{"Toy", 0}, {})->data), 2);
    EXPECT_EQ(result[1].task.name, "Check");
    // Go is announced once although two operators are tried, because both belong to the same
    // search; Check is announced twice, once for each successor of Go.
    EXPECT_EQ(output(), "TryToPlan for: Trip\n"
                        "SeekPlan: Task is method type.\n"
                        "SearchMethods for Trip\n"
                        "SearchMethods: 1 relevant methods found.\n"
                        "SeekPlan: Task is operator type.\n"
                        "SearchOperators for Go\n"
                        "SeekPlan: Task is operator type.\n"
                        "SearchOperators for Check\n"
                        "SearchOperators: No applicable operator found.\n"
                        "SeekPlan: Task is operator type.\n"
                        "SearchOperators for Check\n"
                        "SeekPlan: No more tasks, returning current plan.\n"
                        "TFD found solution plan.\n"
                        "Go row 36 col 25 BLUE PLATE\n"
                        "Check row 8 col 11 RED PLATE\n");
}

TEST_F(TfdSearchTest, RelevanceFiltersAndTheirEmptyAnswers)
{
    PlanningDomain domain("Toy");
    // With no operators or methods in the domain at all, the filters answer std::nullopt. Once
    // some exist but none fits the task, the answer is an empty list, as the "Other" query below
    // shows.
    EXPECT_FALSE(domain.RelevantOperators(State{"Toy", 0}, task("Step")).has_value());
    EXPECT_FALSE(domain.RelevantMethods(State{"Toy", 0}, task("Root")).has_value());
    domain.AddOperator("Step", never());
    domain.AddOperator("Step", always());
    domain.AddMethod("Root", decompose({}));
    const auto operators = domain.RelevantOperators(State{"Toy", 0}, task("Step"));
    ASSERT_TRUE(operators.has_value());
    // Two operators are registered under Step, but the one that declines the state is filtered
    // out, so relevance means applicable and not just matching by name.
    EXPECT_EQ(operators->size(), 1u);
    EXPECT_TRUE(domain.RelevantOperators(State{"Toy", 0}, task("Other"))->empty());
    EXPECT_EQ(domain.RelevantMethods(State{"Toy", 0}, Task{"Root", {}})->size(), 1u);
}

// Loop decomposes into itself without end, so only the depth limit can stop the search. The
// abandoned branch is reported once on stderr, apart from the narration, and the plan is empty.
TEST_F(TfdSearchTest, EndlessDecompositionStopsAtTheDepthLimit)
{
    PlanningDomain domain("Toy");
    domain.AddOperator("Step", always());
    domain.AddMethod("Loop", decompose({Task{"Loop", {}}}));
    testing::internal::CaptureStderr();
    EXPECT_TRUE(plan(domain, Task{"Loop", {}}).empty());
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors, "SeekPlan: search deeper than " + std::to_string(max_search_depth) +
                          " levels at task Loop, branch abandoned\n");
    const std::string narration = output();
    size_t searches = 0;
    // Each level narrates its method search once, so counting that line measures the depth
    // reached. Resuming at one past the last match keeps find from returning the same position
    // again.
    for (size_t at = narration.find("SearchMethods for Loop"); at != std::string::npos;
         at = narration.find("SearchMethods for Loop", at + 1)) {
        ++searches;
    }
    EXPECT_EQ(searches, size_t(max_search_depth));
}

TEST_F(TfdSearchTest, StepsWithoutACellOnTheMapAreReportedAndLeftOutOfTheListing)
{
    // Three ways to lack a usable cell: an argument of another type, a column just past the last
    // one (39 is still listed in the backtracking test), and a negative row.
    const struct {
        const char* what;
        std::any argument;
    } cases[] = {{"an int", 7}, {"a cell off the map", GridPos{.col = 40, .row = 3}}, {"a negative cell", GridPos{.col = 3, .row = -1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlanningDomain domain("Toy");
        domain.AddOperator("Say", always());
        testing::internal::CaptureStderr();
        // The missing cell affects only the listing: the plan still holds its one step, while the
        // narration stops after "TFD found solution plan." and the complaint goes to stderr.
        EXPECT_EQ(plan(domain, Task{"Say", {c.argument}}).size(), 1u);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Plan step Say has no grid position on the current map\n");
        EXPECT_EQ(output(), "TryToPlan for: Say\n"
                            "SeekPlan: Task is operator type.\n"
                            "SearchOperators for Say\n"
                            "SeekPlan: No more tasks, returning current plan.\n"
                            "TFD found solution plan.\n");
    }
}

} // namespace
