#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec4.hpp>

// A painter that keeps every colour write in order and the colours they leave.
class SearchRecorder {
public:
    struct Write {
        bool open; // blue when true, yellow when false
        int32_t row;
        int32_t col;
        bool operator==(const Write&) const = default;
    };

    SearchRecorder(int32_t rows, int32_t cols) : colours(size_t(rows) * size_t(cols), white), cols(cols) {}

    void opened(int32_t row, int32_t col) { paint(true, row, col); }
    void closed(int32_t row, int32_t col) { paint(false, row, col); }

    std::vector<Write> writes;
    std::vector<glm::vec4> colours;

    // The cells that went to the closed list, in order.
    std::vector<std::pair<int32_t, int32_t>> closed_cells() const
    {
        std::vector<std::pair<int32_t, int32_t>> cells;
        for (const Write& w : writes) {
            if (!w.open) {
                cells.emplace_back(w.row, w.col);
            }
        }
        return cells;
    }

    static constexpr glm::vec4 white{1, 1, 1, 1};
    static constexpr glm::vec4 blue{0, 0, 1, 1};
    static constexpr glm::vec4 yellow{1, 1, 0, 1};

private:
    void paint(bool open, int32_t row, int32_t col)
    {
        writes.push_back({open, row, col});
        colours[size_t(row) * size_t(cols) + size_t(col)] = open ? blue : yellow;
    }

    int32_t cols;
};
