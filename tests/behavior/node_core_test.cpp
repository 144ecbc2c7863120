/*
 * Pins down the life cycle that the behavior nodes share: entering, updating and exiting in a
 * tick, resetting children, destroying a subtree and cloning. Scripted leaves count their own
 * calls, so a test can tell which hooks ran and how often. Nodes are ticked without an agent,
 * since nothing checked here needs one.
 */
#include <gtest/gtest.h>

#include "behavior/behavior_node.h"
#include "behavior/composites.h"
#include "support/behavior_world.h"

namespace {

// Counts destructions in order of their labels.
class LabelledLeaf : public BaseNode<LabelledLeaf> {
public:
    // The vector is kept by address and written in the destructor, so it must outlive the leaf.
    LabelledLeaf(int label, std::vector<int>& destroyed) : label(label), destroyed(&destroyed) {}
    ~LabelledLeaf() override { destroyed->push_back(label); }
    int label;
    std::vector<int>* destroyed;
};

TEST(BehaviorNodeTest, LeafCompletingInItsFirstUpdateIsEnteredUpdatedAndExitedInOneTick)
{
    // The script says one update and then FAILURE, so a single tick has to go through all three
    // hooks.
    ScriptedLeaf node({{1, FAILURE}});
    node.tick(0.1f);
    EXPECT_EQ(node.enters, 1);
    EXPECT_EQ(node.updates, 1);
    EXPECT_EQ(node.exits, 1);
    EXPECT_EQ(node.get_status(), EXITED);
    EXPECT_EQ(node.get_result(), FAILURE);

    // Exited: ticking calls nothing and changes nothing.
    node.tick(0.1f);
    EXPECT_EQ(node.enters + node.updates + node.exits, 3);
    EXPECT_EQ(node.get_status(), EXITED);
    EXPECT_EQ(node.get_result(), FAILURE);
}

TEST(BehaviorNodeTest, EnteringAParentResetsEveryChildAndARunningChildIsReenteredWithoutItsExit)
{
    auto parent = node_with<C_Sequencer>({});
    auto& done = static_cast<ScriptedLeaf&>(parent->add_child(leaf({{1, SUCCESS}})));
    auto& running = static_cast<ScriptedLeaf&>(parent->add_child(leaf({{5, SUCCESS}})));
    // The children are ticked directly, not through the parent, to leave one EXITED and the other
    // RUNNING at the same time.
    done.tick(0.1f);
    running.tick(0.1f);
    ASSERT_EQ(done.get_status(), EXITED);
    ASSERT_EQ(running.get_status(), RUNNING);

    // Calling on_enter alone shows the reset by itself; a tick of the parent could go on to run a
    // child and hide it.
    parent->on_enter();
    EXPECT_EQ(parent->get_status(), RUNNING);
    for (const auto& child : parent->get_children()) {
        EXPECT_EQ(child->get_status(), READY);
        EXPECT_EQ(child->get_result(), IN_PROGRESS);
    }
    running.tick(0.1f);
    // One enter comes from before the reset and one from after. The interrupted run got no exit,
    // so a leaf must not count on on_exit to undo what on_enter did.
    EXPECT_EQ(running.enters, 2);
    EXPECT_EQ(running.exits, 0);
}

TEST(BehaviorNodeTest, DestroyingANodeDestroysItsSubtreeChildrenInOrder)
{
    // Declared outside the block so that it is still there when the leaves report their
    // destruction at the block's end.
    std::vector<int> destroyed;
    {
        auto root = node_with<C_Sequencer>({});
        auto& middle = root->add_child(node_with<C_Selector>({}));
        middle.add_child(std::make_unique<LabelledLeaf>(1, destroyed));
        middle.add_child(std::make_unique<LabelledLeaf>(2, destroyed));
        root->add_child(std::make_unique<LabelledLeaf>(3, destroyed));
        // Walks down to leaf 2 and back up two parents, which checks that add_child set the parent
        // links at both levels.
        EXPECT_EQ(root->get_children()[0]->get_children()[1]->get_parent()->get_parent(), root.get());
    }
    EXPECT_EQ(destroyed, (std::vector<int>{1, 2, 3}));
}

TEST(BehaviorNodeTest, CloneCopiesClassFieldsAndStartsDetached)
{
    const C_RandomSelector prototype;
    auto copy = prototype.clone();
    auto* selector = dynamic_cast<C_RandomSelector*>(copy.get());
    ASSERT_NE(selector, nullptr);
    // SIZE_MAX stands for no child chosen yet.
    EXPECT_EQ(selector->get_chosen_index(), SIZE_MAX);
    EXPECT_EQ(selector->get_status(), READY);
    EXPECT_EQ(selector->get_result(), IN_PROGRESS);
    EXPECT_TRUE(selector->get_children().empty());
    EXPECT_EQ(selector->get_parent(), nullptr);
    EXPECT_EQ(selector->get_agent(), nullptr);

    // A node part-way through a run carries its own counters into the clone.
    ScriptedLeaf scripted({{3, SUCCESS}});
    // One tick of a three-update script leaves the leaf entered once and still RUNNING, and the
    // clone must show both.
    scripted.tick(0.1f);
    auto scripted_copy = scripted.clone();
    EXPECT_EQ(static_cast<ScriptedLeaf&>(*scripted_copy).enters, 1);
    EXPECT_EQ(scripted_copy->get_status(), RUNNING);
}

} // namespace
