/*
 * Turns hover events into a glow and presses into a callback, and lets variants read their label,
 * state or visibility from a source. Entering and leaving only set the direction of the highlight;
 * its level moves when the sprite is drawn. The variants refresh or test what they depend on and
 * then hand over to UIButton's drawing. Sources are called again on each draw, so they must stay
 * callable for as long as the button lives.
 */
#include "ui/ui_buttons.h"

#include "engine/process_context.h"
#include "ui/ui_scale.h"

#include "rendering/renderer.h"

UIButton::UIButton(const UILayout& layout, UICallback on_click_, std::string label_)
    : UIElement(layout, size),
      on_click(require_callback(std::move(on_click_), "UIButton needs an on_click callback")),
      label{UIPlacement::CENTER, std::move(label_)}
{
}

void UIButton::on_mouse_enter(UIPoint)
{
    highlight.hover_on();
    set_mouse_over_ui(true);
}

void UIButton::on_mouse_exit(UIPoint)
{
    highlight.hover_off();
    set_mouse_over_ui(false);
}

void UIButton::on_mouse_press(int)
{
    on_click();
}

void UIButton::draw_sprite()
{
    // Advanced before the renderer test, so the glow keeps its pace even while nothing can be
    // drawn.
    const glm::vec4 tint = highlight.advance();
    if (context().renderer) {
        context().renderer->draw_sprite(UiTexture::BUTTON, to_window(rect), tint);
    }
}

void UIButton::draw_ui_text()
{
    draw_ui_text_in(label, rect, BRUSH_BLACK);
}

// The base is initialised before label_source, so the source is called for the first label while
// the parameter is still intact; only afterwards is it moved into the member.
UIDynamicButton::UIDynamicButton(const UILayout& layout, UICallback on_click, UITextSource label_source_)
    : UIButton(layout, std::move(on_click),
               require_callback(label_source_, "UIDynamicButton needs a label source")()),
      label_source(std::move(label_source_))
{
}

void UIDynamicButton::draw_ui_text()
{
    label.text = label_source();
    UIButton::draw_ui_text();
}

UIToggleButton::UIToggleButton(const UILayout& layout, UICallback on_click, std::string label,
                               UIFlagSource state_source_)
    : UIButton(layout, std::move(on_click), std::move(label)),
      state_source(require_callback(std::move(state_source_), "UIToggleButton needs a state source"))
{
    // Calls state_source during construction, so the state it reads must already exist.
    set_colors_from_state();
}

void UIToggleButton::set_colors_from_state()
{
    if (state_source()) {
        highlight.color_a = {0.2f, 0.2f, 0.2f, 0.4f};
        highlight.color_b = {0.2f, 0.2f, 0.2f, 1.0f};
    } else {
        highlight.color_a = {0.8f, 0.8f, 0.8f, 0.4f};
        highlight.color_b = {0.8f, 0.8f, 0.8f, 1.0f};
    }
}

void UIToggleButton::draw_sprite()
{
    // Only the two end colours change here. The level stays, so a state that flips under the
    // cursor does not restart the glow.
    set_colors_from_state();
    UIButton::draw_sprite();
}

void UIToggleButton::draw_ui_text()
{
    draw_ui_text_in(label, rect, state_source() ? BRUSH_WHITE : BRUSH_BLACK);
}

UIConditionalButton::UIConditionalButton(const UILayout& layout, UICallback on_click, std::string label,
                                         UIFlagSource condition_)
    : UIButton(layout, std::move(on_click), std::move(label)),
      condition(require_callback(std::move(condition_), "UIConditionalButton needs a condition"))
{
}

void UIConditionalButton::draw_sprite()
{
    // While hidden the highlight is not advanced either; the glow resumes from the level it had.
    if (condition()) {
        UIButton::draw_sprite();
    }
}

void UIConditionalButton::draw_ui_text()
{
    if (condition()) {
        UIButton::draw_ui_text();
    }
}

// Hover tracking passes over an element that refuses, so a button that vanishes under the cursor
// gets its on_mouse_exit at the next tracking pass.
bool UIConditionalButton::accepts(UIPoint) const
{
    return condition();
}
