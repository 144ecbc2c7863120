/*
 * Reads JSON arrays of rows into square wall grids. read_map_file checks the shape from the
 * outside in, then copies row by row and hands the map over only at the end; read_map_folder
 * applies it to the files of a folder and keeps the maps that load.
 */
#include "files/map_file.h"

#include <string>

#include "engine/log.h"
#include "files/folder_listing.h"
#include "files/json_helpers.h"

namespace fs = std::filesystem;

namespace {

bool report(const fs::path& path, const std::string& text)
{
    log_line("Map " + path.string() + " " + text);
    return false;
}

} // namespace

bool read_map_file(const fs::path& path, MapData& map)
{
    rapidjson::Document document;
    if (!parse_document(path, document)) {
        return false;
    }
    if (!document.IsArray()) {
        return report(path, "Grid data is not an array");
    }
    // Empty is tested before element 0 is touched; the next check does the same for the first row.
    // An empty array is therefore refused here.
    if (document.Empty() || !document[0].IsArray()) {
        return report(path, "Grid data is not a 2D array");
    }
    if (document[0].Empty() || !document[0][0].IsBool()) {
        return report(path, "Grid data is not a 2D array of booleans");
    }

    const rapidjson::SizeType height = document.Size();
    const rapidjson::SizeType width = document[0].Size();
    // The size limit is checked before any cells are allocated, and it keeps the casts to int32_t
    // in range.
    if (height > MAX_MAP_SIDE || width > MAX_MAP_SIDE) {
        return report(path, "Grid data is too large: " + std::to_string(height) + " rows and " +
                                std::to_string(width) + " columns, at most " + std::to_string(MAX_MAP_SIDE) +
                                " allowed");
    }

    // Built in a local, so the caller's map stays unchanged when a later check fails.
    MapData result;
    result.height = static_cast<int32_t>(height);
    result.width = static_cast<int32_t>(width);
    result.cells.reserve(height);
    for (rapidjson::SizeType i = 0; i < height; ++i) {
        const rapidjson::Value& row = document[i];
        // A row that is not an array counts as 0 elements, which cannot match, since width is at
        // least 1 here.
        const rapidjson::SizeType count = row.IsArray() ? row.Size() : 0;
        if (count != width) {
            return report(path, "Grid data has mismatched number of elements at row " + std::to_string(i) +
                                    ", expected " + std::to_string(width) + " but row has " + std::to_string(count));
        }
        std::vector<bool>& cells = result.cells.emplace_back(width);
        for (rapidjson::SizeType j = 0; j < width; ++j) {
            cells[j] = row[j].IsTrue(); // anything but `true` is an open cell
        }
    }

    // Every user of the grid assumes square maps filling the world square.
    if (height != width) {
        // Two full rows of three cells pass the row check and are refused here.
        return report(path, "Grid data is not square: " + std::to_string(height) + " rows and " +
                                std::to_string(width) + " columns");
    }

    map = std::move(result);
    return true;
}

std::vector<MapData> read_map_folder(const fs::path& folder)
{
    std::vector<MapData> maps;
    // The loop keeps the whole temporary listing alive, not just its files member.
    for (const fs::path& file : list_regular_files(folder, "Map folder ", "Map ").files) {
        MapData map;
        // A map that fails is skipped, so indexes close up: if the second of three files is bad,
        // the third becomes map 1.
        if (read_map_file(file, map)) {
            maps.push_back(std::move(map));
        }
    }
    return maps;
}
