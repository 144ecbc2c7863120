/*
 * Parses the text of a grid map into a square grid of walls and open cells, in one pass from the
 * header to the last line. The header sides fix the grid's size, then each row is cut into
 * characters, and each character is classified and stored. The first problem ends the parse with a
 * message that names its line. The result is built in a local grid and handed over at the end, so
 * a failed parse leaves the caller's map alone. The file reader adds loading and logging around
 * this.
 */
#include "files/moving_ai_map.h"

#include <algorithm>
#include <vector>

#include "engine/log.h"
#include "files/map_file.h"
#include "files/text_file.h"

namespace {

constexpr int HEADER_LINES = 4;

// `index` counts from 0, the message from 1.
std::string at_line(size_t index, const std::string& reason)
{
    return "line " + std::to_string(index + 1) + ": " + reason;
}

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// WATER is kept apart from WALL and UNKNOWN so that it can be refused with a reason of its own.
enum class CellKind { OPEN, WALL, WATER, UNKNOWN };

// The format's terrain letters: '.' and 'G' ground, 'S' swamp (entered from
// ground like ground), '@' and 'O' out of bounds, 'T' trees, 'W' water.
CellKind kind_of(std::string_view character)
{
    // A character of several bytes is no terrain letter; it reaches the error message whole.
    if (character.size() != 1) {
        return CellKind::UNKNOWN;
    }
    switch (character[0]) {
    case '.':
    case 'G':
    case 'S':
        return CellKind::OPEN;
    case '@':
    case 'O':
    case 'T':
        return CellKind::WALL;
    case 'W':
        return CellKind::WATER;
    default:
        return CellKind::UNKNOWN;
    }
}

// The characters of a UTF-8 row, each a valid sequence or a single byte that
// starts none, so that a row is measured in characters, not bytes.
std::vector<std::string_view> characters_of(std::string_view row)
{
    std::vector<std::string_view> characters;
    characters.reserve(row.size());
    size_t at = 0;
    while (at < row.size()) {
        const auto lead = static_cast<unsigned char>(row[at]);
        // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start
        // one, such as a stray continuation byte.
        const size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3
                                                                      : (lead & 0xF8) == 0xF0 ? 4 : 0;
        bool valid = length > 0 && at + length <= row.size();
        // Keeps the lead byte's payload bits; each continuation byte then adds six. For C3 A9 that
        // is 0x03, then (0x03 << 6) | 0x29 = 0xE9. For one-byte characters `code` is not used.
        uint32_t code = length == 2 ? lead & 0x1Fu : length == 3 ? lead & 0x0Fu : lead & 0x07u;
        for (size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(row[at + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3Fu);
        }
        // Overlong forms, surrogates and values past the last code point start no character.
        static constexpr uint32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        // C0 80 decodes to 0, below the 0x80 that two bytes must reach, so it counts as two
        // single-byte characters.
        if (valid && length > 1 && (code < minimum[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))) {
            valid = false;
        }
        // At least one byte is taken each time, so the loop ends on malformed text too.
        const size_t taken = valid ? length : 1;
        characters.push_back(row.substr(at, taken));
        at += taken;
    }
    return characters;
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
    // The upper limit is checked here, before the parser allocates a grid of side x side cells.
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
    if (text.starts_with(BYTE_ORDER_MARK)) {
        text.remove_prefix(BYTE_ORDER_MARK.size());
    }
    const std::vector<std::string_view> lines = split_lines(text);
    // Past the end this gives an empty line, so a text cut off in the header gets the usual
    // "expected ..." message instead of an out-of-range read.
    auto line = [&](size_t index) { return index < lines.size() ? lines[index] : std::string_view(); };

    if (split_fields(line(0)) != std::vector<std::string_view>{"type", "octile"}) {
        return at_line(0, "expected \"type octile\", found " + quoted(line(0)));
    }
    int64_t height = 0;
    int64_t width = 0;
    // Two lines are read and a repeated side is refused, so after the loop both sides are set,
    // whichever came first.
    for (size_t index = 1; index <= 2; ++index) {
        if (std::string problem = read_side(line(index), index, height, width); !problem.empty()) {
            return problem;
        }
    }
    if (split_fields(line(3)) != std::vector<std::string_view>{"map"}) {
        return at_line(3, "expected \"map\", found " + quoted(line(3)));
    }

    // A map of height 2 and width 3 gets a 3 x 3 grid whose row 2 stays all walls. The loops below
    // visit the header's rows and columns alone, so they leave the padding untouched.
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
        const std::vector<std::string_view> row = characters_of(lines[index]);
        // Must come before the cells are stored: a row longer than the width could otherwise write
        // into the padding or past the grid.
        if (row.size() != static_cast<size_t>(width)) {
            return at_line(index, "row " + std::to_string(y) + " has " + std::to_string(row.size()) +
                                      " characters, the width is " + std::to_string(width));
        }
        for (size_t x = 0; x < row.size(); ++x) {
            switch (kind_of(row[x])) {
            case CellKind::OPEN:
                grid.cells[y][x] = false;
                break;
            case CellKind::WALL:
                break; // the grid starts as walls
            case CellKind::WATER:
                // Water is entered only from water, so a cell's neighbours depend on its own
                // terrain; the search methods know open cells and walls alone and would give
                // lengths through or around water that the benchmark does not allow.
                return at_line(index, "water \"W\" at x " + std::to_string(x) +
                                          " cannot be searched: it is passable only from water, and the search "
                                          "methods know open cells and walls alone");
            case CellKind::UNKNOWN:
                return at_line(index, "unknown character " + quoted(row[x]) + " at x " + std::to_string(x) +
                                          " (open: . G S, walls: @ O T)");
            }
        }
    }
    // Blank lines after the last row are accepted; anything else means that the header and the
    // rows disagree.
    for (size_t index = HEADER_LINES + static_cast<size_t>(height); index < lines.size(); ++index) {
        if (!is_blank(lines[index])) {
            return at_line(index, "more rows than the height " + std::to_string(height));
        }
    }

    // The header's sides are kept beside the padded grid, because the grid alone no longer shows
    // where the map ends.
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
        // A parse problem begins with "line <n>", so it follows a comma; a read problem above has
        // no line and follows a colon.
        log_line("Map " + path.string() + ", " + problem);
        return false;
    }
    return true;
}
