/*
 * Turns an inspection into a list of tinted rectangles and a list of texts, working from top to
 * bottom, and hands those lists to the renderer. All measuring happens during layout, where one
 * lambda, add_line, both moves y down and lowers the count of lines left, so the two stay in step.
 * The drawing functions replay the lists in order, which is why a background has to be added
 * before whatever lies on it.
 */
#include "inspector/panel_layout.h"

#include <algorithm>

#include "rendering/renderer.h"

namespace {

using namespace panel_metrics;

const glm::vec4 background{0.08f, 0.08f, 0.12f, 0.92f};
const glm::vec4 heading_band{0.25f, 0.25f, 0.35f, 1.0f};
const glm::vec4 marker_band{0.35f, 0.3f, 0.05f, 1.0f};
const glm::vec4 bar_back{0.3f, 0.3f, 0.3f, 1.0f};
const glm::vec4 bar_fill{0.3f, 0.75f, 1.0f, 1.0f};

// Cuts `text` to `max_chars` characters (counting UTF-8 lead bytes), ending with "...".
std::string fit(const std::string& text, int max_chars)
{
    if (max_chars <= 0) {
        return {};
    }
    int chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character, so only the others raise the count. At
        // the cut, i is the start of the first character too many.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && ++chars > max_chars) {
            size_t cut = i;
            // Room for the dots, on a character boundary.
            for (int dots = 0; dots < 3 && cut > 0; ++dots) {
                // Stepping back over continuation bytes drops whole characters: eight letters
                // "abcdefgh" cut to 6 stop at i = 6, go back three and give "abc...".
                do {
                    --cut;
                } while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80);
            }
            return text.substr(0, cut) + "...";
        }
    }
    return text;
}

// The rows of one section that show, given how many lines it may use (the heading included).
std::pair<size_t, size_t> shown_rows(const InspectionSection& section, int lines)
{
    const int heading = section.heading.empty() ? 0 : 1;
    // Clamped before the cast, since a negative number would become a huge size_t.
    const size_t room = static_cast<size_t>(std::max(0, lines - heading));
    const size_t count = std::min(room, section.rows.size());
    // With 10 rows, a heading and 4 lines, count is 3 and a following-tail section shows rows 7 to
    // 9; other sections show 0 to 2.
    const size_t first = section.follows_tail ? section.rows.size() - count : 0;
    return {first, first + count};
}

} // namespace

int panel_left(int client_width)
{
    // A window 1000 pixels wide gets a 400-pixel panel starting at 600. Below 160 pixels the lower
    // bound becomes the window's own width, so the left edge is 0 and never negative.
    return client_width - std::clamp(client_width * 2 / 5, std::min(client_width, 160), 420);
}

PanelLayout layout_panel(const Inspection& inspection, int client_width, int client_height)
{
    PanelLayout out;
    out.panel = {panel_left(client_width), 0, client_width, client_height};
    out.sprites.push_back({out.panel, background});

    const int left = out.panel.left + margin;
    const int right = out.panel.right - margin;
    // Whole lines only: a height of 600 gives (600 - 16) / 19 = 30.
    const int total_lines = std::max(0, (client_height - 2 * margin) / row_height);
    int y = margin;
    int lines_left = total_lines;

    auto add_line = [&](const std::string& text, int indent, const glm::vec4* swatch, const float* bar, bool marked,
                        bool heading) {
        // Deep outlines stop indenting at a third of the panel, so every row keeps room for its text.
        int x = left + std::min(indent * indent_width, (right - left) / 3);
        const int row_bottom = y + row_height;
        if (heading || marked) {
            out.sprites.push_back({{left - margin / 2, y, right + margin / 2, row_bottom},
                                   heading ? heading_band : marker_band});
        }
        if (marked) {
            out.texts.push_back({">", TextRect{float(x), float(y), float(x + char_width), float(row_bottom)}});
            x += char_width;
        }
        if (swatch) {
            const int top = y + (row_height - swatch_size) / 2;
            out.sprites.push_back({{x, top, x + swatch_size, top + swatch_size}, *swatch});
            x += swatch_size + 4;
        }
        if (bar) {
            // The bar starts at the middle of the panel unless indent, marker and swatch already
            // reach further.
            const int bar_left = std::max(x, (left + right) / 2);
            const int top = y + 4;
            out.sprites.push_back({{bar_left, top, right, row_bottom - 4}, bar_back});
            // The clamp keeps values outside 0 to 1 within the bar; 0.25 of a 200-pixel bar fills
            // 50.
            const int filled = bar_left + static_cast<int>(std::clamp(*bar, 0.0f, 1.0f) * float(right - bar_left));
            if (filled > bar_left) {
                out.sprites.push_back({{bar_left, top, filled, row_bottom - 4}, bar_fill});
            }
        }
        // Text beside a bar stops 4 pixels short of the middle. The max keeps its width from going
        // negative, and fit then returns nothing to draw.
        const int text_right = bar ? std::max(x, (left + right) / 2 - 4) : right;
        const std::string shown = fit(text, (text_right - x) / char_width);
        if (!shown.empty()) {
            out.texts.push_back({shown, TextRect{float(x), float(y), float(text_right), float(row_bottom)}});
        }
        y = row_bottom;
        --lines_left;
    };

    if (lines_left > 0) {
        add_line(inspection.title, 0, nullptr, nullptr, false, true);
    }
    for (size_t s = 0; s < inspection.sections.size() && lines_left > 0; ++s) {
        const InspectionSection& section = inspection.sections[s];
        // A following-tail section gives way to the sections after it, each of
        // which keeps at least its heading and one row.
        int lines = lines_left;
        if (section.follows_tail) {
            for (size_t after = s + 1; after < inspection.sections.size(); ++after) {
                // A later section without rows reserves one line, others two: with 10 lines left
                // and later sections of 5 and 0 rows, this one may use 7.
                lines -= std::min<int>(2, 1 + static_cast<int>(inspection.sections[after].rows.size()));
            }
        }
        if (!section.heading.empty()) {
            add_line(section.heading, 0, nullptr, nullptr, false, true);
        }
        // The number of lines was taken before the heading was added, and shown_rows subtracts the
        // heading itself, so it is counted once.
        const auto [first, last] = shown_rows(section, std::max(0, lines));
        for (size_t r = first; r < last && lines_left > 0; ++r) {
            const InspectionRow& row = section.rows[r];
            add_line(row.text, row.indent, row.swatch ? &*row.swatch : nullptr, row.bar ? &*row.bar : nullptr,
                     row.marked, false);
        }
    }
    return out;
}

void draw_panel_sprites(const PanelLayout& layout, Renderer& renderer)
{
    for (const PanelLayout::Sprite& sprite : layout.sprites) {
        renderer.draw_sprite(UiTexture::SLIDER_BAR, sprite.rect, sprite.tint);
    }
}

void draw_panel_text(const PanelLayout& layout, Renderer& renderer)
{
    for (const PanelLayout::Text& text : layout.texts) {
        renderer.draw_text(text.text, text.rect, 0, BRUSH_WHITE);
    }
}
