/*
 * Maps between a value and the position of a knob on a bar, in both directions. From the owner's
 * value the knob is placed at construction and on resizes; from the mouse the knob moves first and
 * the resulting value goes to on_change. A left press captures the mouse through the UISystem,
 * which then feeds on_drag() until the release; a right press jumps to the next quarter without a
 * capture. The bar and text rectangles derive from the element's position, so they must be laid
 * out before the knob is placed.
 */
#include "ui/ui_slider.h"

#include "engine/process_context.h"
#include "ui/ui_scale.h"

#include <cmath>

#include "engine/input.h"
#include "engine/keys.h"
#include "rendering/renderer.h"
#include "ui/ui_system.h"

template <class T>
UISlider<T>::UISlider(const UILayout& layout, T minimum_, T maximum_, std::function<T()> value_source_,
                      std::function<void(T)> on_change_, UITextSource text_source_, std::string label_)
    : UIElement(layout, size),
      minimum(minimum_),
      maximum(maximum_),
      value_source(require_callback(std::move(value_source_), "UISlider needs a value source")),
      on_change(require_callback(std::move(on_change_), "UISlider needs an on_change callback")),
      text_source(require_callback(std::move(text_source_), "UISlider needs a text source")),
      label{UIPlacement::MIDDLE_LEFT, std::move(label_)}
{
    // The knob position divides by the range.
    if (!(minimum < maximum)) {
        throw std::invalid_argument("UISlider needs a minimum below its maximum");
    }
    value_text = {UIPlacement::MIDDLE_RIGHT, text_source()};
    lay_out();
    place_knob_from_value();
}

// The upper half holds the text line and the lower half the bar: around (100, 100) both span x 36
// to 164, the text y 68 to 100 and the bar y 100 to 132.
template <class T>
void UISlider<T>::lay_out()
{
    const int32_t x = position.x;
    const int32_t y = position.y;
    bar_position = {x, y + 16};
    bar_rect = {x - 64, y, x + 64, y + 32};
    text_line_position = {x, y - 16};
    text_line_rect = {x - 64, y - 32, x + 64, y};
}

template <class T>
void UISlider<T>::move_knob_to(int32_t x)
{
    knob_position = {x, bar_position.y};
    knob_rect = {x - 16, bar_position.y - 16, x + 16, bar_position.y + 16};
}

template <class T>
void UISlider<T>::place_knob_from_value()
{
    // In float, so a value below an unsigned minimum does not wrap around.
    const float value = static_cast<float>(value_source());
    // The value 5 in a range of 0 to 10 gives 0.5, which puts the knob's centre 64 pixels along
    // the 128 pixel bar.
    const float fraction =
        (value - static_cast<float>(minimum)) / (static_cast<float>(maximum) - static_cast<float>(minimum));
    const float width = static_cast<float>(rect.right - rect.left);
    move_knob_to(rect.left + static_cast<int32_t>(std::trunc(fraction * width)));
}

template <class T>
float UISlider<T>::bar_fraction(int32_t x) const
{
    return static_cast<float>(x - bar_rect.left) / static_cast<float>(bar_rect.right - bar_rect.left);
}

namespace {

float value_between(float minimum, float maximum, float fraction)
{
    return minimum + fraction * (maximum - minimum);
}

// Truncates to whole steps, so a value is reached only once its full share of the bar is covered:
// 0.6 of the range 1 to 5 is 2.4 steps, which gives 1 + 2 = 3.
unsigned value_between(unsigned minimum, unsigned maximum, float fraction)
{
    const unsigned range = maximum - minimum;
    const float steps = std::trunc(fraction * static_cast<float>(range));
    // A large range rounds up in float; the far end is exactly the maximum.
    if (steps >= static_cast<float>(range)) {
        return maximum;
    }
    return minimum + static_cast<unsigned>(steps);
}

} // namespace

template <class T>
T UISlider<T>::value_at(float fraction) const
{
    return value_between(minimum, maximum, fraction);
}

template <class T>
void UISlider<T>::on_mouse_enter(UIPoint)
{
    bar_highlight.hover_on();
    knob_highlight.hover_on();
    set_mouse_over_ui(true);
}

template <class T>
void UISlider<T>::on_mouse_exit(UIPoint)
{
    bar_highlight.hover_off();
    knob_highlight.hover_off();
    set_mouse_over_ui(false);
}

