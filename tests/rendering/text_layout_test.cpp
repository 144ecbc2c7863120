#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rendering/text_layout.h"

namespace {

// Every character 10 pixels wide, lines 20 pixels apart, baseline 15 below a line's top.
class FixedMetrics : public FontMetrics {
public:
    float advance(char32_t) const override { return 10.0f; }
    float line_height() const override { return 20.0f; }
    float ascender() const override { return 15.0f; }
};

std::vector<PlacedGlyph> lay_out(const std::string& text, const TextRect& rect, int format)
{
    FixedMetrics metrics;
    TextLayout layout;
    std::vector<PlacedGlyph> placed;
    layout.layout(text, rect, format, metrics, placed);
    return placed;
}

} // namespace

TEST(TextLayoutTest, NineAlignmentsPlaceTheTextInTheRectangle)
{
    // "abcd" is 40 x 20 in a 100 x 60 rectangle at (10, 100).
    const TextRect rect{10.0f, 100.0f, 110.0f, 160.0f};
    struct Case {
        int format;
        float x;
        float baseline;
    };
    const Case cases[] = {
        {0, 10, 115}, {1, 40, 115}, {2, 70, 115}, // top row
        {3, 10, 135}, {4, 40, 135}, {5, 70, 135}, // middle
        {6, 10, 155}, {7, 40, 155}, {8, 70, 155}, // bottom
    };
    for (const Case& c : cases) {
        const auto placed = lay_out("abcd", rect, c.format);
        ASSERT_EQ(placed.size(), 4u) << c.format;
        EXPECT_FLOAT_EQ(placed[0].x, c.x) << "format " << c.format;
        EXPECT_FLOAT_EQ(placed[0].baseline, c.baseline) << "format " << c.format;
        EXPECT_FLOAT_EQ(placed[3].x, c.x + 30.0f) << "format " << c.format;
    }
}

TEST(TextLayoutTest, LinesBreakAtNewlinesAndWrapAtBlanksButLongWordsStayWhole)
{
    // Width 60: "aaaa bbbb" wraps after "aaaa"; the blank is dropped; centring uses each line's width.
    auto placed = lay_out("aaaa bbbb", {0, 0, 60, 100}, 1);
    ASSERT_EQ(placed.size(), 8u);
    EXPECT_FLOAT_EQ(placed[0].x, 10.0f);
    EXPECT_FLOAT_EQ(placed[4].x, 10.0f);
    EXPECT_FLOAT_EQ(placed[4].baseline, placed[0].baseline + 20.0f);

    placed = lay_out("ab\ncd", {0, 0, 200, 100}, 0);
    ASSERT_EQ(placed.size(), 4u);
    EXPECT_FLOAT_EQ(placed[2].x, 0.0f);
    EXPECT_FLOAT_EQ(placed[2].baseline, 35.0f);

    // A word wider than the rectangle overflows on its own line; right alignment still lines it up.
    placed = lay_out("abcdefgh", {0, 0, 50, 100}, 2);
    ASSERT_EQ(placed.size(), 8u);
    EXPECT_FLOAT_EQ(placed[0].x, -30.0f);
    EXPECT_FLOAT_EQ(placed[7].baseline, placed[0].baseline);

    // Trailing blanks do not shift right-aligned text; an empty text places nothing.
    placed = lay_out("ab  ", {0, 0, 100, 20}, 2);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_FLOAT_EQ(placed[0].x, 80.0f);
    EXPECT_TRUE(lay_out("", {0, 0, 100, 20}, 4).empty());
}

TEST(TextLayoutTest, Utf8DecodesTheMicroSignAndReplacesMalformedBytes)
{
    std::vector<char32_t> codes;
    decode_utf8("12 \xC2\xB5s", codes);
    EXPECT_EQ(codes, (std::vector<char32_t>{U'1', U'2', U' ', 0xB5, U's'}));

    // A stray continuation byte, a truncated sequence, an overlong form and a surrogate.
    decode_utf8("a\x80" "b\xE2\x82" "\xC0\xAF" "\xED\xA0\x80", codes);
    ASSERT_GE(codes.size(), 4u);
    EXPECT_EQ(codes[0], U'a');
    EXPECT_EQ(codes[1], 0xFFFDu);
    EXPECT_EQ(codes[2], U'b');
    for (size_t i = 3; i < codes.size(); ++i) {
        EXPECT_EQ(codes[i], 0xFFFDu);
    }
    decode_utf8("\xF0\x9F\x99\x82", codes);
    EXPECT_EQ(codes, (std::vector<char32_t>{0x1F642}));
}
