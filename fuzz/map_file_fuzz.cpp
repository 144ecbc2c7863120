// Map files: any bytes give either a map that matches its own size or a refusal.
#include "files/map_file.h"
#include "fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MapData map;
    if (!read_map_file(write_fuzz_input(data, size), map)) {
        if (map.height != 0 || map.width != 0 || !map.cells.empty()) {
            fuzz_failure("a refused map file changed the map");
        }
        return 0;
    }
    if (map.height < 1 || map.height > MAX_MAP_SIDE || map.width != map.height ||
        map.cells.size() != static_cast<size_t>(map.height)) {
        fuzz_failure("the map's size does not match its cells");
    }
    for (const std::vector<bool>& row : map.cells) {
        if (row.size() != static_cast<size_t>(map.width)) {
            fuzz_failure("a row of the map has the wrong width");
        }
    }
    return 0;
}
