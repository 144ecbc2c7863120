#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

// Matrices follow GLM's column-vector convention: clip = projection * view * world * p.
// "view × projection" in row-vector terms is projection * view here.

struct CellInstance {
    glm::vec3 position;
    glm::vec4 color;
};
static_assert(sizeof(CellInstance) == 28);

struct LineVertex {
    glm::vec3 position;
    glm::vec4 color;
};
static_assert(sizeof(LineVertex) == 28);

// Client pixels, origin top-left, y downwards.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const PixelRect&) const = default;
};

struct TextRect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    bool operator==(const TextRect&) const = default;
};

enum class UiTexture { BUTTON, SLIDER_BAR, SLIDER_KNOB };

enum Brush : int { BRUSH_BLACK = 0, BRUSH_WHITE = 1 };