template <class T>
void UISlider<T>::on_mouse_press(int button)
{
    UISystem* owner = get_system();
    if (button == MOUSE_LEFT) {
        // Needs a system to hold the capture, and does not take it from an element that already
        // has it.
        if (!owner || owner->get_captured()) {
            return;
        }
        owner->capture(*this);
        const CursorPosition cursor = context().input.get_cursor_position();
        // Remembers where on the knob it was grabbed, so the knob does not jump to the cursor:
        // grabbed at 106 with its centre at 100, it follows 6 pixels behind.
        grab_offset = to_layout(UIPoint{cursor.x, cursor.y}).x - knob_position.x;
    } else if (button == MOUSE_RIGHT) {
        // The comparisons are strict, so a knob resting on a quarter goes on to the next: 32 of
        // 128 pixels is 0.25 and leads to 0.5. At the right end no case applies and stop stays 0,
        // back to the start.
        const float fraction = bar_fraction(knob_position.x);
        float stop = 0.0f;
        if (fraction < 0.25f) {
            stop = 0.25f;
        } else if (fraction < 0.5f) {
            stop = 0.5f;
        } else if (fraction < 0.75f) {
            stop = 0.75f;
        } else if (fraction < 1.0f) {
            stop = 1.0f;
        }
        on_change(value_at(stop));
        // The knob goes to the stop itself, not to the value just reported. With whole numbers
        // from 0 to 3 the first quarter still gives 0; placed from that value, the knob would stay
        // at the left end and each click would repeat the same step.
        const float width = static_cast<float>(bar_rect.right - bar_rect.left);
        move_knob_to(bar_rect.left + static_cast<int32_t>(std::trunc(width * stop)));
    }
}

template <class T>
void UISlider<T>::on_mouse_release(int button)
{
    UISystem* owner = get_system();
    // Only the holder of the capture ends it, so a release never cuts off another element's drag.
    if (button == MOUSE_LEFT && owner && owner->get_captured() == this) {
        owner->release_capture();
    }
}

template <class T>
void UISlider<T>::on_drag(UIPoint point)
{
    int32_t x = point.x - grab_offset;
    // Kept within the element's sides, which are also the bar's ends, so the fraction stays within
    // 0 to 1 however far the cursor strays.
    x = x < rect.left ? rect.left : x;
    x = x > rect.right ? rect.right : x;
    move_knob_to(x);
    on_change(value_at(bar_fraction(x)));
}

template <class T>
PixelRect UISlider<T>::get_track_rect() const
{
    // With a knob 32 wide the 128 pixel bar is drawn 160 wide.
    const int32_t half_knob = (knob_rect.right - knob_rect.left) / 2;
    return {bar_rect.left - half_knob, bar_rect.top, bar_rect.right + half_knob, bar_rect.bottom};
}

template <class T>
void UISlider<T>::draw_sprite()
{
    const glm::vec4 knob_color = knob_highlight.advance();
    const glm::vec4 bar_color = bar_highlight.advance();
    if (context().renderer) {
        context().renderer->draw_slider(to_window(get_track_rect()), to_window(knob_rect), bar_color, knob_color);
    }
}

template <class T>
void UISlider<T>::draw_ui_text()
{
    // The text is asked for on each draw but the knob is not, so a value the owner changes
    // elsewhere shows here before the knob moves.
    value_text.text = text_source();
    draw_ui_text_in(value_text, text_line_rect, BRUSH_BLACK);
    draw_ui_text_in(label, text_line_rect, BRUSH_BLACK);
}

template <class T>
void UISlider<T>::on_window_resize(UISize window)
{
    // The order matters: the bar follows from the new position, and the knob from the new
    // rectangle and bar.
    reanchor(window);
    lay_out();
    place_knob_from_value();
}

// Only the knob reacts to the cursor; the bar and the text line do not count as part of the slider
// here.
template <class T>
bool UISlider<T>::contains(UIPoint point) const
{
    return rect_contains(knob_rect, point);
}

template <class T>
bool UISlider<T>::accepts(UIPoint point) const
{
    return rect_contains(knob_rect, point);
}

// The member bodies live in this source file, so another value type needs its own instantiation
// here, an extern line in the header and a value_between() that suits it.
template class UISlider<float>;
template class UISlider<unsigned>;
