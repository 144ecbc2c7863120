#pragma once
#include <string>
#include <unordered_map>

#include "rendering/text_layout.h"

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;
typedef struct FT_SizeRec_* FT_Size;

// The interface's font: the sans face fontconfig gives for "Microsoft Sans
// Serif" (Liberation Sans, with the metrics of Arial, where it is installed)
// at 16 pixels. Below the size the interface is laid out for, text shrinks
// with it: lines are laid out with the full-size metrics times the scale,
// so they break and align exactly as in a full-size window, and the glyphs
// are rendered at the scaled size, so they stay within that layout.
class InterfaceFont final : public FontMetrics {
public:
    static constexpr int full_pixels = 16;

    InterfaceFont() = default;
    InterfaceFont(const InterfaceFont&) = delete;
    InterfaceFont& operator=(const InterfaceFont&) = delete;
    ~InterfaceFont() override;

    // Finds and opens the face at scale 1; false with the reason in `error`.
    bool load(std::string& error);
    const std::string& file() const { return path; }

    // 1 at full size; glyphs rendered before a change must be rendered again.
    void set_scale(float scale);
    float get_scale() const { return scale; }

    float advance(char32_t code) const override;
    float line_height() const override { return full_line_height * scale; }
    float ascender() const override { return full_ascender * scale; }

    // A glyph at the current scale: its coverage bitmap, placed relative to
    // the pen position on the baseline. `pixels` stays valid until the next
    // call on the font. False when the face cannot render the code.
    struct Bitmap {
        int left = 0; // from the pen position
        int top = 0;  // above the baseline
        int width = 0;
        int height = 0;
        int pitch = 0;
        const unsigned char* pixels = nullptr;
    };
    bool render(char32_t code, Bitmap& out);

private:
    void release();

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FT_Size full_size = nullptr;  // the metrics every layout uses
    FT_Size shown_size = nullptr; // the glyphs drawn
    std::string path;
    float scale = 1.0f;
    float full_line_height = 0.0f;
    float full_ascender = 0.0f;
    mutable std::unordered_map<char32_t, float> full_advances;
};

// Where the glyphs of `text`, laid out in `rect` with `format` as the
// renderer draws them, put ink: the smallest rectangle around their bitmaps
// in window pixels; empty (right < left) when nothing is inked.
TextRect inked_rect(InterfaceFont& font, std::string_view text, const TextRect& rect, int format);
