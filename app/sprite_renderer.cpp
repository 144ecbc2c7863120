/*
 * Collects tinted quads for one pass and draws them with as few calls as their order allows. begin
 * empties the vertex batch and the run list, draw adds a quad and extends the last run or starts a
 * new one, and end uploads the vertices once and draws run by run. initialize must have succeeded
 * first, with a GL context current, since the others use its program, batch and textures.
 */
#include "sprite_renderer.h"

#include "engine/log.h"
#include "asset_path.h"
#include "gl_program.h"
#include "rendering/dds_image.h"

namespace {

// draw picks a texture by the numeric value of UiTexture, so this order must follow that
// enumeration.
constexpr const char* texture_files[3] = {"button.dds", "slider_bar.dds", "slider_knob.dds"};

GLuint upload_texture(const RgbaImage& image)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    // Only level 0 is uploaded, and GL's default minifying filter wants mipmaps; without this line
    // the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

} // namespace

bool SpriteRenderer::initialize()
{
    ProgramStage stage = ProgramStage::NONE;
    std::string error;
    program.reset(build_program({asset_path("SpriteVertexShader.glsl"), asset_path("SpritePixelShader.glsl")}, stage, error));
    if (!program || !batch.initialize(256)) {
        log_line("Failed to create ui sprite batch: " + describe_program_failure(stage, error));
        return false;
    }
    client_size_location = glGetUniformLocation(program.get(), "client_size");
    glUseProgram(program.get());
    // glUniform1i acts on the program in use, so glUseProgram comes first; 0 matches the
    // GL_TEXTURE0 that end activates.
    glUniform1i(glGetUniformLocation(program.get(), "sprite_texture"), 0);
    runs.reserve(256);

    for (size_t i = 0; i < textures.size(); ++i) {
        RgbaImage image;
        const std::string path = asset_path(texture_files[i]);
        if (!load_dds(path, image, error)) {
            log_line("Failed to load ui texture " + path + ": " + error);
            return false;
        }
        textures[i].reset(upload_texture(image));
    }
    return true;
}

void SpriteRenderer::begin()
{
    batch.clear();
    runs.clear();
}

void SpriteRenderer::draw(UiTexture texture, const PixelRect& rect, const glm::vec4& tint)
{
    const GLuint id = textures[static_cast<size_t>(texture)].get();
    const GLint first = static_cast<GLint>(batch.vertex_count());
    batch.add_quad(static_cast<float>(rect.left), static_cast<float>(rect.top), static_cast<float>(rect.right),
                   static_cast<float>(rect.bottom), 0.0f, 0.0f, 1.0f, 1.0f, tint);
    // Merging only with the last run keeps overlapping sprites in order: button, button, knob
    // gives runs (first 0, count 12) and (12, 6), while button, knob, button needs three.
    if (!runs.empty() && runs.back().texture == id) {
        runs.back().count += 6;
    } else {
        runs.push_back({id, first, 6});
    }
}

void SpriteRenderer::end(int client_width, int client_height)
{
    // Reset before the early return, so a pass without sprites reports zero.
    draw_calls = 0;
    if (runs.empty()) {
        return;
    }
    batch.upload_and_bind();
    bind_screen_space_program(program.get(), client_size_location, client_width, client_height);
    // The interface's blend: straight alpha for colour, alpha added up.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    glActiveTexture(GL_TEXTURE0);
    for (const Run& run : runs) {
        glBindTexture(GL_TEXTURE_2D, run.texture);
        glDrawArrays(GL_TRIANGLES, run.first, run.count);
        ++draw_calls;
    }
    glBindVertexArray(0);
}
