/*
 * Exercises the planning domain of the door and plate puzzle, from its state record up to whole
 * plans. MakeProblem() combines an agent cell and a table of door states into an initial state,
 * and TryToPlan() breaks the root task ReachGoal down until only MoveTo steps remain. Other tests
 * call the operator, the methods and the blocking queries directly, without the planner. The
 * narration and the error lines are compared as exact text, so any change of wording in the
 * planner or the domain shows up here.
 */
#include <gtest/gtest.h>

#include <any>
#include <map>
#include <string>
#include <vector>

#include "planning/puzzle_domain.h"
#include "support/puzzle_world.h"

using namespace SingleDoorPlatePuzzle;

namespace {

class PuzzleDomainTest : public PuzzleWorld {
protected:
    // One entry for each of the six colours. A missing colour means something else than a closed
    // door: looking it up is an error, as the test without yellow doors shows.
    static std::map<int, bool> doors(bool open)
    {
        return {{RED, open}, {BLUE, open}, {PURPLE, open}, {YELLOW, open}, {GREEN, open}, {ORANGE, open}};
    }

    // Reduces a plan to its target cells. A step of another name is reported but does not stop the
    // loop, while an argument that is not a GridPos makes any_cast throw.
    static std::vector<GridPos> targets(const tfd_cpp::Plan& plan)
    {
        std::vector<GridPos> cells;
        for (const tfd_cpp::PlanStep& step : plan) {
            EXPECT_EQ(step.task.name, "MoveTo");
            cells.push_back(std::any_cast<GridPos>(step.task.arguments.at(0)));
        }
        return cells;
    }

    static const SingleDoorPlatePuzzle_State& record(const tfd_cpp::State& state)
    {
        // Casting to a reference avoids copying the record, so the result is valid only as long as
        // the state it was taken from.
        return std::any_cast<const SingleDoorPlatePuzzle_State&>(state.data);
    }

