#pragma once
#include <functional>

#include "ui/ui_element.h"

// A line of text over a thin bar filled to a percentage, for work that runs
// in the background. Without text and percentage nothing is drawn; the bar
// only while the percentage source gives 0 to 100. Never hovered or pressed,
// so clicks reach the input bindings.
class UIProgressBar : public UIElement {
public:
    static constexpr UISize size{200, 8};
    static constexpr int32_t text_height = 16;

    UIProgressBar(const UILayout& layout, UITextSource text_source, std::function<int()> percent_source);

    void draw_sprite() override;
    void draw_ui_text() override;
    bool contains(UIPoint) const override { return false; }
    UISize get_size() const override { return size; }

    // The bar's filled part at `percent`, clamped to 0 to 100.
    PixelRect filled_rect(int percent) const;

private:
    UITextSource text_source;
    std::function<int()> percent_source;
};
