/*
 * Drives sliders through a fake mouse and checks the values they report, where the knob lands, and
 * who receives each press. A slider reads its value, and reports changes, through callbacks into a
 * Setting owned by the fixture or the test. A left press on the knob captures the mouse, each
 * interface update then reports a value until the release, and a right press steps by quarters.
 * The bar is 128 pixels wide, from x 36 to 164 in the tests that place it below the top button.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/ui_system.h"
#include "ui_fixture.h"

namespace {

// An owner of one setting, as a scene would hold it.
template <class T>
struct Setting {
    T value{};
    // Filled by the setter alone: a test that assigns value directly leaves no entry, which
    // separates the slider's reports from the owner's changes.
    std::vector<T> reported;

    std::function<T()> source()
    {
        return [this] { return value; };
    }
    std::function<void(T)> setter()
    {
        return [this](T v) {
            value = v;
            reported.push_back(v);
        };
    }
    UITextSource text()
    {
        return [this] { return std::to_string(value); };
    }
};

class UISliderTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Counts the left presses that the interface lets through to the bindings.
        input.bind_mouse_button(MOUSE_LEFT, Trigger::ON_PRESS, [this] { ++binding_presses; });
        top = &ui->create_button(UIPlacement::TOP_LEFT, 100, 50, [] {}, "Top");
    }

    UISlider<float>& float_slider(float minimum, float maximum, float value)
    {
        // Set before the slider is created, as the knob's first position comes from the current
        // value.
        real.value = value;
        return ui->create_slider_below(*top, minimum, maximum, real.source(), real.setter(), real.text(), "Weight:");
    }
    UISlider<unsigned>& count_slider(unsigned value)
    {
        count.value = value;
        return ui->create_slider_below(*top, 1u, 20u, count.source(), count.setter(), count.text(), "Ticks:");
    }

    UIButton* top = nullptr;
    Setting<float> real;
    Setting<unsigned> count;
    int binding_presses = 0;
};

TEST_F(UISliderTest, LaysOutTextLineBarAndKnobBelowItsReference)
{
    const UISlider<unsigned>& slider = count_slider(10);
    EXPECT_EQ(slider.get_position(), (UIPoint{100, 108})); // 16 + 32 + 10 below the button
    EXPECT_EQ(slider.get_rect(), (PixelRect{36, 76, 164, 140}));
    EXPECT_EQ(slider.get_text_line_rect(), (PixelRect{36, 76, 164, 108}));
    EXPECT_EQ(slider.get_bar_rect(), (PixelRect{36, 108, 164, 140}));
    // 36 + trunc(9 / 19 * 128)
    EXPECT_EQ(slider.get_knob_position(), (UIPoint{96, 124}));
    EXPECT_EQ(slider.get_knob_rect(), (PixelRect{80, 108, 112, 140}));
    EXPECT_EQ(slider.get_value_text().text, "10");
    EXPECT_EQ(slider.get_label().text, "Ticks:");
}

TEST_F(UISliderTest, DraggingTheKnobReportsClampedValues)
{
    // The knob keeps the 4 pixels between the cursor and its centre at the press, so cursor 104
    // puts it at 100. That is (100 - 36) / 128 = 0.5 of the bar, and 1 + trunc(0.5 * 19) = 10.
    struct Case {
        int cursor_x;
        unsigned value;
        int knob_x;
    };
    const Case cases[] = {
        {104, 10, 100},  // the middle: 1 + trunc(0.5 * 19)
        {400, 20, 164},  // past the right end: exactly the maximum
        {-50, 1, 36},    // past the left end
        {72, 5, 68},     // a quarter: 1 + trunc(0.25 * 19)
    };
    UISlider<unsigned>& slider = count_slider(1);
    move_to(40, 124); // 4 pixels right of the knob's centre
    ASSERT_EQ(ui->get_hovered(), &slider);
    press(MOUSE_LEFT);
    ASSERT_EQ(ui->get_captured(), &slider);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursor_x);
        move_to(c.cursor_x, 300); // the knob follows x only
        EXPECT_EQ(count.reported.back(), c.value);
        EXPECT_EQ(slider.get_knob_position(), (UIPoint{c.knob_x, 124}));
    }
    const size_t reports = count.reported.size();
    move_to(72, 300);
    EXPECT_EQ(count.reported.size(), reports + 1); // every update of a drag reports, moved or not

    release(MOUSE_LEFT); // off the knob, yet the slider gets it
    EXPECT_EQ(ui->get_captured(), nullptr);
    EXPECT_EQ(binding_presses, 0);
    // The capture had kept the slider hovered; once it is gone, the next update finds the cursor
    // at y 300, off the knob.
    move_to(72, 300);
    EXPECT_EQ(ui->get_hovered(), nullptr);
    EXPECT_FALSE(ui->mouse_over_ui());
}

TEST_F(UISliderTest, FloatSliderDraggedToTheMiddleReportsTheMiddleValue)
{
    UISlider<float>& slider = float_slider(0.0f, 2.0f, 0.0f);
    // Grabbed at its exact centre, the knob follows the cursor without an offset: x 100 is half of
    // the bar, and half of 0 to 2 is 1.
    move_to(slider.get_knob_position());
    press(MOUSE_LEFT);
    move_to(100, 124);
    EXPECT_FLOAT_EQ(real.reported.back(), 1.0f);
    move_to(1000, 124);
    EXPECT_FLOAT_EQ(real.reported.back(), 2.0f);
}

TEST_F(UISliderTest, RightClickStepsToTheNextQuarterAndWraps)
{
    struct Case {
        float start;
        float reported;
        int knob_x;
    };
    // The step goes to the first quarter strictly above the knob, so 0.5 gives 0.75 and not
    // itself, and the right end goes back to the minimum. A quarter is 32 pixels, hence 36 + 32 =
    // 68 for the first.
    const Case cases[] = {
        {0.0f, 0.25f, 68}, {0.3f, 0.5f, 100}, {0.5f, 0.75f, 132}, {0.8f, 1.0f, 164}, {1.0f, 0.0f, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        UISlider<float>& slider = float_slider(0.0f, 1.0f, c.start);
        // Called directly because the sliders of earlier cases still lie in the same place, and a
        // click there could reach one of them.
        slider.on_mouse_press(MOUSE_RIGHT);
        EXPECT_FLOAT_EQ(real.reported.back(), c.reported);
        EXPECT_EQ(slider.get_knob_position().x, c.knob_x);
    }
}

TEST_F(UISliderTest, UnsignedStepsTruncateAndTheRightEndWrapsToTheMinimum)
{
    UISlider<unsigned>& at_30_percent = count_slider(7); // knob at 36 + 40
    move_to(at_30_percent.get_knob_position());
    click(MOUSE_RIGHT);
    EXPECT_EQ(count.reported, (std::vector<unsigned>{10})); // 1 + trunc(19 * 0.5)
    EXPECT_EQ(ui->get_captured(), nullptr);

    std::vector<unsigned> cycle;
    for (int i = 0; i < 4; ++i) {
        at_30_percent.on_mouse_press(MOUSE_RIGHT);
        cycle.push_back(count.reported.back());
    }
    // The knob stays on the exact quarter and is not placed again from the truncated value. Value
    // 10 would put it at 60 / 128, just short of the middle, and the next step would give 10 again
    // instead of 1 + trunc(19 * 0.75) = 15.
    EXPECT_EQ(cycle, (std::vector<unsigned>{15, 20, 1, 5}));
}

TEST_F(UISliderTest, ASecondSliderCannotStartADragWhileOneIsCaptured)
{
    Setting<float> other;
    UISlider<float>& first = float_slider(0.0f, 1.0f, 0.0f);
    UISlider<float>& second =
        ui->create_slider_below(first, 0.0f, 1.0f, other.source(), other.setter(), other.text(), "Other");
    move_to(first.get_knob_position());
    press(MOUSE_LEFT);
    ASSERT_EQ(ui->get_captured(), &first);

    // The press is handed straight to the second slider, so it is the existing capture that
    // refuses it and not the hover tracking.
    second.on_mouse_press(MOUSE_LEFT);
    EXPECT_EQ(ui->get_captured(), &first);
    move_to(second.get_knob_position());
    EXPECT_EQ(ui->get_hovered(), &first); // no hover tracking while dragging
    EXPECT_TRUE(other.reported.empty());
    // The first slider goes on reporting during its drag, even with the cursor over the other
    // knob.
    EXPECT_FALSE(real.reported.empty());

    second.on_mouse_release(MOUSE_LEFT); // not the holder: the capture stays
    EXPECT_EQ(ui->get_captured(), &first);
    release(MOUSE_LEFT);
    EXPECT_EQ(ui->get_captured(), nullptr);
}

TEST_F(UISliderTest, APressOnTheBarBesideTheKnobReachesTheBindings)
{
    const UISlider<float>& slider = float_slider(0.0f, 1.0f, 0.0f);
    // The knob covers x 20 to 52 at the minimum, so x 120 is on the bar but clear of the knob, the
    // only part that takes the mouse here.
    move_to(120, slider.get_bar_rect().top + 16);
    EXPECT_EQ(ui->get_hovered(), nullptr);
    click();
    EXPECT_EQ(binding_presses, 1);
    EXPECT_EQ(ui->get_captured(), nullptr);
    EXPECT_TRUE(real.reported.empty());
}

TEST_F(UISliderTest, AResizeMovesTheSliderAndPlacesTheKnobFromTheCurrentValue)
{
    UIButton& right = ui->create_button(UIPlacement::TOP_RIGHT, -100, 50, [] {}, "Right");
    real.value = 0.0f;
    UISlider<float>& slider =
        ui->create_slider_below(right, 0.0f, 1.0f, real.source(), real.setter(), real.text(), "Decay");
    ASSERT_EQ(slider.get_position(), (UIPoint{1180, 108}));
    real.value = 0.5f; // changed by its owner: the knob waits for the next resize
    EXPECT_EQ(slider.get_knob_position(), (UIPoint{1116, 124}));

    recorder->set_client_size(1600, 900);
    ui->on_window_resize({1600, 900});
    EXPECT_EQ(slider.get_position(), (UIPoint{1500, 108}));
    EXPECT_EQ(slider.get_rect(), (PixelRect{1436, 76, 1564, 140}));
    EXPECT_EQ(slider.get_bar_rect(), (PixelRect{1436, 108, 1564, 140}));
    EXPECT_EQ(slider.get_text_line_rect(), (PixelRect{1436, 76, 1564, 108}));
    // The new bar starts at 1436, and the value 0.5 adds 64.
    EXPECT_EQ(slider.get_knob_position(), (UIPoint{1500, 124}));
    EXPECT_EQ(slider.get_knob_rect(), (PixelRect{1484, 108, 1516, 140}));
}

TEST_F(UISliderTest, DrawsBarKnobAndTextWithTheirOwnHighlights)
{
    UISlider<unsigned>& slider = count_slider(10);
    draw_frame();
    ASSERT_EQ(recorder->current().sliders.size(), 1u);
    const auto& idle = recorder->current().sliders[0];
    // The track drawn reaches half a knob past each end of the bar.
    EXPECT_EQ(idle.bar, (PixelRect{20, 108, 180, 140}));
    EXPECT_EQ(slider.get_bar_rect(), (PixelRect{36, 108, 164, 140}));
    EXPECT_EQ(idle.knob, slider.get_knob_rect());
    expect_color(idle.bar_color, {0.2f, 0.2f, 0.2f, 0.4f});
    expect_color(idle.knob_color, {0.4f, 0.4f, 0.4f, 0.4f});

    count.value = 12; // the text follows the source at every drawing
    draw_frame();
    const auto& texts = recorder->current().texts;
    ASSERT_EQ(texts.size(), 3u); // the button's label, then the slider's value and label
    // Value and label share the whole text line as their rectangle; their formats tell them apart.
    const TextRect line{36.0f, 76.0f, 164.0f, 108.0f};
    EXPECT_EQ(texts[1].text, "12");
    EXPECT_EQ(texts[1].format, 5);
    EXPECT_EQ(texts[1].rect, line);
    EXPECT_EQ(texts[2].text, "Ticks:");
    EXPECT_EQ(texts[2].format, 3);
    EXPECT_EQ(texts[2].rect, line);
    EXPECT_EQ(texts[2].brush, BRUSH_BLACK);

    move_to(slider.get_knob_position());
    EXPECT_TRUE(ui->mouse_over_ui());
    // The highlight builds up over drawn frames, and fifteen are enough to reach the full colours
    // expected below.
    for (int frame = 0; frame < 15; ++frame) {
        draw_frame();
    }
    const auto& lit = recorder->current().sliders[0];
    expect_color(lit.bar_color, {0.2f, 0.2f, 0.2f, 0.6f});
    expect_color(lit.knob_color, {0.8f, 0.8f, 0.8f, 1.0f});
}

} // namespace
