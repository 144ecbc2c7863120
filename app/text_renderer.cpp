/*
 * Turns strings into textured quads: the layout places the characters, glyph finds each one or
 * rasterises it into a shared one-channel atlas, and draw adds a quad whose texture coordinates
 * point there. end then draws the whole batch in one call. pen_x, pen_y and row_height fill the
 * atlas row by row and must be reset together with the glyph map. set_scale does so, and therefore
 * belongs before a pass's draws: quads already batched would sample texels that new glyphs
 * overwrite.
 */
#include "text_renderer.h"

#include <cmath>

#include "engine/log.h"
#include "asset_path.h"
#include "gl_program.h"

namespace {

const glm::vec4 brushes[2] = {{0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};

} // namespace

TextRenderer::~TextRenderer()
{
    release();
}

// Without a program draw and end return early, so both may still be called afterwards. initialize
// starts with this, which lets it run again.
void TextRenderer::release()
{
    glyphs.clear();
    atlas.reset();
    program.reset();
}

void TextRenderer::set_scale(float scale)
{
    if (!font_loaded || scale == font.get_scale()) {
        return;
    }
    font.set_scale(scale);
    // The texture itself stays; glyphs of the new size overwrite it from the top left corner as
    // they are asked for.
    glyphs.clear();
    pen_x = pen_y = 1;
    row_height = 0;
}

bool TextRenderer::initialize()
{
    release();
    std::string font_error;
    font_loaded = font.load(font_error);
    if (!font_loaded) {
        log_line("Failed to load font: " + font_error);
        return false;
    }

    ProgramStage stage = ProgramStage::NONE;
    std::string error;
    program.reset(build_program({asset_path("SpriteVertexShader.glsl"), asset_path("TextPixelShader.glsl")}, stage, error));
    if (!program || !batch.initialize(1024)) {
        log_line("Failed to create text renderer: " + describe_program_failure(stage, error));
        return false;
    }
    client_size_location = glGetUniformLocation(program.get(), "client_size");
    glUseProgram(program.get());
    glUniform1i(glGetUniformLocation(program.get(), "glyph_atlas"), 0);

    glGenTextures(1, atlas.out());
    glBindTexture(GL_TEXTURE_2D, atlas.get());
    const std::vector<unsigned char> blank(static_cast<size_t>(atlas_side) * atlas_side, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas_side, atlas_side, 0, GL_RED, GL_UNSIGNED_BYTE, blank.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    pen_x = pen_y = 1;
    row_height = 0;

    // Printable ASCII and Latin-1 up front, so steady drawing rarely adds glyphs.
    glyphs.reserve(512);
    // Needs the atlas and pen set up above. 95 characters here and 96 below make 191 map entries,
    // within the 512 reserved.
    for (char32_t c = 0x20; c < 0x7F; ++c) {
        glyph(c);
    }
    for (char32_t c = 0xA0; c <= 0xFF; ++c) {
        glyph(c);
    }
    placed.reserve(1024);
    return true;
}

bool TextRenderer::rasterise(char32_t code, Glyph& out)
{
    InterfaceFont::Bitmap bitmap;
    if (!font.render(code, bitmap)) {
        return false;
    }
    out.left = bitmap.left;
    out.top = bitmap.top;
    out.width = bitmap.width;
    out.height = bitmap.height;
    if (out.width == 0 || out.height == 0) {
        return true; // a blank: advance only
    }
    // One texel stays free after each glyph. At pen_x 1010 a width of 13 still fits (1024), while
    // 14 gives 1025 and starts a new row; from pen_y 1 with row_height 20 that row begins at 22.
    if (pen_x + out.width + 1 > atlas_side) {
        pen_x = 1;
        pen_y += row_height + 1;
        row_height = 0;
    }
    if (pen_y + out.height + 1 > atlas_side) {
        out.width = out.height = 0; // atlas full: the glyph keeps its advance but is not drawn
        return true;
    }
    glBindTexture(GL_TEXTURE_2D, atlas.get());
    // A pixel is one byte, so with GL's default alignment of 4 a row of 7 bytes would be read as
    // 8. The row length covers bitmaps whose rows are longer than the glyph is wide.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, bitmap.pitch > 0 ? bitmap.pitch : 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, pen_x, pen_y, out.width, out.height, GL_RED, GL_UNSIGNED_BYTE, bitmap.pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    const float side = static_cast<float>(atlas_side);
    out.u0 = static_cast<float>(pen_x) / side;
    out.v0 = static_cast<float>(pen_y) / side;
    out.u1 = static_cast<float>(pen_x + out.width) / side;
    out.v1 = static_cast<float>(pen_y + out.height) / side;
    pen_x += out.width + 1;
    row_height = std::max(row_height, out.height);
    return true;
}

const TextRenderer::Glyph& TextRenderer::glyph(char32_t code)
{
    if (const auto found = glyphs.find(code); found != glyphs.end()) {
        return found->second;
    }
    Glyph g;
    // A failure is stored too, as an empty glyph, so it is not tried again on every draw. The
    // returned reference survives later insertions, but not set_scale or release.
    if (!font_loaded || !rasterise(code, g)) {
        g = Glyph{};
    }
    return glyphs.emplace(code, g).first->second;
}

void TextRenderer::begin()
{
    batch.clear();
}

void TextRenderer::draw(std::string_view text, const TextRect& rect, int format, int brush)
{
    if (!program) {
        return;
    }
    placed.clear();
    layout.layout(text, rect, format, font, placed);
    // Any brush value other than BRUSH_WHITE gives black.
    const glm::vec4& color = brushes[brush == BRUSH_WHITE ? 1 : 0];
    for (const PlacedGlyph& p : placed) {
        const Glyph& g = glyph(p.code);
        if (g.width == 0) {
            continue;
        }
        // Whole pixels suit the atlas's nearest filtering. With x 10.4, left 1, baseline 50.6 and
        // top 12 the quad starts at (11, 39), y growing downwards.
        const float left = std::round(p.x) + static_cast<float>(g.left);
        const float top = std::round(p.baseline) - static_cast<float>(g.top);
        batch.add_quad(left, top, left + static_cast<float>(g.width), top + static_cast<float>(g.height), g.u0, g.v0,
                       g.u1, g.v1, color);
    }
}

void TextRenderer::end(int client_width, int client_height)
{
    draw_calls = 0;
    if (batch.vertex_count() == 0 || !program) {
        return;
    }
    batch.upload_and_bind();
    bind_screen_space_program(program.get(), client_size_location, client_width, client_height);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas.get());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch.vertex_count()));
    glBindVertexArray(0);
    draw_calls = 1;
}
