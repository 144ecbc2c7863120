#include "files/moving_ai_map.h"

#include <algorithm>
#include <vector>

#include "engine/log.h"
#include "files/map_file.h"
#include "files/text_file.h"

namespace {

constexpr int HEADER_LINES = 4;

std::string at_line(size_t index, const std::string& reason)
{
    return "line " + std::to_string(index + 1) + ": " + reason;
}

// -1 for a character that is neither open nor a wall.
int wall_of(char c)
{
    switch (c) {
    case '.':
    case 'G':
        return 0;
    case '@':
    case 'O':
    case 'T':
    case 'S':
    case 'W':
        return 1;
    default:
        return -1;
    }
}

bool is_blank(std::string_view line)
{
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// "height <n>" or "width <n>" into `height` or `width`, each once.
std::string read_side(std::string_view line, size_t index, int64_t& height, int64_t& width)
{
    const std::vector<std::string_view> fields = split_fields(line);
    if (fields.size() != 2 || (fields[0] != "height" && fields[0] != "width")) {
        return at_line(index, "expected \"height <rows>\" or \"width <columns>\", found " + quoted(line));
    }
    int64_t& side = fields[0] == "height" ? height : width;
    if (side != 0) {
        return at_line(index, "a second " + std::string(fields[0]));
    }
    if (!parse_count(fields[1], MAX_MAP_SIDE, side) || side == 0) {
        side = 0;
        return at_line(index, std::string(fields[0]) + " " + quoted(fields[1]) + " is not a number from 1 to " +
                                  std::to_string(MAX_MAP_SIDE));
    }
    return {};
}

} // namespace

std::string parse_moving_ai_map(std::string_view text, MovingAiMap& map)
{
    const std::vector<std::string_view> lines = split_lines(text);
    auto line = [&](size_t index) { return index < lines.size() ? lines[index] : std::string_view(); };

    if (split_fields(line(0)) != std::vector<std::string_view>{"type", "octile"}) {
        return at_line(0, "expected \"type octile\", found " + quoted(line(0)));
    }
    int64_t height = 0;
    int64_t width = 0;
    for (size_t index = 1; index <= 2; ++index) {
        if (std::string problem = read_side(line(index), index, height, width); !problem.empty()) {
            return problem;
        }
    }
    if (split_fields(line(3)) != std::vector<std::string_view>{"map"}) {
        return at_line(3, "expected \"map\", found " + quoted(line(3)));
    }

    const size_t side = static_cast<size_t>(std::max(height, width));
    MapData grid;
    grid.height = static_cast<int32_t>(side);
    grid.width = static_cast<int32_t>(side);
    grid.cells.assign(side, std::vector<bool>(side, true));
    for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
        const size_t index = HEADER_LINES + y;
        if (index >= lines.size()) {
            return at_line(index, "the map ends after " + std::to_string(y) + " of its " + std::to_string(height) +
                                      " rows");
        }
        const std::string_view row = lines[index];
        if (row.size() != static_cast<size_t>(width)) {
            return at_line(index, "row " + std::to_string(y) + " has " + std::to_string(row.size()) +
                                      " characters, the width is " + std::to_string(width));
        }
        for (size_t x = 0; x < row.size(); ++x) {
            const int wall = wall_of(row[x]);
            if (wall < 0) {
                return at_line(index, "unknown character " + quoted(row.substr(x, 1)) + " at x " + std::to_string(x) +
                                          " (open: . G, walls: @ O T S W)");
            }
            grid.cells[y][x] = wall == 1;
        }
    }
    for (size_t index = HEADER_LINES + static_cast<size_t>(height); index < lines.size(); ++index) {
        if (!is_blank(lines[index])) {
            return at_line(index, "more rows than the height " + std::to_string(height));
        }
    }

    map.height = static_cast<int32_t>(height);
    map.width = static_cast<int32_t>(width);
    map.grid = std::move(grid);
    return {};
}

bool read_moving_ai_map(const std::filesystem::path& path, MovingAiMap& map)
{
    std::string text;
    if (std::string problem = read_text_file(path, text, MAX_MOVING_AI_FILE_BYTES); !problem.empty()) {
        log_line("Map " + path.string() + ": " + problem);
        return false;
    }
    if (std::string problem = parse_moving_ai_map(text, map); !problem.empty()) {
        log_line("Map " + path.string() + ", " + problem);
        return false;
    }
    return true;
}
