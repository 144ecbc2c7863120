#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/input.h"
#include "support/fake_mouse.h"

namespace {

class FakeRouter : public InputRouter, public InputTarget {
public:
    bool mouse_over_ui() const override { return mouse_over; }
    bool keyboard_over_ui() const override { return keyboard_over; }
    InputTarget* captured_target() const override { return nullptr; }
    InputTarget* hovered_target() const override { return const_cast<FakeRouter*>(this); }
    void follow_cursor() override
    {
        if (follow) {
            follow();
        }
    }
    void on_mouse_press(int button) override { received += "P" + std::to_string(button); }
    void on_key_press(int key) override { received += "K" + std::to_string(key); }
    bool mouse_over = false;
    bool keyboard_over = false;
    std::function<void()> follow;
    std::string received;
};

class InputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        in.set_pointer_source(&pointer);
        in.bind_key(KEY_A, Trigger::ON_PRESS, [this] { calls += "a+"; });
        in.bind_key(KEY_A, Trigger::ON_RELEASE, [this] { calls += "a-"; });
        in.bind_mouse_button(MOUSE_LEFT, Trigger::ON_PRESS, [this] { calls += "L+"; });
        in.bind_mouse_button(MOUSE_LEFT, Trigger::ON_RELEASE, [this] { calls += "L-"; });
    }

    InputSystem in;
    FakeMouse pointer;
    std::string calls;
};

TEST_F(InputTest, AutoRepeatGivesOnePressAndOneRelease)
{
    in.on_key_message(KEY_A, true);
    in.on_key_message(KEY_A, true);
    in.on_key_message(KEY_A, true);
    in.dispatch_keys();
    in.on_key_message(KEY_A, true);
    in.on_key_message(KEY_A, false);
    in.on_key_message(KEY_A, false);
    in.dispatch_keys();
    EXPECT_EQ(calls, "a+a-");
}

TEST_F(InputTest, PressAndReleaseBetweenUpdatesArriveTogetherInOrder)
{
    in.on_key_message(KEY_A, true);
    in.on_key_message(KEY_A, false);
    EXPECT_EQ(calls, "");
    in.dispatch_keys();
    EXPECT_EQ(calls, "a+a-");
}

TEST_F(InputTest, UnknownKeysNeverReachABinding)
{
    in.on_key_message(KEY_UNKNOWN, true);
    in.on_key_message(-1, true);
    in.dispatch_keys();
    EXPECT_EQ(calls, "");
}

TEST_F(InputTest, LosingFocusReleasesHeldKeyAndButtonExactlyOnce)
{
    in.on_key_message(KEY_A, true);
    in.dispatch_keys();
    pointer.buttons[MOUSE_LEFT] = true;
    in.poll_and_dispatch_mouse();
    EXPECT_EQ(calls, "a+L+");

    in.set_focus(false);
    in.release_all();
    EXPECT_EQ(calls, "a+L+a-L-");

    // The next poll sees the button up (no focus) and queues nothing new.
    in.poll_and_dispatch_mouse();
    in.on_key_message(KEY_A, false);
    in.dispatch_keys();
    EXPECT_EQ(calls, "a+L+a-L-");
}

TEST_F(InputTest, ResetDropsBindingsAndStatesWithoutRouting)
{
    in.on_key_message(KEY_A, true);
    in.dispatch_keys();
    in.on_key_message(KEY_A, false); // still queued at the reset
    in.reset();
    in.dispatch_keys();
    EXPECT_EQ(calls, "a+");
    EXPECT_FALSE(in.is_key_down(KEY_A));

    in.on_key_message(KEY_A, true);
    in.dispatch_keys();
    EXPECT_EQ(calls, "a+");
}

TEST_F(InputTest, MousePollStoresCursorAndQueuesOnlyChanges)
{
    pointer.x = 12;
    pointer.y = 34;
    pointer.buttons[MOUSE_LEFT] = true;
    in.poll_and_dispatch_mouse();
    in.poll_and_dispatch_mouse();
    pointer.buttons[MOUSE_LEFT] = false;
    in.poll_and_dispatch_mouse();
    EXPECT_EQ(calls, "L+L-");
    EXPECT_EQ(in.get_cursor_position().x, 12);
    EXPECT_EQ(in.get_cursor_position().y, 34);
}

TEST_F(InputTest, EventsOverTheInterfaceGoToTheElementNotTheBindings)
{
    FakeRouter router;
    in.set_router(&router);
    router.mouse_over = true;
    pointer.buttons[MOUSE_LEFT] = true;
    in.poll_and_dispatch_mouse();
    in.on_key_message(KEY_A, true);
    in.dispatch_keys();
    EXPECT_EQ(router.received, "P0");
    EXPECT_EQ(calls, "a+");

    router.keyboard_over = true;
    in.on_key_message(KEY_A, false);
    in.on_key_message(KEY_A, true);
    in.dispatch_keys();
    EXPECT_EQ(router.received, "P0K42");
    EXPECT_EQ(calls, "a+");
}

