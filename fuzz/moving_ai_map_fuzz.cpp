// Moving AI map files: any bytes give either a square grid, padded with walls,
// that holds the header's size, or a refusal that leaves the map as it was.
#include <algorithm>
#include <string_view>
#include <vector>

#include "files/map_file.h"
#include "files/moving_ai_map.h"
#include "fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MovingAiMap map;
    if (!parse_moving_ai_map(std::string_view(reinterpret_cast<const char*>(data), size), map).empty()) {
        if (map.height != 0 || map.width != 0 || !map.grid.cells.empty()) {
            fuzz_failure("a refused map changed the map");
        }
        return 0;
    }
    const int32_t side = map.grid.height;
    if (map.height < 1 || map.width < 1 || map.height > MAX_MAP_SIDE || map.width > MAX_MAP_SIDE ||
        side != std::max(map.height, map.width) || map.grid.width != side ||
        map.grid.cells.size() != static_cast<size_t>(side)) {
        fuzz_failure("the grid's size does not match the header");
    }
    for (int32_t row = 0; row < side; ++row) {
        const std::vector<bool>& cells = map.grid.cells[static_cast<size_t>(row)];
        if (cells.size() != static_cast<size_t>(side)) {
            fuzz_failure("a row of the grid has the wrong width");
        }
        for (int32_t col = 0; col < side; ++col) {
            if ((row >= map.height || col >= map.width) && !cells[static_cast<size_t>(col)]) {
                fuzz_failure("the padding holds an open cell");
            }
        }
    }
    // The file reader gives the same answer as the text reader.
    MovingAiMap from_file;
    if (!read_moving_ai_map(write_fuzz_input(data, size), from_file) || from_file.grid.cells != map.grid.cells) {
        fuzz_failure("the file reader and the text reader disagree");
    }
    return 0;
}
