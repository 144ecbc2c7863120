/*
 * Builds each frame from a fixed series of passes and holds the geometry queued for it.
 * add_instance(), add_line() and draw_arrow() only append to two vectors; render() sets the
 * matrices, hands the vectors to the virtual passes and empties them straight after. A scene may
 * therefore queue cells or lines from its own draw calls, provided the pass that consumes them has
 * not yet run.
 */
#include "rendering/renderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

glm::mat4 Renderer::default_view()
{
    static const glm::mat4 view = glm::lookAtRH(glm::vec3(0.0f, 1.0f, -1.0f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    return view;
}

glm::mat4 Renderer::perspective(int width, int height)
{
    // A height of 0 or less counts as 1, so the division stays defined for a window without area.
    const float aspect = static_cast<float>(width) / static_cast<float>(height > 0 ? height : 1);
    return glm::perspectiveRH_ZO(glm::pi<float>() / 4.0f, aspect, 1.0f, 200.0f);
}

float Renderer::interface_scale() const
{
    // Without this a window of no area would give a scale of 0 or less. A 512 by 768 window gives
    // min(1, 0.5, 1) = 0.5.
    if (client_width() <= 0 || client_height() <= 0) {
        return 1.0f;
    }
    return std::min({1.0f, static_cast<float>(client_width()) / static_cast<float>(interface_width),
                     static_cast<float>(client_height()) / static_cast<float>(interface_height)});
}

void Renderer::render(DrawnScene* scene)
{
    projection = perspective(client_width(), client_height());
    if (!adjustment.is_identity()) {
        projection = adjustment.matrix() * projection;
    }
    view = (scene ? scene->camera_view() : std::nullopt).value_or(default_view());
    view_projection = projection * view;

    begin_frame();
    if (scene) {
        scene->draw_meshes();
    }

    // Cells queued by draw_meshes() are still in time here; those added by a later pass wait for
    // the next frame.
    draw_cells(cell_instances);
    cell_instances.clear();

    begin_sprites();
    if (scene) {
        scene->draw_sprites();
    }
    end_sprites();

    begin_text();
    if (scene) {
        scene->draw_text();
    }
    if (!status_line.empty()) {
        draw_text(status_line, status_line_rect(), 8, 0);
    }
    end_text();

    if (scene) {
        scene->draw_debug();
    }
    draw_lines(line_vertices);
    line_vertices.clear();

    // The overlay needs its own sprite and text passes because it has to come after the debug
    // lines.
    if (scene && scene->has_overlay()) {
        begin_sprites();
        scene->draw_overlay_sprites();
        end_sprites();
        begin_text();
        scene->draw_overlay_text();
        end_text();
        scene->draw_overlay_windows();
    }

    present();
}

TextRect Renderer::status_line_rect() const
{
    const float width = static_cast<float>(client_width());
    const float height = static_cast<float>(client_height());
    return {width - 248.0f, height - 24.0f, width - 8.0f, height - 4.0f};
}

void Renderer::add_line(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color)
{
    line_vertices.push_back({from, color});
    line_vertices.push_back({to, color});
}

void Renderer::add_instance(const glm::vec3& position, const glm::vec4& color)
{
    cell_instances.push_back({position, color});
}

void Renderer::draw_arrow(const glm::vec3& head, const glm::vec3& tail, float cell_size)
{
    // Barbs leave the head toward the tail at +-pi/16 about the vertical axis.
    static const float cos_barb = std::cos(0.19634955f);
    static const float sin_barb = std::sin(0.19634955f);
    const glm::vec4 red(1.0f, 0.0f, 0.0f, 1.0f);

    glm::vec3 d = tail - head;
    const float length = glm::length(d);
    // When head and tail coincide, dividing by the length would give NaN; a zero direction
    // collapses the barbs onto the head instead.
    d = length > 0.0f ? d / length : glm::vec3(0.0f);
    d *= 0.6f * cell_size;

    const glm::vec3 r1(d.x * cos_barb + d.z * sin_barb, d.y, -d.x * sin_barb + d.z * cos_barb);
    const glm::vec3 r2(d.x * cos_barb - d.z * sin_barb, d.y, d.x * sin_barb + d.z * cos_barb);

    line_vertices.push_back({head, red});
    line_vertices.push_back({tail, red});
    line_vertices.push_back({head, red});
    line_vertices.push_back({head + r1, red});
    line_vertices.push_back({head, red});
    line_vertices.push_back({head + r2, red});
}