    tfd_cpp::State state_with(std::map<int, bool> open, GridPos agent = {}) const
    {
        // Goes through MakeProblem() so that the state carries the same plate and exit data as in
        // real planning; the root task is dropped.
        return MakeProblem(terrain, agent, open).initialState;
    }
};

TEST_F(PuzzleDomainTest, DefaultRecordAndDomainRegistration)
{
    const SingleDoorPlatePuzzle_State& defaults = DefaultState();
    EXPECT_TRUE(defaults.doorOpen.empty());
    EXPECT_EQ(defaults.agentCell, (GridPos{}));
    EXPECT_EQ(defaults.exitCell, cell(8, 39));
    EXPECT_EQ(defaults.plateArea.at(YELLOW).Corner(), cell(35, 14));
    EXPECT_EQ(defaults.plateSide.at(GREEN), cell(27, 5));
    // The order matters: ClosedBlockingDoors() is compared as a list further down.
    EXPECT_EQ(defaults.plateBlockers.at(YELLOW), (std::vector<int>{BLUE, GREEN}));

    const tfd_cpp::PlanningDomain domain = MakeDomain();
    EXPECT_EQ(domain.name, "SingleDoorPlatePuzzle");
    // The sizes count names first and variants second: one operator with one form, and two tasks,
    // ReachGoal with two methods and ActivatePlate with four.
    ASSERT_EQ(domain.operators.size(), 1u);
    EXPECT_EQ(domain.operators.at("MoveTo").size(), 1u);
    ASSERT_EQ(domain.methods.size(), 2u);
    EXPECT_EQ(domain.methods.at("ReachGoal").size(), 2u);
    EXPECT_EQ(domain.methods.at("ActivatePlate").size(), 4u);

    const tfd_cpp::PlanningProblem problem = MakeProblem(terrain, cell(2, 14), doors(false));
    EXPECT_EQ(problem.initialState.name, "SingleDoorPlatePuzzle");
    EXPECT_EQ(problem.rootTask.name, "ReachGoal");
    EXPECT_TRUE(problem.rootTask.arguments.empty());
    EXPECT_EQ(record(problem.initialState).agentCell, cell(2, 14));
    EXPECT_EQ(record(problem.initialState).doorOpen, doors(false));
}

TEST_F(PuzzleDomainTest, DoorStatesComeFromTheFirstDoorCellOfEachColour)
{
    EXPECT_EQ(ReadDoorStates(terrain), doors(false));
    // Yellow doors stand in column 27, rows 6 to 8: row 6 comes first.
    terrain->tile_type_layer.set_value(8, 27, YELLOW_DOOR_OPEN);
    // Changing row 8 has no effect because the scan meets row 6 first, and that door is still
    // closed.
    EXPECT_FALSE(ReadDoorStates(terrain).at(YELLOW));
    terrain->tile_type_layer.set_value(6, 27, YELLOW_DOOR_OPEN);
    EXPECT_TRUE(ReadDoorStates(terrain).at(YELLOW));
    replace(GREEN_DOOR_CLOSED, NO_TILE);
    // A colour without door tiles is left out of the map; it is not entered as closed.
    EXPECT_FALSE(ReadDoorStates(terrain).contains(GREEN));
}

TEST_F(PuzzleDomainTest, PlansFromTheLiveMap)
{
    // Key 3 is yellow and key 0 is red, as the case names tell. With everything closed the plates
    // are visited purple, red, blue, yellow, each opening the way to the next. On the purple plate
    // the plan first steps aside to (31, 28), because doors flip on arrival and standing there
    // does nothing. With red already open, the purple and red visits fall away.
    const struct {
        const char* what;
        GridPos agent;
        std::map<int, bool> open;
        std::vector<GridPos> plan;
    } cases[] = {
        {"yellow open", cell(2, 14), {{0, false}, {1, false}, {2, false}, {3, true}, {4, false}, {5, false}},
         {cell(8, 39)}},
        {"all closed", cell(2, 14), doors(false),
         {cell(31, 29), cell(8, 11), cell(36, 25), cell(35, 14), cell(8, 39)}},
        {"standing on the purple plate", cell(31, 29), doors(false),
         {cell(31, 28), cell(31, 29), cell(8, 11), cell(36, 25), cell(35, 14), cell(8, 39)}},
        {"red open, on the red plate", cell(9, 12), {{0, true}, {1, false}, {2, false}, {3, false}, {4, false}, {5, false}},
         {cell(36, 25), cell(35, 14), cell(8, 39)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(targets(tfd_cpp::TryToPlan(MakeProblem(terrain, c.agent, c.open), narration)), c.plan);
    }
}

TEST_F(PuzzleDomainTest, OpenYellowDoorsLeaveOnlyTheDirectMethod)
{
    // Discards text printed while the fixture was set up, since the whole log is compared below.
    output();
    const auto open = std::map<int, bool>{{0, false}, {1, false}, {2, false}, {3, true}, {4, false}, {5, false}};
    tfd_cpp::TryToPlan(MakeProblem(terrain, cell(2, 14), open), narration);
    EXPECT_EQ(output(), "TryToPlan for: ReachGoal\n"
                        "SeekPlan: Task is method type.\n"
                        "SearchMethods for ReachGoal\n"
                        "SearchMethods: 1 relevant methods found.\n"
                        "SeekPlan: Task is operator type.\n"
                        "SearchOperators for MoveTo\n"
                        "SeekPlan: No more tasks, returning current plan.\n"
                        "TFD found solution plan.\n"
                        "MoveTo row 8 col 39 NO TILE\n");
}

TEST_F(PuzzleDomainTest, ClosedYellowDoorsNarrateTheSecondMethodThenTheListing)
{
    output();
    tfd_cpp::TryToPlan(MakeProblem(terrain, cell(2, 14), doors(false)), narration);
    const std::string log = output();
    // Only the beginning and the end of this long log are pinned down; the search steps between
    // them are left open.
    EXPECT_EQ(log.rfind("TryToPlan for: ReachGoal\n"
                        "SeekPlan: Task is method type.\n"
                        "SearchMethods for ReachGoal\n"
                        "SearchMethods: 1 relevant methods found.\n"
                        "SeekPlan: Task is method type.\n"
                        "SearchMethods for ActivatePlate\n",
                        0),
              0u);
    const std::string ending = "SeekPlan: No more tasks, returning current plan.\n"
                               "TFD found solution plan.\n"
                               "MoveTo row 31 col 29 PURPLE PLATE\n"
                               "MoveTo row 8 col 11 RED PLATE\n"
                               "MoveTo row 36 col 25 BLUE PLATE\n"
                               "MoveTo row 35 col 14 YELLOW PLATE\n"
                               "MoveTo row 8 col 39 NO TILE\n";
    // Guards the subtraction below: both sizes are unsigned, so a shorter log would wrap round to
    // a huge offset and substr() would throw.
    ASSERT_GE(log.size(), ending.size());
    EXPECT_EQ(log.substr(log.size() - ending.size()), ending);
}

TEST_F(PuzzleDomainTest, MoveToFlipsThePlateDoorsOnEveryArrival)
{
    const tfd_cpp::State start = state_with(doors(false), cell(2, 14));
    // The cell (9, 12) differs from the planner's usual target (8, 11) but belongs to the same red
    // plate, and any cell of the plate area works its doors.
    const auto once = MoveTo(start, {cell(9, 12)});
    ASSERT_TRUE(once.has_value());
    EXPECT_EQ(once->name, "SingleDoorPlatePuzzle");
    EXPECT_TRUE(record(*once).doorOpen.at(RED));
    EXPECT_EQ(record(*once).agentCell, cell(9, 12));
    // The planner may come back to an earlier state when a branch fails, so MoveTo has to return a
    // changed copy.
    EXPECT_FALSE(record(start).doorOpen.at(RED)) << "the input state is left alone";
    EXPECT_EQ(record(start).agentCell, cell(2, 14));

    // Red goes from closed to open and back to closed, even though the agent was already on that
    // cell: each MoveTo counts as an arrival.
    const auto twice = MoveTo(*once, {cell(9, 12)});
    ASSERT_TRUE(twice.has_value());
    EXPECT_FALSE(record(*twice).doorOpen.at(RED));

    const auto elsewhere = MoveTo(*once, {cell(20, 20)});
    ASSERT_TRUE(elsewhere.has_value());
    EXPECT_EQ(record(*elsewhere).doorOpen, record(*once).doorOpen);
    EXPECT_EQ(record(*elsewhere).agentCell, cell(20, 20));
}

TEST_F(PuzzleDomainTest, BlockingQueries)
{
    std::map<int, bool> open = doors(false);
    // Yellow has two blockers, blue and green. Opening one of them is enough to unblock its plate,
    // yet the other is still listed as closed.
    open[GREEN] = true;
    const tfd_cpp::State state = state_with(open);
    const SingleDoorPlatePuzzle_State& r = record(state);
    const struct {
        int plate;
        bool blocked;
        std::vector<int> closed;
    } cases[] = {
        {PURPLE, false, {}},       // no blockers
        {RED, true, {PURPLE}},     // its only blocker closed
        {YELLOW, false, {BLUE}},   // green, its second blocker, is open
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plate);
        EXPECT_EQ(r.IsPlateBlocked(c.plate), c.blocked);
        EXPECT_EQ(r.ClosedBlockingDoors(c.plate), c.closed);
    }
    // Plate 9 does not exist; the query lets the exception out, and the methods that use such
    // lookups turn it into an error line, as the next test shows.
    EXPECT_THROW(r.IsPlateBlocked(9), std::out_of_range);
}

TEST_F(PuzzleDomainTest, CallableErrorsGoToStandardErrorAndFailTheCallable)
{
    const std::string params = "(const tfd_cpp::State&, const std::vector<std::any>&)\n";
    testing::internal::CaptureStderr();
    // Four faults in turn: a state holding an int in place of the record, a string where a colour
    // number belongs, no argument at all, and an unknown colour. Each yields an empty optional and
    // one line on standard error. The missing argument is reported in the same words as the wrong
    // type, and only the unknown colour gives the map key message.
    EXPECT_FALSE(MoveTo(tfd_cpp::State{"Other", 3}, {cell(1, 1)}).has_value());
    EXPECT_FALSE(ActivatePlate_Directly(state_with(doors(false)), {std::string("red")}).has_value());
    EXPECT_FALSE(ActivatePlate_Directly(state_with(doors(false)), {}).has_value());
    EXPECT_FALSE(ActivatePlate_Directly(state_with(doors(false)), {9}).has_value());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Bad any_cast in std::optional<tfd_cpp::State> SingleDoorPlatePuzzle::MoveTo" + params +
                  "Bad any_cast in std::optional<std::vector<tfd_cpp::Task>> "
                  "SingleDoorPlatePuzzle::ActivatePlate_Directly" + params +
                  "Bad any_cast in std::optional<std::vector<tfd_cpp::Task>> "
                  "SingleDoorPlatePuzzle::ActivatePlate_Directly" + params +
                  "invalid map<K, T> key in std::optional<std::vector<tfd_cpp::Task>> "
                  "SingleDoorPlatePuzzle::ActivatePlate_Directly" + params);
}

TEST_F(PuzzleDomainTest, WithoutYellowDoorsPlanningFailsAfterTwoErrorLines)
{
    replace(YELLOW_DOOR_CLOSED, NO_TILE);
    output();
    testing::internal::CaptureStderr();
    // The door states are read from the altered map, so the yellow key is absent. Both ReachGoal
    // methods look it up and fail, one error line each, in the order in which they are tried, and
    // the planner finds no method left.
    const tfd_cpp::Plan plan = tfd_cpp::TryToPlan(MakeProblem(terrain, cell(2, 14), ReadDoorStates(terrain)), narration);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(plan.empty());
    const std::string params = "(const tfd_cpp::State&, const std::vector<std::any>&)\n";
    EXPECT_EQ(errors, "invalid map<K, T> key in std::optional<std::vector<tfd_cpp::Task>> "
                      "SingleDoorPlatePuzzle::ReachGoal_Directly" + params +
                          "invalid map<K, T> key in std::optional<std::vector<tfd_cpp::Task>> "
                          "SingleDoorPlatePuzzle::ReachGoal_ByOpeningDoor" + params);
    EXPECT_EQ(output(), "TryToPlan for: ReachGoal\n"
                        "SeekPlan: Task is method type.\n"
                        "SearchMethods for ReachGoal\n"
                        "SearchMethods: No relevant methods found.\n"
                        "SearchMethods: Failed to plan\n");
}

TEST_F(PuzzleDomainTest, PlanStepTextsLabelTheExitZone)
{
    // Rows 6 to 8 of column 39 are labelled EXIT although (8, 39) carries no tile, as the
    // narration above prints it. The cells (9, 39) and (8, 38) lie just outside and keep their
    // tile's name.
    const struct {
        GridPos target;
        const char* text;
    } cases[] = {
        {cell(8, 39), "MoveTo r 8 c 39\nEXIT\n\n"},
        {cell(7, 39), "MoveTo r 7 c 39\nEXIT\n\n"},
        {cell(6, 39), "MoveTo r 6 c 39\nEXIT\n\n"},
        {cell(9, 39), "MoveTo r 9 c 39\nNO TILE\n\n"},
        {cell(8, 38), "MoveTo r 8 c 38\nNO TILE\n\n"},
        {cell(31, 29), "MoveTo r 31 c 29\nPURPLE PLATE\n\n"},
        {cell(37, 17), "MoveTo r 37 c 17\nBLUE DOOR\n\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DescribePlanStep(terrain, tfd_cpp::PlanStep{tfd_cpp::Task{"MoveTo", {c.target}}, MoveTo}), c.text);
    }
    testing::internal::CaptureStderr();
    // Row 40 lies off the map, so the step gets an empty text and one error line, and nothing is
    // thrown.
    EXPECT_EQ(DescribePlanStep(terrain, tfd_cpp::PlanStep{tfd_cpp::Task{"MoveTo", {cell(40, 0)}}, MoveTo}), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Plan step MoveTo has no grid position on the current map\n");
}

} // namespace
