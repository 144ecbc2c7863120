/*
 * Pins down in which update each composite, decorator and idle leaf completes, and with what
 * result. Trees are built from scripted leaves: a pair such as {3, SUCCESS} is a run that takes
 * three updates and then succeeds, and further pairs script the runs after it. The tests tick the
 * root by hand and look at its status, its result and the leaves' counters of entries and updates.
 * Nodes that draw at random use the generator of the probe's world, so they need the probe as
 * their agent, and seeding that generator makes their draws repeatable.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "behavior/composites.h"
#include "behavior/decorators.h"
#include "behavior/general_leaves.h"
#include "support/behavior_world.h"
#include "support/test_world.h"

namespace {

constexpr float dt = 0.25f;

using Children = std::vector<std::unique_ptr<BehaviorNode>>;

// The leaves are pushed one by one because a braced list would have to copy them, and a unique_ptr
// can only be moved. The fold runs from left to right, so the children keep the order of the
// arguments.
template <class... Leaves>
Children children_of(Leaves... leaves)
{
    Children children;
    (children.push_back(std::move(leaves)), ...);
    return children;
}

// Ticks `root` until it is no longer RUNNING; the number of that update (from
// 1), or 0 when it still runs after `limit` updates.
int updates_to_complete(BehaviorNode& root, int limit = 20)
{
    // The tick comes before the check, so a root that finishes at once gives 1 and 0 is left free
    // to mean "still running".
    for (int update = 1; update <= limit; ++update) {
        root.tick(dt);
        if (root.get_status() != RUNNING) {
            return update;
        }
    }
    return 0;
}

// The nodes that draw at random draw from their agent's world: the trees
// here belong to a probe agent of a world of the test's own.
class ControlFlowTest : public ::testing::Test {
protected:
    // The order of these members matters: the probe and the generator reference are both
    // initialized from the world, so it has to be declared first.
    TestWorld test;
    BehaviorAgent probe{test.world, "Probe", 0};
    std::mt19937_64& random_generator = test.world.random;

    // `root` with the probe as the agent of its every node.
    std::unique_ptr<BehaviorNode> of_probe(std::unique_ptr<BehaviorNode> root)
    {
        // Giving the agent to the root alone would not be enough, since a node deeper in the tree
        // may be the one that draws.
        give_tree_to(*root, &probe);
        return root;
    }
};

struct TimingCase {
    std::string name;
    // A function rather than a finished tree, so that each tree is built only when its case runs,
    // after the generator was seeded.
    std::function<std::unique_ptr<BehaviorNode>()> make;
    // A 0 stands for a tree that is still running when updates_to_complete gives up.
    int completes_in;
    NodeOutcome result;
};

TEST_F(ControlFlowTest, CompositesAndDecoratorsCompleteInTheirUpdate)
{
    const std::vector<TimingCase> cases{
        {"sequencer of three successes", [] {
             // A sequencer moves on by one child in each update, so three one-update children take
             // three updates, not one.
             return node_with<C_Sequencer>(children_of(leaf({{1, SUCCESS}}), leaf({{1, SUCCESS}}), leaf({{1, SUCCESS}})));
         }, 3, SUCCESS},
        {"sequencer whose first child fails", [] {
             return node_with<C_Sequencer>(children_of(leaf({{1, FAILURE}}), leaf({{1, SUCCESS}})));
         }, 1, FAILURE},
        {"sequencer waits for a slow child", [] {
             // The slow child takes 3 updates and the next child starts in the one after: 3 + 1 =
             // 4.
             return node_with<C_Sequencer>(children_of(leaf({{3, SUCCESS}}), leaf({{1, SUCCESS}})));
         }, 4, SUCCESS},
        {"selector of two failures", [] {
             return node_with<C_Selector>(children_of(leaf({{1, FAILURE}}), leaf({{1, FAILURE}})));
         }, 2, FAILURE},
        {"selector whose second child succeeds", [] {
             // The success in update 2 ends the selector, and the third child never runs.
             return node_with<C_Selector>(children_of(leaf({{1, FAILURE}}), leaf({{1, SUCCESS}}), leaf({{1, FAILURE}})));
         }, 2, SUCCESS},
        {"parallel sequencer with its only child failing", [] {
             return node_with<C_ParallelSequencer>(children_of(leaf({{1, FAILURE}})));
         }, 1, FAILURE},
        {"parallel sequencer waits for its slowest child", [] {
             // The children run side by side, so the longest one counts: 3 updates, not 1 + 3.
             return node_with<C_ParallelSequencer>(children_of(leaf({{1, SUCCESS}}), leaf({{3, SUCCESS}})));
         }, 3, SUCCESS},
        {"parallel sequencer fails when a later child fails", [] {
             // One failure ends the whole node at once, though the first child would need 3 more
             // updates.
             return node_with<C_ParallelSequencer>(children_of(leaf({{5, SUCCESS}}), leaf({{2, FAILURE}})));
         }, 2, FAILURE},
        {"repeat four times over a success", [] {
             // One pair is enough for all four runs: a leaf goes on using its last pair when the
             // script has no more.
             return node_with<D_RepeatFourTimes>(children_of(leaf({{1, SUCCESS}})));
         }, 4, SUCCESS},
        {"repeat four times over a child failing on its second run", [] {
             return node_with<D_RepeatFourTimes>(children_of(leaf({{1, SUCCESS}, {1, FAILURE}})));
         }, 2, FAILURE},
        {"repeat until success over two failures", [] {
             return node_with<D_RepeatUntilSuccess>(children_of(leaf({{1, FAILURE}, {1, FAILURE}, {1, SUCCESS}})));
         }, 3, SUCCESS},
        {"repeat until success restarts a slow child every update", [] {
             // The child needs two updates in a row but is started afresh in each, so it never
             // gets to its second one. The root is still running after 20 updates, hence 0 and
             // IN_PROGRESS.
             return node_with<D_RepeatUntilSuccess>(children_of(leaf({{2, SUCCESS}})));
         }, 0, IN_PROGRESS},
        {"random selector over failures", [this] {
             // The order is random, but all three have to fail before the selector does, so it
             // takes 3 updates with any seed.
             return of_probe(node_with<C_RandomSelector>(
                 children_of(leaf({{1, FAILURE}}), leaf({{1, FAILURE}}), leaf({{1, FAILURE}}))));
         }, 3, FAILURE},
        {"sequencer without children", [] { return node_with<C_Sequencer>({}); }, 1, FAILURE},
        {"random selector without children", [] { return node_with<C_RandomSelector>({}); }, 1, FAILURE},
    };
    random_generator.seed(7);
    testing::internal::CaptureStdout();
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = c.make();
        EXPECT_EQ(updates_to_complete(*root), c.completes_in);
        EXPECT_EQ(root->get_result(), c.result);
    }
    const std::string log = testing::internal::GetCapturedStdout();
    // The two spaces are right: these nodes were never given a name, and the message leaves its
    // place empty.
    EXPECT_NE(log.find("Behavior node  has no child to run; it fails"), std::string::npos) << log;
}

TEST_F(ControlFlowTest, ChildlessNodeIsReportedOnce)
{
    auto root = node_with<C_Selector>({});
    root->set_names("C_Selector");
    testing::internal::CaptureStdout();
    for (int run = 0; run < 3; ++run) {
        // An exited node has to be made READY before it can be entered again. All three runs fail,
        // but only the first one writes to the log.
        root->set_status(READY);
        root->tick(dt);
        EXPECT_EQ(root->get_result(), FAILURE);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Behavior node C_Selector has no child to run; it fails\n");
}

TEST_F(ControlFlowTest, ParallelSequencerDoesNotTickASucceededChildAgain)
{
    // The second child needs four updates, so after three the root is still running while the
    // first child has long been done.
    auto root = node_with<C_ParallelSequencer>(children_of(leaf({{1, SUCCESS}}), leaf({{4, SUCCESS}})));
    auto& quick = static_cast<ScriptedLeaf&>(*root->get_children()[0]);
    for (int update = 0; update < 3; ++update) {
        root->tick(dt);
    }
    EXPECT_EQ(root->get_status(), RUNNING);
    EXPECT_EQ(quick.enters, 1);
    EXPECT_EQ(quick.updates, 1);
    EXPECT_EQ(quick.get_result(), SUCCESS);
}

TEST_F(ControlFlowTest, RandomSelectorNeverRepeatsAChildWithinARun)
{
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        random_generator.seed(seed);
        // Only the last child succeeds, so each run ends in success, after at most 1 + 2 + 1 + 1 =
        // 5 updates. Children drawn after it are never entered, which is why the check is for at
        // most one entry.
        auto root = node_with<C_RandomSelector>(
            children_of(leaf({{1, FAILURE}}), leaf({{2, FAILURE}}), leaf({{1, FAILURE}}), leaf({{1, SUCCESS}})));
        give_tree_to(*root, &probe);
        ASSERT_NE(updates_to_complete(*root), 0);
        EXPECT_EQ(root->get_result(), SUCCESS);
        for (const auto& child : root->get_children()) {
            EXPECT_LE(static_cast<ScriptedLeaf&>(*child).enters, 1) << "seed " << seed;
        }
    }
}

TEST_F(ControlFlowTest, RandomSelectorWithNothingReadyLeftFails)
{
    random_generator.seed(3);
    auto root = node_with<C_RandomSelector>(children_of(leaf({{1, FAILURE}})));
    give_tree_to(*root, &probe);
    EXPECT_EQ(updates_to_complete(*root), 1);
    EXPECT_EQ(root->get_result(), FAILURE);

    // The other child was exited from outside: when the running choice
    // fails, no READY child is left to draw, and the selector fails.
    auto pair = node_with<C_RandomSelector>(children_of(leaf({{2, FAILURE}}), leaf({{2, FAILURE}})));
    give_tree_to(*pair, &probe);
    // One tick enters the chosen child and leaves it running, as both need two updates. With two
    // children the other one has index 1 - chosen.
    pair->tick(dt);
    const size_t chosen = static_cast<C_RandomSelector&>(*pair).get_chosen_index();
    pair->get_children()[1 - chosen]->set_status(EXITED);
    pair->tick(dt);
    EXPECT_EQ(pair->get_status(), EXITED);
    EXPECT_EQ(pair->get_result(), FAILURE);
}

TEST_F(ControlFlowTest, InvertedRepeaterInvertsAndReturnsToReady)
{
    D_InvertedRepeater inverter;
    inverter.add_child(leaf({{1, SUCCESS}, {1, FAILURE}}));
    inverter.tick(dt);
    EXPECT_EQ(inverter.get_result(), FAILURE);
    // The node makes itself READY within the same tick, so its status never shows that it
    // finished. The result is still there to be read, and the next tick starts the child's second
    // run.
    EXPECT_EQ(inverter.get_status(), READY);
    inverter.tick(dt);
    EXPECT_EQ(inverter.get_result(), SUCCESS);
    EXPECT_EQ(inverter.get_status(), READY);
    EXPECT_EQ(static_cast<ScriptedLeaf&>(*inverter.get_children()[0]).enters, 2);
}

TEST_F(ControlFlowTest, DelayTicksItsChildOnceTheStepsExceedTheDrawnDelay)
{
    for (uint64_t seed = 1; seed <= 10; ++seed) {
        random_generator.seed(seed);
        D_Delay delay;
        delay.set_agent(&probe);
        auto& child = static_cast<ScriptedLeaf&>(delay.add_child(leaf({{1, SUCCESS}})));
        // Entering the node by hand draws the delay, so that the test can read it. It is then set
        // back to READY, and the same seed makes the real entry draw the same number.
        delay.on_enter();
        const float drawn = delay.get_remaining();
        ASSERT_GE(drawn, 1.0f);
        ASSERT_LT(drawn, 2.0f);
        delay.set_status(READY);
        random_generator.seed(seed); // the same delay again on the real entry

        float remaining = drawn;
        int update = 0;
        do {
            ++update;
            // Mirrors the node's own countdown, which already takes off dt in the update that
            // enters it. A drawn delay of 1.3 is at 0.05 after five updates and at -0.2 after six,
            // so the child runs in update 6. At exactly 0 it would still wait.
            remaining -= dt;
            delay.tick(dt);
            if (remaining >= 0.0f) {
                EXPECT_EQ(child.enters, 0);
                EXPECT_EQ(delay.get_status(), RUNNING);
                EXPECT_EQ(delay.get_result(), IN_PROGRESS);
            }
        } while (remaining >= 0.0f);
        EXPECT_EQ(child.enters, 1);
        // The child finishes in the same update it is started in, so the delay is done without
        // another tick.
        EXPECT_EQ(delay.get_status(), EXITED) << "the child's status, taken over";
        EXPECT_EQ(delay.get_result(), SUCCESS);
    }
}

TEST_F(ControlFlowTest, IdleLastsOneToTwoSeconds)
{
    random_generator.seed(11);
    L_Idle idle;
    idle.set_agent(&probe);
    int updates = 0;
    // The limit of 100 only keeps a leaf that never finishes from hanging the test; the upper
    // bound below would then fail.
    while (idle.get_status() != EXITED && updates < 100) {
        idle.tick(0.1f);
        ++updates;
    }
    EXPECT_GE(updates, 10);
    // Two seconds are 20 steps of 0.1; one more is allowed because 0.1 is not exact in a float and
    // the last step may fall just short.
    EXPECT_LE(updates, 21);
    EXPECT_EQ(idle.get_result(), SUCCESS);
}

} // namespace
