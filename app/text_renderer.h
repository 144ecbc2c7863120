#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "quad_batch.h"
#include "rendering/draw_types.h"
#include "rendering/text_layout.h"
#include "gl_name.h"

// 2-D text over the frame: the sans font fontconfig gives for "Microsoft Sans
// Serif" at 16 pixels, rasterised by FreeType into a glyph atlas on demand,
// laid out with the nine alignments, black or white, all drawn at the pass's end.
class TextRenderer : private FontMetrics {
public:
    static constexpr int font_pixels = 16;
    static constexpr int atlas_side = 1024;

    TextRenderer() = default;
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;
    ~TextRenderer() override;

    bool initialize();
    void release();

    // Text at another size (the interface shrinks in small windows); the
    // glyphs are rasterised again at the new size.
    void set_pixel_size(int pixels);

    void begin();
    void draw(std::string_view text, const TextRect& rect, int format, int brush);
    void end(int client_width, int client_height);

    const std::string& font_file() const { return font_path; }
    int draw_calls_last_frame() const { return draw_calls; }

private:
    struct Glyph {
        float advance = 0.0f;
        int left = 0; // bitmap offset from the pen position
        int top = 0;  // bitmap top above the baseline
        int width = 0;
        int height = 0;
        float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
    };

    const Glyph& glyph(char32_t code);
    bool rasterise(char32_t code, Glyph& out);

    float advance(char32_t code) const override;
    float line_height() const override { return line_height_pixels; }
    float ascender() const override { return ascender_pixels; }

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::string font_path;
    float line_height_pixels = 0.0f;
    float ascender_pixels = 0.0f;

    GlProgram program;
    GLint client_size_location = -1;
    GlTexture atlas;
    int pixel_size = font_pixels;
    int pen_x = 1;
    int pen_y = 1;
    int row_height = 0;
    std::unordered_map<char32_t, Glyph> glyphs;

    TextLayout layout;
    std::vector<PlacedGlyph> placed;
    QuadBatch batch;
    int draw_calls = 0;
};
