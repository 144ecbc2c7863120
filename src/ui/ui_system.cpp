/*
 * Owns the interface elements, finds the one under the cursor and passes events, resizes and draw
 * calls on to them. Each update reads the cursor, converts it to layout pixels and either feeds
 * the element that captured the mouse or tracks hovering. The pointers `hovered` and `captured`
 * refer into `elements` without owning anything, so they must be cleared before the elements go.
 * The create functions build an element at a given or built-in place and hand back a reference to
 * it.
 */
#include "ui/ui_system.h"

#include "engine/process_context.h"
#include "ui/ui_scale.h"

#include "engine/input.h"
#include "engine/log.h"



UISystem::UISystem()
{
    // The newest system takes over the routing from whichever router was set before.
    context().input.set_router(this);
}

UISystem::~UISystem()
{
    // A replacement may already have taken over the routing.
    if (context().input.get_router() == this) {
        context().input.set_router(nullptr);
    }
}

void UISystem::shutdown()
{
    log_line("    Shutting Down UI System...");
    // Both pointers would dangle once the elements are cleared. No element is sent an exit event,
    // so mouse_over is reset by hand.
    hovered = nullptr;
    captured = nullptr;
    mouse_over = false;
    elements.clear();
    // The destructor makes the same test, so destroying the system after a shutdown leaves the
    // router alone.
    if (context().input.get_router() == this) {
        context().input.set_router(nullptr);
    }
}

void UISystem::update()
{
    const CursorPosition cursor_position = context().input.get_cursor_position();
    const UIPoint cursor = to_layout(UIPoint{cursor_position.x, cursor_position.y});

    // The captured element gets every update wherever the cursor is. `hovered` stays as it was, so
    // a slider keeps glowing while the cursor is off its knob.
    if (captured) {
        captured->on_drag(cursor);
        return;
    }
    track_hover(cursor);
}

// Does only the hover half of update(): a captured element gets no on_drag() here, so a slider
// reports no value.
void UISystem::follow_cursor()
{
    if (captured) {
        return; // the drag goes on; hover tracking waits for the release
    }
    const CursorPosition cursor_position = context().input.get_cursor_position();
    track_hover(to_layout(UIPoint{cursor_position.x, cursor_position.y}));
}

void UISystem::track_hover(UIPoint cursor)
{
    UIElement* found = nullptr;
    for (const auto& element : elements) {
        // The first match in `elements` wins where rectangles overlap. The position is tested
        // first, so a conditional button's condition is asked only when the cursor is on it.
        if (element->contains(cursor) && element->accepts(cursor)) {
            found = element.get();
            break;
        }
    }

    if (!found) {
        if (hovered) {
            // Cleared before the handler runs, so code called from it already finds nothing
            // hovered.
            UIElement* left = hovered;
            hovered = nullptr;
            left->on_mouse_exit(cursor);
        }
        return;
    }
    // Still the same element: it gets a hover event, and enter is not repeated.
    if (found == hovered) {
        hovered->on_mouse_hover(cursor);
        return;
    }
    // Exit must come before enter. Buttons and sliders report false on leaving and true on
    // entering, so the other order would end with false while the cursor is on the new element.
    if (hovered) {
        hovered->on_mouse_exit(cursor);
    }
    hovered = found;
    hovered->on_mouse_enter(cursor);
}

void UISystem::on_window_resize(UISize window)
{
    // Converted once here; elements expect layout pixels and would land in the wrong place with
    // the raw window size.
    const UISize size = to_layout(window);
    for (const auto& element : elements) {
        element->on_window_resize(size);
    }
}

// Drawing also steps the highlights, so a second pass in one frame would make the glow run twice
// as fast.
void UISystem::draw_sprites()
{
    for (const auto& element : elements) {
        element->draw_sprite();
    }
}

void UISystem::draw_text()
{
    for (const auto& element : elements) {
        element->draw_ui_text();
    }
}

void UISystem::draw_debug()
{
    for (const auto& element : elements) {
        element->draw_ui_debug();
    }
}

// x and y are an offset from the anchor to the button's centre, not window coordinates. The
// reference returned is valid only until shutdown() clears the elements.
UIButton& UISystem::create_button(UIPlacement anchor, int32_t x, int32_t y, UICallback on_click, std::string label)
{
    return add_element(std::make_unique<UIButton>(anchor, UIPoint{x, y}, std::move(on_click), std::move(label)));
}

UIButton& UISystem::create_button_below(const UIElement& reference, UICallback on_click, std::string label)
{
    return add_element(std::make_unique<UIButton>(reference, std::move(on_click), std::move(label)));
}

// The place is built in, so a second call would put its button on the same spot;
// create_dynamic_button_below() is for further ones.
UIDynamicButton& UISystem::create_dynamic_button(UICallback on_click, UITextSource label_source)
{
    return add_element(std::make_unique<UIDynamicButton>(UILayout::anchored(UIPlacement::BOTTOM_CENTER, {0, -28}),
                                                         std::move(on_click), std::move(label_source)));
}

UIDynamicButton& UISystem::create_dynamic_button_below(const UIElement& reference, UICallback on_click,
                                                       UITextSource label_source)
{
    return add_element(std::make_unique<UIDynamicButton>(UILayout::next_to(reference, UIPlacement::BOTTOM_CENTER),
                                                         std::move(on_click), std::move(label_source)));
}

