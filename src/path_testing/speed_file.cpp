/*
 * Loads a list of start and goal positions from a JSON file, as a whole or not at all. The
 * caller's list is cleared first, the entries are checked and gathered in a local list, and that
 * list is handed over only after the last entry has passed. Each refusal on shape is logged with
 * the file's path and, for an entry, its index.
 */
#include "path_testing/speed_file.h"

#include <string>

#include "engine/log.h"
#include "files/json_helpers.h"
#include "path_testing/path_test_file.h"

bool read_speed_file(const std::filesystem::path& path, std::vector<SpeedPair>& pairs)
{
    pairs.clear();
    rapidjson::Document document;
    if (!parse_document(path, document)) {
        return false;
    }
    const std::string where = path.string();
    if (!document.IsArray()) {
        log_line("Speed Test " + where + " is not an array");
        return false;
    }

    std::vector<SpeedPair> read;
    read.reserve(document.Size());
    for (rapidjson::SizeType i = 0; i < document.Size(); ++i) {
        const std::string name = where + "[" + std::to_string(i) + "]";
        const rapidjson::Value& entry = document[i];
        if (!entry.IsArray()) {
            log_line("Speed Pair " + name + " is not an array");
            return false;
        }
        if (entry.Size() < 2) {
            log_line("Speed Pair " + name + " does not have a start and a goal");
            return false;
        }
        if (entry.Size() > 2) {
            log_line("Speed Pair " + name + " has " + std::to_string(entry.Size()) +
                     " elements, not just a start and a goal");
            return false;
        }
        SpeedPair pair;
        // The goal's call stands left of the &&, so it is read even when the start has already
        // failed.
        bool ok = read_grid_pos(entry[0], pair.start, name);
        ok = read_grid_pos(entry[1], pair.goal, name) && ok;
        if (!ok) {
            return false;
        }
        read.push_back(pair);
    }
    pairs = std::move(read);
    return true;
}
