/*
 * Turns UTF-8 text into positioned glyphs in three steps: decode to code points, split into
 * measured lines, then place each line by its alignment. layout() must run them in that order,
 * because break_lines() reads `codes` and the placing loop reads index ranges from `lines`. Both
 * vectors are overwritten by each call, so one TextLayout cannot serve two calls at the same time.
 */
#include "rendering/text_layout.h"

#include <cstdint>

namespace {

constexpr char32_t replacement = 0xFFFD;

// The newline is left out because break_lines() ends a line on it separately.
bool is_blank(char32_t c)
{
    return c == U' ' || c == U'\t' || c == 0x00A0 || c == 0x3000;
}

} // namespace

void decode_utf8(std::string_view text, std::vector<char32_t>& out)
{
    out.clear();
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            code = lead & 0x07;
        } else {
            out.push_back(replacement);
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text fails here, before the loop could read past
        // it.
        bool valid = i + static_cast<size_t>(extra) < text.size();
        for (int k = 1; valid && k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
            } else {
                // Each continuation byte adds six bits: E2 82 AC starts as 2, becomes 0x82, then
                // 0x20AC.
                code = (code << 6) | (next & 0x3F);
            }
        }
        // Reject overlong forms, surrogates and values past the last code point.
        static constexpr char32_t minimum[4] = {0, 0x80, 0x800, 0x10000};
        // C0 80 decodes to 0, below the minimum of 0x80 for two bytes, and is refused.
        if (valid && (code < minimum[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))) {
            valid = false;
        }
        if (!valid) {
            out.push_back(replacement);
            // Only the lead byte is skipped, so a valid character right after a broken lead
            // survives. A text ending in E2 82 yields two replacements.
            ++i;
            continue;
        }
        out.push_back(code);
        i += static_cast<size_t>(extra) + 1;
    }
}

// Yields at least one line, even for empty text, and a final newline adds an empty last line.
void TextLayout::break_lines(float max_width, const FontMetrics& font)
{
    lines.clear();
    size_t begin = 0;
    for (;;) {
        float width = 0.0f;
        size_t blank_start = SIZE_MAX; // first blank of the last blank run after a word
        float width_before_blank = 0.0f;
        bool wrapped = false;
        bool newline = false;
        size_t i = begin;
        for (; i < codes.size(); ++i) {
            const char32_t c = codes[i];
            if (c == U'\n') {
                newline = true;
                break;
            }
            const float advance = font.advance(c);
            if (is_blank(c)) {
                // Blanks that open a line are no break point, so blank_start is always past
                // `begin` and each wrap moves forward.
                if (i > begin && !is_blank(codes[i - 1])) {
                    blank_start = i;
                    width_before_blank = width;
                }
                width += advance;
                continue;
            }
            // With a width of 50 and advances of 10, "abc def" reaches 50 at 'd' and would need 60
            // at 'e', so the line becomes {0, 3, 30} and the next starts at 'd'. A width of 0 or
            // less turns wrapping off.
            if (max_width > 0.0f && width + advance > max_width && blank_start != SIZE_MAX) {
                wrapped = true;
                break;
            }
            width += advance;
        }
        if (wrapped) {
            // Wrap after the last word that fits; the blanks between are dropped.
            lines.push_back({begin, blank_start, width_before_blank});
            begin = blank_start;
            while (begin < codes.size() && is_blank(codes[begin])) {
                ++begin;
            }
            continue;
        }
        // Trailing blanks do not count toward the line's width for alignment.
        size_t end = i;
        while (end > begin && is_blank(codes[end - 1])) {
            --end;
            // `end` has already moved, so it indexes the blank being dropped.
            width -= font.advance(codes[end]);
        }
        lines.push_back({begin, end, width});
        if (!newline) {
            return;
        }
        begin = i + 1;
    }
}

void TextLayout::layout(std::string_view text, const TextRect& rect, int format, const FontMetrics& font,
                        std::vector<PlacedGlyph>& out)
{
    if (format < 0 || format > 8) {
        format = 0;
    }
    decode_utf8(text, codes);
    const float max_width = rect.right - rect.left;
    break_lines(max_width, font);

    // Format 5 gives 5 % 3 = 2 and 5 / 3 = 1: right, middle.
    const int horizontal = format % 3; // 0 left, 1 centre, 2 right
    const int vertical = format / 3;   // 0 top, 1 middle, 2 bottom
    const float line_height = font.line_height();
    const float total_height = line_height * static_cast<float>(lines.size());
    float top = rect.top;
    if (vertical == 1) {
        top = rect.top + (rect.bottom - rect.top - total_height) * 0.5f;
    } else if (vertical == 2) {
        top = rect.bottom - total_height;
    }

    for (size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        float x = rect.left;
        if (horizontal == 1) {
            x = rect.left + (max_width - line.width) * 0.5f;
        } else if (horizontal == 2) {
            x = rect.right - line.width;
        }
        const float baseline = top + line_height * static_cast<float>(l) + font.ascender();
        for (size_t i = line.begin; i < line.end; ++i) {
            const char32_t c = codes[i];
            if (!is_blank(c)) {
                out.push_back({c, x, baseline});
            }
            // Blanks place no glyph but still move the pen.
            x += font.advance(c);
        }
    }
}
