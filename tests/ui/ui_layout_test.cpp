/*
 * Checks where interface elements end up: a placement code picks a point of the window, an offset
 * is added, and the element's rectangle is centred there. Elements can also be placed next to
 * another one, span the window as banners, or move with a resize. Expected numbers follow from the
 * fixture's 1280 x 768 window, 128 x 32 buttons and 128 x 16 text fields. The last test covers
 * arguments that creation rejects.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ui/ui_system.h"
#include "ui_fixture.h"

namespace {

// The lambda holds its own copy of the text, so the source stays valid after the argument is gone.
auto text_of(std::string text)
{
    return [text] { return text; };
}

// Codes 0 to 8 run row by row from the top left. With column and row from 0 to 2, the anchor is
// (column * width / 2, row * height / 2) and the direction (column - 1, row - 1): code 5 is column
// 2, row 1, hence (1281, 360) and (1, 0).
TEST(UIPlacementTest, AnchorPointsAndDirectionsOfEveryCode)
{
    struct Case {
        int code;
        UIPoint anchor;
        UIPoint direction;
    };
    // An odd window size shows that halving rounds down.
    const UISize window{1281, 721};
    // Codes 9 and -1 lie outside the nine placements and give zeros for both. The centre shares
    // their zero direction and differs only in its anchor.
    const Case cases[] = {
        {0, {0, 0}, {-1, -1}},      {1, {640, 0}, {0, -1}},     {2, {1281, 0}, {1, -1}},
        {3, {0, 360}, {-1, 0}},     {4, {640, 360}, {0, 0}},    {5, {1281, 360}, {1, 0}},
        {6, {0, 721}, {-1, 1}},     {7, {640, 721}, {0, 1}},    {8, {1281, 721}, {1, 1}},
        {9, {0, 0}, {0, 0}},        {-1, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(anchor_point(static_cast<UIPlacement>(c.code), window), c.anchor);
        EXPECT_EQ(direction_signs(static_cast<UIPlacement>(c.code)), c.direction);
    }
}

using UILayoutTest = UiTest;

TEST_F(UILayoutTest, AnchoredElementsSitAtAnchorPlusOffset)
{
    UIButton& button = ui->create_button(UIPlacement::BOTTOM_RIGHT, -70, -20, [] {}, "Go");
    // 1280 - 70 and 768 - 20; the rectangle reaches 64 and 16 pixels to each side of that point.
    EXPECT_EQ(button.get_position(), (UIPoint{1210, 748}));
    EXPECT_EQ(button.get_rect(), (PixelRect{1146, 732, 1274, 764}));

    UITextField& field = ui->add_element(
        std::make_unique<UITextField>(UIPlacement::TOP_RIGHT, UIPoint{-100, 375}, UIPlacement::CENTER, "Time:"));
    EXPECT_EQ(field.get_position(), (UIPoint{1180, 375}));
    EXPECT_EQ(field.get_rect(), (PixelRect{1116, 367, 1244, 383}));
    EXPECT_EQ(field.get_system(), ui.get());
}

TEST_F(UILayoutTest, RelativeElementsKeepTenPixelsFromTheirReference)
{
    struct Case {
        const char* what;
        UIPlacement direction;
        bool text_field; // else a button
        UIPoint displacement;
    };
    // Along each axis the direction names, the displacement is half the reference, plus ten, plus
    // half the new element: 16 + 10 + 8 = 34 for a field below, 16 + 10 + 16 = 42 for a button
    // below, 64 + 10 + 64 = 138 sideways.
    const Case cases[] = {
        {"field below a button", UIPlacement::BOTTOM_CENTER, true, {0, 34}},
        {"button below a button", UIPlacement::BOTTOM_CENTER, false, {0, 42}},
        {"field above a button", UIPlacement::TOP_CENTER, true, {0, -34}},
        {"button right of a button", UIPlacement::MIDDLE_RIGHT, false, {138, 0}},
        {"field up and left", UIPlacement::TOP_LEFT, true, {-138, -34}},
        {"field down and right", UIPlacement::BOTTOM_RIGHT, true, {138, 34}},
        {"button in the same place", UIPlacement::CENTER, false, {0, 0}},
    };
    const UIButton& reference = ui->create_button(UIPlacement::MIDDLE_LEFT, 300, 20, [] {}, "Ref");
    // 768 / 2 + 20 = 404. The expected points below start from here, so the test stops if this is
    // wrong.
    ASSERT_EQ(reference.get_position(), (UIPoint{300, 404}));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const UILayout layout = UILayout::next_to(reference, c.direction);
        UIElement& element = c.text_field
            ? static_cast<UIElement&>(ui->add_element(std::make_unique<UITextField>(layout, UIPlacement::TOP_LEFT, "x")))
            : static_cast<UIElement&>(ui->add_element(std::make_unique<UIButton>(layout, [] {}, "x")));
        const UIPoint expected{300 + c.displacement.x, 404 + c.displacement.y};
        // The new element takes over the reference's anchor and folds the displacement into its
        // own offset, which keeps the two together when the window changes size.
        EXPECT_EQ(element.get_anchor(), UIPlacement::MIDDLE_LEFT);
        EXPECT_EQ(element.get_position(), expected);
        EXPECT_EQ(element.get_offset(), (UIPoint{300 + c.displacement.x, 20 + c.displacement.y}));
        const UISize size = element.get_size();
        EXPECT_EQ(element.get_rect(), (PixelRect{expected.x - size.width / 2, expected.y - size.height / 2,
                                                 expected.x + size.width / 2, expected.y + size.height / 2}));
    }
}

// Only the anchor point moves: the top right field stays 100 pixels from the right edge (1180,
// then 1500), and the button stays 28 above the bottom edge (740, then 872).
TEST_F(UILayoutTest, ResizeReanchorsEveryElementAndKeepsItsSize)
{
    UIDynamicTextField& top_right = ui->create_dynamic_text_field(text_of("60 fps"));
    UIDynamicTextField& below = ui->create_dynamic_text_field_below(top_right, text_of("below"));
    UIDynamicButton& bottom = ui->create_dynamic_button([] {}, text_of("Run"));
    UIValueTextField& top_left = ui->create_value_text_field("Cost:", text_of("3"));
    ASSERT_EQ(top_right.get_position(), (UIPoint{1180, 79}));
    ASSERT_EQ(bottom.get_position(), (UIPoint{640, 740}));

    recorder->set_client_size(1600, 900);
    ui->on_window_resize({1600, 900});

    EXPECT_EQ(top_right.get_position(), (UIPoint{1500, 79}));
    EXPECT_EQ(top_right.get_rect(), (PixelRect{1436, 71, 1564, 87}));
    // 8 + 10 + 8 = 26 below top_right, before and after the resize.
    EXPECT_EQ(below.get_position(), (UIPoint{1500, 105}));
    EXPECT_EQ(bottom.get_position(), (UIPoint{800, 872}));
    EXPECT_EQ(bottom.get_rect(), (PixelRect{736, 856, 864, 888}));
    EXPECT_EQ(top_left.get_position(), (UIPoint{90, 32}));
    EXPECT_EQ(top_left.get_rect(), (PixelRect{26, 24, 154, 40}));
}

TEST_F(UILayoutTest, BannersSpanTheWindowBeforeAndAfterAResize)
{
    UIBannerTextField& title = ui->create_banner_text_field("Project Two");
    UIDynamicBannerTextField& status = ui->create_dynamic_banner_text_field(text_of("Ready"));
    UIButton& button = ui->create_dynamic_button([] {}, text_of("Run"));
    UIDynamicBannerTextField& above = ui->create_dynamic_banner_text_field_above(button, text_of("Hint"));

    EXPECT_EQ(title.get_rect(), (PixelRect{0, 24, 1280, 40}));
    EXPECT_EQ(status.get_rect(), (PixelRect{0, 744, 1280, 760}));
    // Placed against the button's 128 x 32, spanning the window itself.
    EXPECT_EQ(above.get_rect(), (PixelRect{0, 698, 1280, 714}));
    // Something placed below a banner measures from its nominal size.
    const UITextField& under_title =
        ui->add_element(std::make_unique<UITextField>(UILayout::next_to(title, UIPlacement::BOTTOM_CENTER),
                                                      UIPlacement::CENTER, "x"));
    // The title's centre is at y 32, so this one is at 32 + 8 + 10 + 8 = 58. Its 128 pixels around
    // x 640 show that the banner's span is not passed on.
    EXPECT_EQ(under_title.get_rect(), (PixelRect{576, 50, 704, 66}));

    recorder->set_client_size(1600, 900);
    ui->on_window_resize({1600, 900});
    EXPECT_EQ(title.get_rect(), (PixelRect{0, 24, 1600, 40}));
    EXPECT_EQ(status.get_rect(), (PixelRect{0, 876, 1600, 892}));
    // The button is now at 900 - 28 = 872, so the banner's centre is 872 - 34 = 838.
    EXPECT_EQ(above.get_rect(), (PixelRect{0, 830, 1600, 846}));
    EXPECT_EQ(under_title.get_rect(), (PixelRect{736, 50, 864, 66}));
}

TEST_F(UILayoutTest, EmptyCallbacksAndEmptySliderRangesAreRefused)
{
    const UIButton& reference = ui->create_button(UIPlacement::TOP_LEFT, 100, 50, [] {}, "Ref");
    const auto value = [] { return 1.0f; };
    const auto changed = [](float) {};
    const auto count = [] { return 1u; };
    const auto count_changed = [](unsigned) {};
    const auto text = text_of("1");
    const auto yes = [] { return true; };

    // Each attempt breaks one argument and keeps the others valid, so a throw points at that one.
    // The NaN maximum needs its own case: ordered comparisons with NaN are false, so a check for
    // maximum <= minimum alone would let it through.
    const std::function<void()> attempts[] = {
        [&] { ui->create_button(UIPlacement::CENTER, 0, 0, nullptr, "x"); },
        [&] { ui->create_dynamic_button([] {}, nullptr); },
        [&] { ui->create_toggle_button_below(reference, [] {}, "x", nullptr); },
        [&] { ui->create_conditional_button_below(reference, [] {}, "x", nullptr); },
        [&] { ui->create_dynamic_banner_text_field(nullptr); },
        [&] { ui->create_dynamic_text_field(nullptr); },
        [&] { ui->create_value_text_field("x", nullptr); },
        [&] { ui->create_slider_below(reference, 0.0f, 1.0f, nullptr, changed, text, "x"); },
        [&] { ui->create_slider_below(reference, 0.0f, 1.0f, value, nullptr, text, "x"); },
        [&] { ui->create_slider_below(reference, 0.0f, 1.0f, value, changed, nullptr, "x"); },
        [&] { ui->create_slider_below(reference, 1.0f, 1.0f, value, changed, text, "x"); },
        [&] { ui->create_slider_below(reference, 2.0f, 1.0f, value, changed, text, "x"); },
        [&] { ui->create_slider_below(reference, 0.0f, std::nanf(""), value, changed, text, "x"); },
        [&] { ui->create_slider_below(reference, 5u, 5u, count, count_changed, text, "x"); },
        [&] { ui->create_slider_below(reference, 20u, 1u, count, count_changed, text, "x"); },
        [&] { ui->create_conditional_button_below(reference, nullptr, "x", yes); },
    };
    for (size_t i = 0; i < std::size(attempts); ++i) {
        SCOPED_TRACE(i);
        EXPECT_THROW(attempts[i](), std::invalid_argument);
    }
    // Only the reference remains: a refused creation leaves no element behind.
    EXPECT_EQ(ui->get_elements().size(), 1u);
    EXPECT_THROW(ui->add_element(std::unique_ptr<UIButton>()), std::invalid_argument);
}

} // namespace
