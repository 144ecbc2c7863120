#pragma once
#include <string_view>
#include <vector>

#include "rendering/draw_types.h"

// What the layout needs to know about a font, in pixels.
class FontMetrics {
public:
    virtual ~FontMetrics() = default;
    virtual float advance(char32_t code) const = 0;
    virtual float line_height() const = 0;
    virtual float ascender() const = 0;
};

struct PlacedGlyph {
    char32_t code;
    float x;        // pen position on the baseline
    float baseline; // y of the baseline, downwards from the top of the window
};

// Decodes UTF-8; malformed sequences become U+FFFD.
void decode_utf8(std::string_view text, std::vector<char32_t>& out);

// Lays text out in a rectangle with one of the nine alignments (0..8: top,
// middle, bottom rows of left, centre, right). Lines break at '\n' and, when
// a line is wider than the rectangle, after the last blank that fits; a word
// longer than the rectangle stays whole and overflows. Text is not clipped.
// Keeps its scratch storage between calls so steady drawing does not allocate.
class TextLayout {
public:
    // Appends the placed glyphs of `text` (blanks and line breaks are not placed).
    void layout(std::string_view text, const TextRect& rect, int format, const FontMetrics& font,
                std::vector<PlacedGlyph>& out);

private:
    struct Line {
        size_t begin;
        size_t end;
        float width;
    };
    void break_lines(float max_width, const FontMetrics& font);

    std::vector<char32_t> codes;
    std::vector<Line> lines;
};
