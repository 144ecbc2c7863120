/*
 * Draws a track, a fill over its left part and a line of text above it, asking its two sources
 * anew on each draw. Text and bar are decided separately, so either can show without the other.
 */
#include "ui/ui_progress_bar.h"

#include <algorithm>

#include "engine/process_context.h"
#include "rendering/renderer.h"
#include "ui/ui_scale.h"

namespace {

constexpr glm::vec4 track_color{0.25f, 0.25f, 0.25f, 0.8f};
constexpr glm::vec4 fill_color{0.2f, 0.8f, 0.3f, 1.0f};

} // namespace

UIProgressBar::UIProgressBar(const UILayout& layout, UITextSource text, std::function<int()> percent)
    : UIElement(layout, size),
      text_source(require_callback(std::move(text), "UIProgressBar needs a text source")),
      percent_source(require_callback(std::move(percent), "UIProgressBar needs a percentage source"))
{
}

PixelRect UIProgressBar::filled_rect(int percent) const
{
    const int32_t width = rect.right - rect.left;
    // Multiplies before dividing to keep whole pixels: 37 percent of 200 gives 7400 / 100 = 74,
    // where 37 / 100 would already be 0.
    return {rect.left, rect.top, rect.left + width * std::clamp(percent, 0, 100) / 100, rect.bottom};
}

void UIProgressBar::draw_sprite()
{
    const int percent = percent_source();
    // A percentage outside 0 to 100 hides the track too, while 0 shows the empty track.
    if (!context().renderer || percent < 0 || percent > 100) {
        return;
    }
    context().renderer->draw_sprite(UiTexture::SLIDER_BAR, to_window(rect), track_color);
    if (percent > 0) {
        context().renderer->draw_sprite(UiTexture::SLIDER_BAR, to_window(filled_rect(percent)), fill_color);
    }
}

void UIProgressBar::draw_ui_text()
{
    UIText line{UIPlacement::BOTTOM_LEFT, text_source()};
    if (line.text.empty()) {
        return;
    }
    // The text ends 2 pixels above the bar and may run 100 past its right end: with the bar's top
    // at 100 it takes y 82 to 98.
    draw_ui_text_in(line, {rect.left, rect.top - text_height - 2, rect.right + 100, rect.top - 2}, BRUSH_BLACK);
}
