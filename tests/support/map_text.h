#pragma once
#include <functional>
#include <string>

// JSON text of a map file: `rows` rows of `cols` booleans, true where `wall(row, col)`.
inline std::string map_text(int rows, int cols, const std::function<bool(int, int)>& wall = {})
{
    std::string text = "[\n";
    for (int r = 0; r < rows; ++r) {
        text += "[";
        for (int c = 0; c < cols; ++c) {
            text += (wall && wall(r, c)) ? "true" : "false";
            if (c + 1 < cols) {
                text += ", ";
            }
        }
        text += r + 1 < rows ? "],\n" : "]\n";
    }
    return text + "]\n";
}
