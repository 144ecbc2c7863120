#pragma once
#include <array>
#include <cmath>
#include <optional>

#include <glm/vec4.hpp>

#include "world/tile_type.h"

// How a layer turns one cell's value into the colour of its instance;
// no colour means the cell is not drawn.
template <typename T>
struct LayerColours;

// Walls: one colour for walls, one for open cells.
template <>
struct LayerColours<bool> {
    glm::vec4 wall{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 open{1.0f, 1.0f, 1.0f, 1.0f};

    std::optional<glm::vec4> colour_of(bool value) const { return value ? wall : open; }
};

// Debug colours: drawn with their own rgb at a fixed alpha; exactly White means "nothing here".
template <>
struct LayerColours<glm::vec4> {
    float alpha = 0.9f;

    std::optional<glm::vec4> colour_of(const glm::vec4& value) const
    {
        if (value == glm::vec4(1.0f, 1.0f, 1.0f, 1.0f)) {
            return std::nullopt;
        }
        return glm::vec4(value.x, value.y, value.z, alpha);
    }
};

// Signed analysis values: the colour of the value's sign, its alpha scaled by |value|.
// Every cell is drawn, fully transparent ones included.
template <>
struct LayerColours<float> {
    glm::vec4 positive{0.0f};
    glm::vec4 negative{0.0f};

    std::optional<glm::vec4> colour_of(float value) const
    {
        glm::vec4 colour = value >= 0.0f ? positive : negative;
        colour.w *= std::fabs(value); // w is alpha
        return colour;
    }
};

// Door and plate kinds: one colour per kind.
template <>
struct LayerColours<TileType> {
    std::array<glm::vec4, COUNT + 1> table{};

    std::optional<glm::vec4> colour_of(TileType value) const
    {
        if (value < 0 || value > COUNT) {
            return glm::vec4(0.0f);
        }
        return table[value];
    }
};
