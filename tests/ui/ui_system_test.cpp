/*
 * Drives the interface with simulated mouse moves, clicks and drawn frames, then compares what it
 * did with what was expected. Two kinds of evidence are used: a log of strings, filled by button
 * callbacks and input bindings, and a recorder that holds the sprites and texts of a frame. The
 * fixture binds the left mouse button to log entries, so "binding.press" in the log means the
 * interface let a click through, and its absence means a button claimed it. Hover follows mouse
 * moves, so a test moves the mouse before it clicks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/project.h"
#include "ui/ui_system.h"
#include "ui_fixture.h"

namespace {

// A button that writes its hover events into a shared log.
class ProbeButton : public UIButton {
public:
    // The click action copies the name parameter into its capture, because the base class is built
    // before this class's own name member exists. The log is captured by reference and must
    // outlive the button.
    ProbeButton(UIPlacement anchor, UIPoint offset, std::string name, std::vector<std::string>& log)
        : UIButton(anchor, offset, [&log, name] { log.push_back(name + ".click"); }, name), name(name), log(log)
    {
    }
    void on_mouse_enter(UIPoint point) override
    {
        // Logged before the base class reacts, so the log keeps the order in which the system sent
        // the events.
        log.push_back(name + ".enter");
        UIButton::on_mouse_enter(point);
    }
    void on_mouse_hover(UIPoint point) override
    {
        log.push_back(name + ".hover");
        UIButton::on_mouse_hover(point);
    }
    void on_mouse_exit(UIPoint point) override
    {
        log.push_back(name + ".exit");
        UIButton::on_mouse_exit(point);
    }

private:
    std::string name;
    std::vector<std::string>& log;
};

class UISystemTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // These bindings stand in for the program's own use of the left button, and one unclaimed
        // click adds both entries, press then release.
        input.bind_mouse_button(MOUSE_LEFT, Trigger::ON_PRESS, [this] { log.push_back("binding.press"); });
        input.bind_mouse_button(MOUSE_LEFT, Trigger::ON_RELEASE, [this] { log.push_back("binding.release"); });
    }

    // The interface takes ownership of the button; the returned reference holds only until the
    // interface drops its elements.
    ProbeButton& probe(UIPoint offset, const std::string& name)
    {
        return ui->add_element(std::make_unique<ProbeButton>(UIPlacement::TOP_LEFT, offset, name, log));
    }

    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

// The centres are 20 pixels apart, so the point (230, 100) lies on both buttons and creation order
// has to decide.
TEST_F(UISystemTest, OfOverlappingButtonsTheFirstCreatedIsHoveredAndPressed)
{
    const ProbeButton& first = probe({200, 100}, "first");
    probe({220, 100}, "second");
    move_to(230, 100);
    EXPECT_EQ(ui->get_hovered(), &first);
    click();
    // Comparing the whole log proves three things at once: the second button got no event, the
    // action ran once, and no binding saw the click.
    EXPECT_EQ(log, (Log{"first.enter", "first.click"}));
}

TEST_F(UISystemTest, EveryMouseButtonOnAHoveredButtonRunsItsAction)
{
    int clicks = 0;
    UIButton& button = ui->create_button(UIPlacement::CENTER, 0, 0, [&clicks] { ++clicks; }, "Go");
    move_to(centre_of(button.get_rect()));
    // Expecting b + 1 after each click means that a press and its release together run the action
    // exactly once, whichever button is used.
    for (int b = 0; b < MOUSE_BUTTON_COUNT; ++b) {
        click(b);
        EXPECT_EQ(clicks, b + 1) << "mouse button " << b;
    }
    EXPECT_TRUE(log.empty()); // the left-button bindings saw nothing

    // The interface never claims the keyboard.
    input.bind_key(KEY_A, Trigger::ON_PRESS, [this] { log.push_back("key.press"); });
    // The mouse still rests on the button here, so the key reaching its binding shows that
    // hovering holds back mouse presses but not keys.
    input.on_key_message(KEY_A, true);
    input.dispatch_keys();
    EXPECT_EQ(log, (Log{"key.press"}));
    input.on_key_message(KEY_A, false);
    input.dispatch_keys();
}

TEST_F(UISystemTest, AClickOnATextFieldReachesTheBindings)
{
    UIValueTextField& field = ui->create_value_text_field("Cost:", [] { return std::string("3"); });
    move_to(centre_of(field.get_rect()));
    // The mouse is at the centre of the field, yet nothing is hovered: a text field does not take
    // part in hovering, so it cannot claim a click.
    EXPECT_EQ(ui->get_hovered(), nullptr);
    EXPECT_FALSE(ui->mouse_over_ui());
    click();
    EXPECT_EQ(log, (Log{"binding.press", "binding.release"}));
}

TEST_F(UISystemTest, MovingBetweenButtonsExitsBeforeEnteringAndStaysOverTheInterface)
{
    probe({100, 100}, "a");
    probe({100, 140}, "b");
    move_to(100, 100);
    // Two pixels further is still on "a", so this move gives a hover event; the first move onto a
    // button gives only an enter event.
    move_to(100, 102);
    move_to(100, 140);
    EXPECT_EQ(log, (Log{"a.enter", "a.hover", "a.exit", "b.enter"}));
    EXPECT_TRUE(ui->mouse_over_ui());

    move_to(600, 600);
    EXPECT_EQ(log.back(), "b.exit");
    EXPECT_EQ(ui->get_hovered(), nullptr);
    EXPECT_FALSE(ui->mouse_over_ui());
    click();
    EXPECT_EQ(log.back(), "binding.release");
}

TEST_F(UISystemTest, AConditionalButtonWhoseConditionFailsIsExitedAndStopsClaimingPresses)
{
    // The button's condition reads this variable by reference, so changing it below changes the
    // button's answer without touching the interface.
    bool shown = true;
    int clicks = 0;
    const UIButton& top = ui->create_button(UIPlacement::TOP_LEFT, 100, 50, [] {}, "Top");
    UIConditionalButton& button =
        ui->create_conditional_button_below(top, [&clicks] { ++clicks; }, "Stop", [&shown] { return shown; });
    move_to(centre_of(button.get_rect()));
    ASSERT_EQ(ui->get_hovered(), &button);
    click();
    EXPECT_EQ(clicks, 1);

    shown = false;
    // The move is sent again so that hovering is worked out anew with the condition now false.
    move_to(centre_of(button.get_rect()));
    EXPECT_EQ(ui->get_hovered(), nullptr);
    EXPECT_FALSE(ui->mouse_over_ui());
    click();
    EXPECT_EQ(clicks, 1);
    // The first click left nothing in the log because the button claimed it; both entries come
    // from the second.
    EXPECT_EQ(log, (Log{"binding.press", "binding.release"}));

    draw_frame();
    EXPECT_EQ(recorder->current().sprites.size(), 1u); // only the top button
    ASSERT_EQ(recorder->current().texts.size(), 1u);
    EXPECT_EQ(recorder->current().texts[0].text, "Top");
}

TEST_F(UISystemTest, HighlightRisesInFifteenFramesAndFadesInSixty)
{
    UIButton& button = ui->create_button(UIPlacement::CENTER, 0, 0, [] {}, "Go");
    const glm::vec4 a(0.4f, 0.4f, 0.4f, 0.4f);
    const glm::vec4 b(0.8f, 0.8f, 0.8f, 1.0f);
    // Each call draws once and so moves the highlight on by one frame; the calls are the test's
    // clock, and an extra one would shift every later count. The recorder is cleared first so that
    // sprite 0 belongs to this drawing.
    const auto tint = [&] {
        recorder->clear_current();
        ui->draw_sprites();
        return recorder->current().sprites.at(0).tint;
    };
    expect_color(tint(), a);

    move_to(centre_of(button.get_rect()));
    // A step of 4/60 per frame reaches the full colour in 15 frames. After the first, alpha is 0.4
    // + 0.6 * 4/60 = 0.44; after 14 it would be 0.96, still under the 0.999 limit checked below.
    expect_color(tint(), a + (b - a) * (4.0f / 60.0f));
    for (int frame = 2; frame < 15; ++frame) {
        EXPECT_LT(tint().w, 0.999f) << frame;
    }
    expect_color(tint(), b);
    // Drawn once more to show that the highlight stops at its end colour instead of running past
    // it.
    expect_color(tint(), b);

    move_to(0, 0);
    // The way back takes 60 frames. With even steps, alpha after frame 59 is 0.4 + 0.6/60 = 0.41,
    // just above the limit, and frame 60 lands on the resting colour.
    for (int frame = 1; frame < 60; ++frame) {
        EXPECT_GT(tint().w, 0.401f) << frame;
    }
    expect_color(tint(), a);
    expect_color(tint(), a);
    EXPECT_EQ(recorder->current().sprites.at(0).texture, UiTexture::BUTTON);
    EXPECT_EQ(recorder->current().sprites.at(0).rect, button.get_rect());
}

TEST_F(UISystemTest, ToggleButtonsShowTheirStateInColourAndBrush)
{
    struct Case {
        bool state;
        glm::vec4 color_a;
        int brush;
    };
    // A dark button needs a white label and a light one a black label. The case for true comes
    // first because the state starts as false, so both drawings have a change to pick up.
    const Case cases[] = {
        {true, {0.2f, 0.2f, 0.2f, 0.4f}, BRUSH_WHITE},
        {false, {0.8f, 0.8f, 0.8f, 0.4f}, BRUSH_BLACK},
    };
    bool state = false;
    const UIButton& top = ui->create_button(UIPlacement::TOP_LEFT, 100, 50, [] {}, "Top");
    UIToggleButton& toggle = ui->create_toggle_button_below(top, [&state] { state = !state; }, "Layer",
                                                           [&state] { return state; });
    expect_color(toggle.get_highlight().color_a, cases[1].color_a); // set at construction

    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        state = c.state;
        draw_frame();
        // Index 1 is the toggle, since "Top" was created first and takes index 0 among both
        // sprites and texts.
        expect_color(recorder->current().sprites.at(1).tint, c.color_a);
        const auto& label = recorder->current().texts.at(1);
        EXPECT_EQ(label.text, "Layer");
        EXPECT_EQ(label.brush, c.brush);
        EXPECT_EQ(label.format, 4);
    }
}

TEST_F(UISystemTest, SourcesAreReadAtConstructionAndAtEveryDrawing)
{
    std::string label = "Start";
    std::string value = "7";
    std::string status = "Idle";
    UIDynamicButton& button = ui->create_dynamic_button([] {}, [&label] { return label; });
    UIValueTextField& field = ui->create_value_text_field("Cost:", [&value] { return value; });
    UIDynamicTextField& fps = ui->create_dynamic_text_field([&status] { return status; });
    EXPECT_EQ(button.get_label().text, "Start");
    EXPECT_EQ(field.get_value_text().text, "7");
    EXPECT_EQ(fps.get_text().text, "Idle");

    label = "Stop";
    value = "8";
    status = "Busy";
    draw_frame();
    const auto& texts = recorder->current().texts;
    // Three elements give four texts: the value field writes its value and then its caption, both
    // into the same rectangle but with different formats.
    ASSERT_EQ(texts.size(), 4u);
    const TextRect field_rect{26.0f, 24.0f, 154.0f, 40.0f};
    EXPECT_EQ(texts[0].text, "Stop");
    EXPECT_EQ(texts[0].format, 4);
    EXPECT_EQ(texts[1].text, "8");
    EXPECT_EQ(texts[1].format, 5);
    EXPECT_EQ(texts[1].rect, field_rect);
    EXPECT_EQ(texts[2].text, "Cost:");
    EXPECT_EQ(texts[2].format, 3);
    EXPECT_EQ(texts[2].rect, field_rect);
    EXPECT_EQ(texts[3].text, "Busy");
    EXPECT_EQ(texts[3].format, 0);
    for (const auto& text : texts) {
        EXPECT_EQ(text.brush, BRUSH_BLACK);
    }
}

TEST_F(UISystemTest, TheFrameDrawsEveryElementInCreationOrder)
{
    const UIButton& first = ui->create_button(UIPlacement::TOP_LEFT, 100, 50, [] {}, "One");
    ui->create_button_below(first, [] {}, "Two");
    ui->create_banner_text_field("Title");
    renderer->render(&project);
    const auto& frame = recorder->last_frame();
    // The banner adds a text but no sprite, hence two sprites and three texts.
    ASSERT_EQ(frame.sprites.size(), 2u);
    // The second button keeps the first one's horizontal centre: (36 + 164) / 2 = 100.
    EXPECT_EQ(frame.sprites[1].rect, (PixelRect{36, 76, 164, 108}));
    ASSERT_EQ(frame.texts.size(), 3u);
    EXPECT_EQ(frame.texts[0].text, "One");
    EXPECT_EQ(frame.texts[1].text, "Two");
    EXPECT_EQ(frame.texts[2].text, "Title");
    EXPECT_EQ(frame.texts[2].rect, (TextRect{0.0f, 24.0f, 1280.0f, 40.0f}));
}

TEST_F(UISystemTest, ShutdownLogsForgetsItsElementsAndHandsBackTheRouting)
{
    UIButton& button = ui->create_button(UIPlacement::CENTER, 0, 0, [] {}, "Go");
    // A button is hovered before the shutdown so that there is a hover to forget; the reference to
    // it must not be used afterwards.
    move_to(centre_of(button.get_rect()));
    ASSERT_TRUE(ui->mouse_over_ui());
    ASSERT_EQ(input.get_router(), ui.get());

    testing::internal::CaptureStdout();
    ui->shutdown();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "    Shutting Down UI System...\n");
    EXPECT_TRUE(ui->get_elements().empty());
    EXPECT_EQ(ui->get_hovered(), nullptr);
    EXPECT_FALSE(ui->mouse_over_ui());
    EXPECT_EQ(input.get_router(), nullptr);
    // The mouse has not moved off the old button's place, so the click reaching the bindings shows
    // that no claim is left over.
    click();
    EXPECT_EQ(log, (Log{"binding.press", "binding.release"}));
}

TEST_F(UISystemTest, AReplacementKeepsTheRoutingWhenTheOldSystemGoes)
{
    UISystem* old = ui.get();
    ui = std::make_unique<UISystem>(); // the new one is built before the old one is destroyed
    // Both systems existed at the same moment, so their addresses must differ.
    EXPECT_NE(ui.get(), old);
    // The new system took over the routing when it was built. The old one's destructor runs after
    // that and must leave the routing alone unless it still holds it.
    EXPECT_EQ(input.get_router(), ui.get());
    ui.reset();
    EXPECT_EQ(input.get_router(), nullptr);
    ui = std::make_unique<UISystem>(); // for TearDown
}

} // namespace
