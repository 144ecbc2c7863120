/*
 * Gathers the draw calls of a frame in `building` and moves them to `completed` on present, where
 * they stay readable until the next present. The names of the passes are logged beside the draws,
 * so their order can be checked too. Starting a frame empties `building`, which drops anything
 * drawn since the last one.
 */
#include "rendering/recording_renderer.h"

void RecordingRenderer::draw_agent_model(const glm::mat4& world, const glm::vec4& color)
{
    building.agents.push_back({world, color});
}

void RecordingRenderer::draw_sprite(UiTexture texture, const PixelRect& rect, const glm::vec4& tint)
{
    building.sprites.push_back({texture, rect, tint});
}

void RecordingRenderer::draw_slider(const PixelRect& bar, const PixelRect& knob, const glm::vec4& bar_color,
                                    const glm::vec4& knob_color)
{
    building.sliders.push_back({bar, knob, bar_color, knob_color});
}

void RecordingRenderer::draw_text(const std::string& text, const TextRect& rect, int format, int brush)
{
    building.texts.push_back({text, rect, format, brush});
}

bool RecordingRenderer::take_screenshot(const std::string& prefix)
{
    // Kept whatever the result, so a screenshot set to fail is recorded too.
    screenshot_prefixes.push_back(prefix);
    return screenshot_result;
}

void RecordingRenderer::begin_frame()
{
    building = {};
    building.passes.push_back("clear");
    // draw_agent_model logs no pass, so this one is named here, even for a frame without agents.
    building.passes.push_back("meshes");
}

void RecordingRenderer::draw_cells(const std::vector<CellInstance>& cells)
{
    building.cells = cells;
    building.passes.push_back("cells");
}

void RecordingRenderer::begin_sprites()
{
    building.passes.push_back("sprites");
}

void RecordingRenderer::begin_text()
{
    building.passes.push_back("text");
}

void RecordingRenderer::draw_lines(const std::vector<LineVertex>& lines)
{
    building.passes.push_back("debug");
    building.lines = lines;
}

void RecordingRenderer::present()
{
    building.passes.push_back("present");
    completed = std::move(building);
    building = {};
    ++presented;
}
