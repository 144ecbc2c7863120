/*
 * Ticks the general-purpose leaves by hand on agents in a small test world and checks where the
 * agents end up. The base fixture supplies the world and its agents, and a leaf takes its agent
 * from leaf_for. The mouse test also needs a renderer, a pointer source and a poll before each
 * check, because the click position travels from the input system through the agent's blackboard
 * to the leaf that walks there.
 */
#include <gtest/gtest.h>

#include "behavior/general_leaves.h"
#include "engine/input.h"
#include "engine/keys.h"
#include "engine/process_context.h"
#include "engine/random.h"
#include "rendering/recording_renderer.h"
#include "support/behavior_world.h"
#include "support/fake_mouse.h"

namespace {

class GeneralLeavesTest : public BehaviorWorld {
protected:
    void TearDown() override
    {
        // The FakeMouse is a local of the test body and is already gone when TearDown runs, so the
        // input system must drop its pointer before the base fixture takes the world down.
        input.set_pointer_source(nullptr);
        BehaviorWorld::TearDown();
    }

    std::unique_ptr<Renderer>& renderer = test.process().renderer;
    InputSystem& input = test.process().input;

    // The leaf is not made the agent's root. The test owns it and ticks it directly, so the
    // agent's own Idle tree plays no part in the result.
    template <class T>
    std::unique_ptr<T> leaf_for(BehaviorAgent* agent)
    {
        auto node = std::make_unique<T>();
        node->set_agent(agent);
        return node;
    }
};

TEST_F(GeneralLeavesTest, MoveToFurthestAgentAloneFailsAtOnce)
{
    BehaviorAgent* alone = make("Walker", TreeType::Idle);
    auto node = leaf_for<L_MoveToFurthestAgent>(alone);
    node->tick(0.1f);
    EXPECT_EQ(node->get_status(), EXITED);
    EXPECT_EQ(node->get_result(), FAILURE);
    EXPECT_EQ(alone->get_position(), glm::vec3(50, 0, 50));
}

TEST_F(GeneralLeavesTest, MoveToFurthestAgentWalksToWhereTheFurthestWasOnEntry)
{
    BehaviorAgent* walker = make("Walker", TreeType::Idle, {50, 0, 50});
    make("Other", TreeType::Idle, {50, 0, 60});
    BehaviorAgent* far_first = make("Other", TreeType::Idle, {50, 0, 80});
    make("Other", TreeType::Idle, {20, 0, 50}); // as far: the earlier one wins
    auto node = leaf_for<L_MoveToFurthestAgent>(walker);
    // Half a second moves the walker 5 units, from z 50 to 55, which is 10 units per second. The
    // remaining 25 units need five more ticks, well within the loop's limit of ten.
    node->tick(0.5f);
    EXPECT_EQ(node->get_target(), glm::vec3(50, 0, 80));
    EXPECT_EQ(walker->get_position(), glm::vec3(50, 0, 55));
    // Moving the agent after the leaf was entered shows that the leaf holds a copied position and
    // does not follow the agent.
    far_first->set_position({0, 0, 0});
    for (int i = 0; i < 10 && node->get_status() == RUNNING; ++i) {
        node->tick(0.5f);
    }
    EXPECT_EQ(node->get_result(), SUCCESS);
    EXPECT_EQ(walker->get_position(), glm::vec3(50, 0, 80));
}

TEST_F(GeneralLeavesTest, MoveToRandomPositionDrawsZThenX)
{
    BehaviorAgent* walker = make("Walker", TreeType::Idle);
    random_generator.seed(5);
    const float z = random_float(random_generator, 0.0f, 100.0f);
    const float x = random_float(random_generator, 0.0f, 100.0f);
    // Seeding again makes the leaf draw the same two numbers as above. With x drawn first, the
    // coordinates would come out swapped.
    random_generator.seed(5);
    auto node = leaf_for<L_MoveToRandomPosition>(walker);
    node->tick(0.0f);
    EXPECT_EQ(node->get_target(), glm::vec3(x, 0, z));
}

TEST_F(GeneralLeavesTest, MouseClickSucceedsWhileHeldAndTheWalkerGoesThere)
{
    renderer = std::make_unique<RecordingRenderer>();
    renderer->render(nullptr);
    FakeMouse mouse;
    mouse.x = renderer->client_width() / 2;
    mouse.y = renderer->client_height() / 2;
    input.set_pointer_source(&mouse);
    BehaviorAgent* walker = make("Walker", TreeType::Idle);

    auto check = leaf_for<L_CheckMouseClick>(walker);
    input.poll_and_dispatch_mouse();
    check->tick(0.1f);
    EXPECT_EQ(check->get_result(), FAILURE) << "button up";

    mouse.buttons[MOUSE_LEFT] = true;
    glm::vec3 clicked{0.0f};
    // Both values are worked out before the loop starts, so the second is the starting x plus 40
    // even though the body changes mouse.x.
    for (int x : {mouse.x, mouse.x + 40}) {
        mouse.x = x;
        input.poll_and_dispatch_mouse();
        // An exited node ignores ticks, so it has to be made READY before it can look at the new
        // click.
        check->set_status(READY);
        check->tick(0.1f);
        EXPECT_EQ(check->get_result(), SUCCESS);
        const glm::vec3 now = walker->get_blackboard().get_value<glm::vec3>(board_keys::click_position);
        EXPECT_NE(now, clicked) << "overwritten in every update";
        EXPECT_NEAR(now.y, 0.0f, 1e-3f);
        clicked = now;
    }
    auto move = leaf_for<L_MoveToMouseClick>(walker);
    for (int i = 0; i < 100 && move->get_status() != EXITED; ++i) {
        move->tick(0.5f);
    }
    EXPECT_EQ(move->get_result(), SUCCESS);
    // The walker counts as arrived within 0.1 of the click; the extra 1e-4 allows for rounding.
    EXPECT_LT(glm::distance(walker->get_position(), clicked), 0.1f + 1e-4f);
}

} // namespace
