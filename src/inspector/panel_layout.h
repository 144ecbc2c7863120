#pragma once
#include <string>
#include <vector>

#include "scaffold/inspection.h"
#include "rendering/draw_types.h"

class Renderer;

// The inspector panel in client pixels: what to draw, with nothing outside
// the panel and the panel inside the window.
struct PanelLayout {
    struct Sprite {
        PixelRect rect;
        glm::vec4 tint;
    };
    struct Text {
        std::string text;
        TextRect rect;
    };
    PixelRect panel;
    std::vector<Sprite> sprites; // background first
    std::vector<Text> texts;
};

// The panel sits on the right side, as tall as the window and about two
// fifths of its width. Rows that do not fit are left out (a following-tail
// section keeps its newest rows); text longer than its row is cut with "...".
// The font's widest glyphs are assumed, so the text stays inside its rows.
PanelLayout layout_panel(const Inspection& inspection, int client_width, int client_height);
// The panel's left edge in a window `client_width` pixels wide.
int panel_left(int client_width);

void draw_panel_sprites(const PanelLayout& layout, Renderer& renderer);
void draw_panel_text(const PanelLayout& layout, Renderer& renderer);

// Pixel sizes the layout works with.
namespace panel_metrics {
inline constexpr int row_height = 19;    // the 16-pixel font's line
inline constexpr int char_width = 10;    // wider than the font's average glyph, so lines fit
inline constexpr int indent_width = 12;
inline constexpr int margin = 8;
inline constexpr int swatch_size = 12;
} // namespace panel_metrics