// state_source is called before this returns, as the button picks its first colours while being
// built.
UIToggleButton& UISystem::create_toggle_button_below(const UIElement& reference, UICallback on_click,
                                                     std::string label, UIFlagSource state_source)
{
    return add_element(std::make_unique<UIToggleButton>(UILayout::next_to(reference, UIPlacement::BOTTOM_CENTER),
                                                        std::move(on_click), std::move(label),
                                                        std::move(state_source)));
}

// The button keeps its place while hidden: an element created below it stays where it is and a gap
// shows.
UIConditionalButton& UISystem::create_conditional_button_below(const UIElement& reference, UICallback on_click,
                                                               std::string label, UIFlagSource condition)
{
    return add_element(std::make_unique<UIConditionalButton>(
        UILayout::next_to(reference, UIPlacement::BOTTOM_CENTER), std::move(on_click), std::move(label),
        std::move(condition)));
}

// The anchor and offset place the centre of the bar, and the text needs room above it: with the 8
// pixel bar centred at y, the text starts at y - 22.
UIProgressBar& UISystem::create_progress_bar(UIPlacement anchor, int32_t x, int32_t y, UITextSource text_source,
                                             std::function<int()> percent_source)
{
    return add_element(std::make_unique<UIProgressBar>(UILayout::anchored(anchor, {x, y}), std::move(text_source),
                                                       std::move(percent_source)));
}

UIBannerTextField& UISystem::create_banner_text_field(std::string text)
{
    return add_element(std::make_unique<UIBannerTextField>(UILayout::anchored(UIPlacement::TOP_CENTER, {0, 32}),
                                                           UIPlacement::CENTER, std::move(text)));
}

UIDynamicBannerTextField& UISystem::create_dynamic_banner_text_field(UITextSource text_source)
{
    return add_element(std::make_unique<UIDynamicBannerTextField>(
        UILayout::anchored(UIPlacement::BOTTOM_CENTER, {0, -16}), UIPlacement::CENTER, std::move(text_source)));
}

// Stacks upward from the reference, so a field near the bottom edge can get another line without
// moving.
UIDynamicBannerTextField& UISystem::create_dynamic_banner_text_field_above(const UIElement& reference,
                                                                           UITextSource text_source)
{
    return add_element(std::make_unique<UIDynamicBannerTextField>(
        UILayout::next_to(reference, UIPlacement::TOP_CENTER), UIPlacement::CENTER, std::move(text_source)));
}

UIDynamicTextField& UISystem::create_dynamic_text_field(UITextSource text_source)
{
    return add_element(std::make_unique<UIDynamicTextField>(UILayout::anchored(UIPlacement::TOP_RIGHT, {-100, 79}),
                                                            UIPlacement::TOP_LEFT, std::move(text_source)));
}

// The reference is only read while the field is built, so it may be an element of another kind,
// such as a button or a slider.
UIDynamicTextField& UISystem::create_dynamic_text_field_below(const UIElement& reference, UITextSource text_source)
{
    return add_element(std::make_unique<UIDynamicTextField>(UILayout::next_to(reference, UIPlacement::BOTTOM_CENTER),
                                                            UIPlacement::TOP_LEFT, std::move(text_source)));
}

UIValueTextField& UISystem::create_value_text_field(std::string label, UITextSource value_source)
{
    return add_element(std::make_unique<UIValueTextField>(UILayout::anchored(UIPlacement::TOP_LEFT, {90, 32}),
                                                          std::move(label), std::move(value_source)));
}

UIValueTextField& UISystem::create_value_text_field_below(const UIElement& reference, std::string label,
                                                          UITextSource value_source)
{
    return add_element(std::make_unique<UIValueTextField>(UILayout::next_to(reference, UIPlacement::BOTTOM_CENTER),
                                                          std::move(label), std::move(value_source)));
}

// The two overloads differ only in the value type. With lambdas as callbacks, plain int limits fit
// both equally and the call is ambiguous, so pass 0.0f or 0u.
UISlider<float>& UISystem::create_slider_below(const UIElement& reference, float minimum, float maximum,
                                               std::function<float()> value_source,
                                               std::function<void(float)> on_change, UITextSource text_source,
                                               std::string label)
{
    return add_element(std::make_unique<UISlider<float>>(UILayout::next_to(reference, UIPlacement::BOTTOM_CENTER),
                                                         minimum, maximum, std::move(value_source),
                                                         std::move(on_change), std::move(text_source),
                                                         std::move(label)));
}

// The slider's constructor throws for a minimum that is not below the maximum, or for a callback
// it rejects. That happens before add_element() runs, so nothing half-built ends up among the
// elements.
UISlider<unsigned>& UISystem::create_slider_below(const UIElement& reference, unsigned minimum, unsigned maximum,
                                                  std::function<unsigned()> value_source,
                                                  std::function<void(unsigned)> on_change,
                                                  UITextSource text_source, std::string label)
{
    return add_element(std::make_unique<UISlider<unsigned>>(
        UILayout::next_to(reference, UIPlacement::BOTTOM_CENTER), minimum, maximum, std::move(value_source),
        std::move(on_change), std::move(text_source), std::move(label)));
}
