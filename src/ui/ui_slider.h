#pragma once
#include <functional>

#include "ui/highlight.h"
#include "ui/ui_element.h"

// A 128 x 64 slider: a text line (label left, value right) over a bar with a
// 32 x 32 knob. Left-drag the knob to set the value, right-click it to step
// through the quarters. The value lives with the owner: it is read from
// value_source (at construction and on resizes) and reported to on_change.
// Exists for T = float and T = unsigned.
template <class T>
class UISlider : public UIElement {
public:
    static constexpr UISize size{128, 64};

    UISlider(const UILayout& layout, T minimum, T maximum, std::function<T()> value_source,
             std::function<void(T)> on_change, UITextSource text_source, std::string label);

    void on_mouse_enter(UIPoint point) override;
    void on_mouse_exit(UIPoint point) override;
    void on_mouse_press(int button) override;
    void on_mouse_release(int button) override;
    void on_drag(UIPoint point) override;
    void draw_sprite() override;
    void draw_ui_text() override;
    void on_window_resize(UISize size) override;
    bool contains(UIPoint point) const override;
    UISize get_size() const override { return size; }
    bool accepts(UIPoint point) const override;

    T get_minimum() const { return minimum; }
    T get_maximum() const { return maximum; }
    UIPoint get_knob_position() const { return knob_position; }
    const PixelRect& get_knob_rect() const { return knob_rect; }
    const PixelRect& get_bar_rect() const { return bar_rect; }
    // The bar as drawn: half a knob longer at each end than the bar, so the
    // knob lies on it at both ends of its travel (its centre goes from the
    // bar's left end to its right end).
    PixelRect get_track_rect() const;
    const PixelRect& get_text_line_rect() const { return text_line_rect; }
    const UIText& get_label() const { return label; }
    const UIText& get_value_text() const { return value_text; }

private:
    // Bar and text line from the element's position.
    void lay_out();
    void place_knob_from_value();
    void move_knob_to(int32_t x);
    float bar_fraction(int32_t x) const;
    // The value at `fraction` (0..1) of the bar.
    T value_at(float fraction) const;

    T minimum;
    T maximum;
    std::function<T()> value_source;
    std::function<void(T)> on_change;
    UITextSource text_source;
    UIText value_text;
    UIText label;
    int32_t grab_offset = 0;
    UIPoint knob_position;
    PixelRect knob_rect;
    UIPoint bar_position;
    PixelRect bar_rect;
    UIPoint text_line_position;
    PixelRect text_line_rect;
    Highlight bar_highlight{{0.2f, 0.2f, 0.2f, 0.4f}, {0.2f, 0.2f, 0.2f, 0.6f}};
    Highlight knob_highlight{{0.4f, 0.4f, 0.4f, 0.4f}, {0.8f, 0.8f, 0.8f, 1.0f}};
};

extern template class UISlider<float>;
extern template class UISlider<unsigned>;
