#include "text_renderer.h"

#include <cmath>

#include <fontconfig/fontconfig.h>

#include "engine/log.h"
#include "asset_path.h"
#include "gl_program.h"

namespace {

// The interface's font, and the metric-compatible stand-in where it is not installed.
constexpr const char* font_request = "Microsoft Sans Serif,Liberation Sans";

bool find_font_file(std::string& path, int& index)
{
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(font_request));
    if (!pattern) {
        return false;
    }
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) {
        return false;
    }
    FcChar8* file = nullptr;
    const bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
    if (found) {
        path = reinterpret_cast<const char*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) {
            index = 0;
        }
    }
    FcPatternDestroy(match);
    return found;
}

const glm::vec4 brushes[2] = {{0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};

} // namespace

TextRenderer::~TextRenderer()
{
    release();
}

void TextRenderer::release()
{
    glyphs.clear();
    atlas.reset();
    program.reset();
    if (face) {
        FT_Done_Face(face);
        face = nullptr;
    }
    if (library) {
        FT_Done_FreeType(library);
        library = nullptr;
    }
}

void TextRenderer::set_pixel_size(int pixels)
{
    if (!face || pixels == pixel_size || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0) {
        return;
    }
    pixel_size = pixels;
    line_height_pixels = std::round(static_cast<float>(face->size->metrics.height) / 64.0f);
    ascender_pixels = std::round(static_cast<float>(face->size->metrics.ascender) / 64.0f);
    glyphs.clear();
    pen_x = pen_y = 1;
    row_height = 0;
}

bool TextRenderer::initialize()
{
    release();
    if (const FT_Error error = FT_Init_FreeType(&library); error != 0) {
        log_line("Failed to load font: FreeType error " + std::to_string(error));
        return false;
    }
    int index = 0;
    if (!find_font_file(font_path, index)) {
        log_line(std::string("Failed to load font: fontconfig has no match for ") + font_request);
        return false;
    }
    if (const FT_Error error = FT_New_Face(library, font_path.c_str(), index, &face); error != 0) {
        log_line("Failed to load font: " + font_path + ": FreeType error " + std::to_string(error));
        return false;
    }
    pixel_size = font_pixels;
    if (const FT_Error error = FT_Set_Pixel_Sizes(face, 0, font_pixels); error != 0) {
        log_line("Failed to load font: " + font_path + ": FreeType error " + std::to_string(error));
        return false;
    }
    line_height_pixels = std::round(static_cast<float>(face->size->metrics.height) / 64.0f);
    ascender_pixels = std::round(static_cast<float>(face->size->metrics.ascender) / 64.0f);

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
    if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) {
        return false;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    out.advance = std::round(static_cast<float>(slot->advance.x) / 64.0f);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    if (out.width == 0 || out.height == 0) {
        return true; // a blank: advance only
    }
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
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, bitmap.pitch > 0 ? bitmap.pitch : 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, pen_x, pen_y, out.width, out.height, GL_RED, GL_UNSIGNED_BYTE, bitmap.buffer);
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
    if (!face || !rasterise(code, g)) {
        g = Glyph{};
    }
    return glyphs.emplace(code, g).first->second;
}

float TextRenderer::advance(char32_t code) const
{
    // Layout asks through the const metrics interface; the cache fills on first use.
    return const_cast<TextRenderer*>(this)->glyph(code).advance;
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
    layout.layout(text, rect, format, *this, placed);
    const glm::vec4& color = brushes[brush == BRUSH_WHITE ? 1 : 0];
    for (const PlacedGlyph& p : placed) {
        const Glyph& g = glyph(p.code);
        if (g.width == 0) {
            continue;
        }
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