// The interface tracked the hover where the last poll found the cursor, over
// a button; a left and a right press made on the map since, before the next
// poll, each go where they were made: the hover is tracked again there first.
TEST_F(InputTest, PressesGoWhereTheyWereMadeNotWhereTheLastPollFoundTheCursor)
{
    FakeRouter router;
    in.set_router(&router);
    in.bind_mouse_button(MOUSE_RIGHT, Trigger::ON_PRESS, [this] { calls += "R+"; });
    router.mouse_over = true; // hovering a button at (10, 10)
    pointer.x = 10;
    pointer.y = 10;
    in.poll_and_dispatch_mouse();

    std::string followed;
    router.follow = [&] {
        const CursorPosition at = in.get_cursor_position();
        followed += "(" + std::to_string(at.x) + ", " + std::to_string(at.y) + ")";
        router.mouse_over = at.x < 100; // the button lies left of x = 100
    };
    pointer.buttons[MOUSE_LEFT] = pointer.buttons[MOUSE_RIGHT] = true;
    pointer.pressed_at[MOUSE_LEFT] = std::make_pair(400, 300);
    pointer.pressed_at[MOUSE_RIGHT] = std::make_pair(420, 310);
    pointer.x = 50; // back over the button by the time of the poll
    in.poll_and_dispatch_mouse();
    EXPECT_EQ(followed, "(400, 300)(420, 310)");
    EXPECT_EQ(router.received, "");
    EXPECT_EQ(calls, "L+R+");
    EXPECT_EQ(in.get_cursor_position().x, 50); // the live cursor again

    // A press the platform reports without a position goes by the last hover, as before.
    pointer.buttons[MOUSE_LEFT] = pointer.buttons[MOUSE_RIGHT] = false;
    in.poll_and_dispatch_mouse();
    router.mouse_over = true;
    pointer.buttons[MOUSE_LEFT] = true;
    pointer.pressed_at[MOUSE_LEFT].reset();
    in.poll_and_dispatch_mouse();
    EXPECT_EQ(router.received, "P0");
}

// Paused, no update polls: the interceptor (the inspector) sees a press at
// once, where it was made, though the cursor moved on before the poll; what it
// leaves waits for the next update and goes where it was made, offered once.
TEST_F(InputTest, WhilePausedTheInterceptorTakesPressesAtOnceWhereTheyWereMade)
{
    FakeRouter router;
    in.set_router(&router);
    router.follow = [&] { router.mouse_over = in.get_cursor_position().x < 100; }; // a button left of x = 100
    std::string offered;
    in.set_interceptor([&](bool keyboard, int index, bool press, bool over_interface) {
        const CursorPosition at = in.get_cursor_position();
        offered += std::string(keyboard ? "K" : "M") + std::to_string(index) + (press ? "+" : "-") + "(" +
                   std::to_string(at.x) + ", " + std::to_string(at.y) + (over_interface ? ", ui)" : ")");
        return !keyboard && !over_interface; // takes clicks on the scene, as the shown inspector does
    });
    pointer.x = 10; // resting on the button when the world was paused
    pointer.y = 10;
    in.poll_and_dispatch_mouse();

    // A quick move onto the scene, a click there and back onto the button, all before the next poll.
    pointer.buttons[MOUSE_LEFT] = true;
    pointer.pressed_at[MOUSE_LEFT] = std::make_pair(400, 300);
    pointer.x = 50;
    in.offer_to_interceptor_while_paused();
    pointer.buttons[MOUSE_LEFT] = false;
    in.offer_to_interceptor_while_paused();
    EXPECT_EQ(offered, "M0+(400, 300)M0-(50, 10)");
    EXPECT_EQ(calls, "");
    EXPECT_EQ(router.received, "");
    EXPECT_EQ(in.get_cursor_position().x, 50); // the live cursor again
    EXPECT_FALSE(in.is_button_down(MOUSE_LEFT));

    // A click on the button and a key: offered, left, and kept for the next update.
    offered.clear();
    pointer.buttons[MOUSE_LEFT] = true;
    pointer.pressed_at[MOUSE_LEFT] = std::make_pair(20, 12);
    pointer.x = 300; // on the scene by the poll
    in.on_key_message(KEY_A, true);
    in.offer_to_interceptor_while_paused();
    in.offer_to_interceptor_while_paused(); // still paused: not offered twice
    EXPECT_EQ(offered, "K42+(300, 10)M0+(20, 12, ui)");
    EXPECT_EQ(router.received, "");
    EXPECT_EQ(calls, "");

    // The step: the key reaches its binding and the click the button it was made on.
    offered.clear();
    router.mouse_over = false; // the update's own hover, at the live cursor on the scene
    in.dispatch_keys();
    in.poll_and_dispatch_mouse();
    EXPECT_EQ(calls, "a+");
    EXPECT_EQ(router.received, "P0");
    EXPECT_EQ(offered, "");
    EXPECT_TRUE(in.is_button_down(MOUSE_LEFT));
}

TEST(CursorToGroundTest, StraightDownHitsAndAboveTheHorizonMisses)
{
    const glm::mat4 projection = glm::perspectiveRH_ZO(glm::pi<float>() / 4.0f, 1024.0f / 768.0f, 1.0f, 200.0f);

    // Looking straight down from 50 units above (40, 0, 60).
    const glm::mat4 down = glm::lookAtRH(glm::vec3(40, 50, 60), glm::vec3(40, 0, 60), glm::vec3(1, 0, 0));
    const GroundHit centre = cursor_to_ground({512, 384}, 1024, 768, projection * down);
    ASSERT_TRUE(centre.hit);
    EXPECT_NEAR(centre.point.x, 40.0f, 1e-3f);
    EXPECT_NEAR(centre.point.y, -0.00008f, 1e-4f);
    EXPECT_NEAR(centre.point.z, 60.0f, 1e-3f);

    // Looking level toward the horizon: the top of the window looks at the sky.
    const glm::mat4 level = glm::lookAtRH(glm::vec3(0, 5, 0), glm::vec3(0, 5, 10), glm::vec3(0, 1, 0));
    EXPECT_FALSE(cursor_to_ground({512, 0}, 1024, 768, projection * level).hit);
    EXPECT_TRUE(cursor_to_ground({512, 767}, 1024, 768, projection * level).hit);
}

} // namespace
