/*
 * Loads one map from a path and picks the parser by the file name's extension. Text for the JSON
 * branch is parsed into a document, checked for shape and copied into a grid; the other branch
 * hands the text to the Moving AI parser and keeps the header's sides beside its grid. The JSON
 * document does not record where its values stood, so when a row is refused the text is scanned
 * again to find the line to report. The caller's map is assigned last, after everything has
 * succeeded.
 */
#include "files/opened_map.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "files/map_file.h"
#include "files/moving_ai_map.h"
#include "files/text_file.h"

namespace {

// A map file of the largest side written one cell to a line stays well below this.
constexpr size_t MAX_MAP_FILE_BYTES = size_t(64) << 20;

// Takes a line number that already counts from 1, as line_of returns it.
std::string at_line(size_t line, const std::string& reason)
{
    return "line " + std::to_string(line) + ": " + reason;
}

size_t line_of(std::string_view text, size_t offset)
{
    // An offset past the end counts as the end, so the loop stays inside the text.
    offset = std::min(offset, text.size());
    size_t line = 1;
    for (size_t i = 0; i < offset; ++i) {
        line += text[i] == '\n' ? 1 : 0;
    }
    return line;
}

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The offset where the root array's element `index` begins (the root's own
// start for an index past its end), for text that parsed as JSON.
size_t element_offset(std::string_view text, size_t index)
{
    size_t at = 0;
    while (at < text.size() && text[at] != '[' && text[at] != '{') {
        ++at;
    }
    const size_t root = at;
    int depth = 0;
    size_t seen = 0;
    bool in_string = false;
    bool expecting = false; // at depth 1, the next value begins an element
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (in_string) {
            // Skips the escaped character, so that \" does not end the string and brackets inside
            // strings are not counted.
            if (c == '\\') {
                ++at;
            } else if (c == '"') {
                in_string = false;
            }
            continue;
        }
        // In "[[true],[false]]" with index 1, the bracket at offset 1 is element 0, the comma at
        // offset 7 sets `expecting` again, and the bracket at offset 8 is returned. A ']' here
        // closes an empty root and begins no element.
        if (depth == 1 && expecting && !is_space(c) && c != ']') {
            if (seen == index) {
                return at;
            }
            ++seen;
            expecting = false;
        }
        if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            ++depth;
            // True just for the root's own bracket; opening a nested value leaves it false until
            // the next comma at depth 1.
            expecting = depth == 1;
        } else if (c == ']' || c == '}') {
            if (--depth == 0) {
                break;
            }
        } else if (c == ',' && depth == 1) {
            expecting = true;
        }
    }
    return root;
}

std::string read_json_map(const std::string& text, MapData& map)
{
    rapidjson::Document document;
    // The iterative parser keeps its state on the heap, so deeply nested input cannot exhaust the
    // call stack. Text that is not valid UTF-8 is a parse error.
    document.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(text.data(), text.size());
    if (document.HasParseError()) {
        return at_line(line_of(text, document.GetErrorOffset()), rapidjson::GetParseError_En(document.GetParseError()));
    }
    // No element has the index SIZE_MAX, so this is the line where the root begins, even after
    // leading blank lines.
    const size_t root_line = line_of(text, element_offset(text, SIZE_MAX));
    if (!document.IsArray()) {
        return at_line(root_line, "the map is not an array of rows");
    }
    // Each test relies on the one before it, since RapidJSON must not be asked for elements of a
    // non-array or an empty array. This row's length is what the others are measured against.
    if (document.Empty() || !document[0].IsArray() || document[0].Empty() || !document[0][0].IsBool()) {
        return at_line(line_of(text, element_offset(text, 0)), "the first row is not an array of booleans");
    }
    const rapidjson::SizeType height = document.Size();
    const rapidjson::SizeType width = document[0].Size();
    // Refused before any row of the grid is allocated.
    if (height > MAX_MAP_SIDE || width > MAX_MAP_SIDE) {
        return at_line(root_line, std::to_string(height) + " rows and " + std::to_string(width) +
                                      " columns, at most " + std::to_string(MAX_MAP_SIDE) + " allowed");
    }
    MapData result;
    result.height = int32_t(height);
    result.width = int32_t(width);
    for (rapidjson::SizeType i = 0; i < height; ++i) {
        const rapidjson::Value& row = document[i];
        // A row that is not an array is reported as having 0 booleans.
        if (!row.IsArray() || row.Size() != width) {
            return at_line(line_of(text, element_offset(text, i)),
                           "row " + std::to_string(i) + " has " + std::to_string(row.IsArray() ? row.Size() : 0) +
                               " booleans, the first row has " + std::to_string(width));
        }
        std::vector<bool>& cells = result.cells.emplace_back(width);
        for (rapidjson::SizeType j = 0; j < width; ++j) {
            cells[j] = row[j].IsTrue(); // as in the maps folder: anything but `true` is open
        }
    }
    // Unlike a Moving AI map, a JSON map is not padded. The check comes after the rows, so a row
    // of the wrong length is reported first.
    if (height != width) {
        return at_line(root_line, "the map is not square: " + std::to_string(height) + " rows and " +
                                      std::to_string(width) + " columns");
    }
    map = std::move(result);
    return {};
}

} // namespace

std::string open_map(const std::filesystem::path& path, OpenedMap& map)
{
    std::string text;
    if (std::string problem = read_text_file(path, text, MAX_MAP_FILE_BYTES); !problem.empty()) {
        return problem;
    }
    OpenedMap result;
    result.path = path;
    // The comparison is exact, so "a.MAP" is read as JSON.
    if (path.extension() == ".map") {
        MovingAiMap moving_ai;
        if (std::string problem = parse_moving_ai_map(text, moving_ai); !problem.empty()) {
            return problem;
        }
        result.moving_ai = true;
        result.height = moving_ai.height;
        result.width = moving_ai.width;
        result.grid = std::move(moving_ai.grid);
    } else {
        if (std::string problem = read_json_map(text, result.grid); !problem.empty()) {
            return problem;
        }
        result.height = result.grid.height;
        result.width = result.grid.width;
    }
    map = std::move(result);
    return {};
}
