/*
 * Fills in the Renderer interface with empty bodies, so that code which draws can run unchanged
 * without a display.
 */
#pragma once
#include "rendering/renderer.h"

// Draws nothing: for runs without a display.
class NullRenderer final : public Renderer {
public:
    // A fixed size that is not zero, so layout code still has a client area to work with.
    int client_width() const override { return 1024; }
    int client_height() const override { return 768; }
    void draw_agent_model(const glm::mat4&, const glm::vec4&) override {}
    void draw_sprite(UiTexture, const PixelRect&, const glm::vec4&) override {}
    void draw_slider(const PixelRect&, const PixelRect&, const glm::vec4&, const glm::vec4&) override {}
    void draw_text(const std::string&, const TextRect&, int, int) override {}
    // No picture is written, so the caller is told so.
    bool take_screenshot(const std::string&) override { return false; }

protected:
    void begin_frame() override {}
    void draw_cells(const std::vector<CellInstance>&) override {}
    void draw_lines(const std::vector<LineVertex>&) override {}
    void present() override {}
};
