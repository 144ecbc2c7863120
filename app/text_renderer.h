#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "fonts/interface_font.h"
#include "quad_batch.h"
#include "rendering/draw_types.h"
#include "rendering/text_layout.h"
#include "gl_name.h"

// 2-D text over the frame: the interface font (fonts/interface_font.h),
// rasterised by FreeType into a glyph atlas on demand, laid out with the nine
// alignments, black or white, all drawn at the pass's end.
class TextRenderer {
public:
    static constexpr int atlas_side = 1024;

    TextRenderer() = default;
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;
    ~TextRenderer();

    bool initialize();
    void release();

    // Text shrunk with the interface in small windows (1: full size); the
    // glyphs are rasterised again at the new size.
    void set_scale(float scale);

    void begin();
    void draw(std::string_view text, const TextRect& rect, int format, int brush);
    void end(int client_width, int client_height);

    const std::string& font_file() const { return font.file(); }
    int draw_calls_last_frame() const { return draw_calls; }

private:
    struct Glyph {
        int left = 0; // bitmap offset from the pen position
        int top = 0;  // bitmap top above the baseline
        int width = 0;
        int height = 0;
        float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
    };

    const Glyph& glyph(char32_t code);
    bool rasterise(char32_t code, Glyph& out);

    InterfaceFont font;
    bool font_loaded = false;

    GlProgram program;
    GLint client_size_location = -1;
    GlTexture atlas;
    int pen_x = 1;
    int pen_y = 1;
    int row_height = 0;
    std::unordered_map<char32_t, Glyph> glyphs;

    TextLayout layout;
    std::vector<PlacedGlyph> placed;
    QuadBatch batch;
    int draw_calls = 0;
};
