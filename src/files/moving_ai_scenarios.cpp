/*
 * Parses a list of path problems for a map whose sides are already known. The version on the first
 * line is settled first, because it decides how precise the optimal lengths are taken to be. Each
 * further line that is not blank is split into fields, checked against the map's sides and turned
 * into one scenario. A single bad line rejects the whole text, and the caller's list is replaced
 * after the last line has passed. The file reader adds loading and logging.
 */
#include "files/moving_ai_scenarios.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <tuple>

#include "engine/log.h"
#include "files/text_file.h"

namespace {

constexpr size_t FIELD_COUNT = 9;
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
// The order is that of the columns in the file. The values index `fields`, `number` and `names`
// alike, so all of them must change together.
enum Field : size_t { BUCKET, MAP, WIDTH, HEIGHT, START_X, START_Y, GOAL_X, GOAL_Y, OPTIMAL };

std::string at_line(size_t index, const std::string& reason)
{
    return "line " + std::to_string(index + 1) + ": " + reason;
}

bool is_blank(std::string_view line)
{
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// A finite, non-negative decimal number, the whole token.
bool parse_length(std::string_view token, double& value)
{
    double result = 0.0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), result);
    // from_chars also accepts "inf" and "nan", hence the finite check; comparing `end` refuses
    // trailing characters, as in "1.5x".
    if (error != std::errc() || end != token.data() + token.size() || !std::isfinite(result) || result < 0.0) {
        return false;
    }
    value = result;
    return true;
}

enum class Version { NONE, ONE, ONE_POINT_ZERO };

// "version 1" files write optimal lengths to six significant digits or more,
// "version 1.0" files to two decimals.
Version version_of(std::string_view line)
{
    const std::vector<std::string_view> fields = split_fields(line);
    if (fields.size() != 2 || fields[0] != "version") {
        return Version::NONE;
    }
    // Compared as text, since "1" and "1.0" are the same number but mean different precision.
    return fields[1] == "1" ? Version::ONE : fields[1] == "1.0" ? Version::ONE_POINT_ZERO : Version::NONE;
}

// The step of the last decimal of a length written to a fixed number of
// decimals: two, or as many as `token` carries.
double fixed_decimals_resolution(std::string_view token)
{
    const size_t point = token.find('.');
    const size_t end = token.find_first_of("eE");
    size_t decimals = point == std::string_view::npos ? 0 : std::min(end, token.size()) - point - 1;
    decimals = std::clamp<size_t>(decimals, 2, 15);
    return std::pow(10.0, -static_cast<double>(decimals));
}

// All checks come before the first write to `scenario`. Their order matters: the field count
// allows the indexing, and the parsed numbers allow the comparisons with the map.
std::string read_scenario(std::string_view line, size_t index, int32_t map_width, int32_t map_height,
                          Version version, MovingAiScenario& scenario)
{
    const std::vector<std::string_view> fields = split_fields(line);
    if (fields.size() != FIELD_COUNT) {
        return at_line(index, std::to_string(fields.size()) + " fields where a scenario has 9 (bucket, map, width, "
                              "height, start x, start y, goal x, goal y, optimal length)");
    }
    // The limit makes the casts to int32_t below lossless.
    constexpr int64_t most = std::numeric_limits<int32_t>::max();
    // The slots of MAP and OPTIMAL stay 0; those two fields are not whole numbers and are taken
    // from `fields`.
    int64_t number[FIELD_COUNT] = {};
    static constexpr const char* names[FIELD_COUNT] = {"bucket", "map",     "width",  "height", "start x",
                                                       "start y", "goal x", "goal y", "optimal length"};
    for (const Field field : {BUCKET, WIDTH, HEIGHT, START_X, START_Y, GOAL_X, GOAL_Y}) {
        if (!parse_count(fields[field], most, number[field])) {
            return at_line(index, std::string("the ") + names[field] + " " + quoted(fields[field]) +
                                      " is not a whole number from 0 to " + std::to_string(most));
        }
    }
    double optimal = 0.0;
    if (!parse_length(fields[OPTIMAL], optimal)) {
        return at_line(index, "the optimal length " + quoted(fields[OPTIMAL]) + " is not a non-negative number");
    }
    // From here on the scenario's sides equal the map's, so the bounds check below can use either.
    if (number[WIDTH] != map_width || number[HEIGHT] != map_height) {
        return at_line(index, "the scenario's map is " + std::to_string(number[WIDTH]) + " x " +
                                  std::to_string(number[HEIGHT]) + " (width x height), the map is " +
                                  std::to_string(map_width) + " x " + std::to_string(map_height));
    }
    for (const auto& [x, y, which] : {std::tuple{START_X, START_Y, "start"}, std::tuple{GOAL_X, GOAL_Y, "goal"}}) {
        // Coordinates count from 0: on a map 32 wide, x 31 is the last column and x 32 is refused.
        // Whether the cell is open is not checked here.
        if (number[x] >= map_width || number[y] >= map_height) {
            return at_line(index, std::string("the ") + which + " (x " + std::to_string(number[x]) + ", y " +
                                      std::to_string(number[y]) + ") is off the " + std::to_string(map_width) +
                                      " x " + std::to_string(map_height) + " map");
        }
    }
    scenario.bucket = static_cast<int32_t>(number[BUCKET]);
    scenario.map_name = std::string(fields[MAP]);
    scenario.start_x = static_cast<int32_t>(number[START_X]);
    scenario.start_y = static_cast<int32_t>(number[START_Y]);
    scenario.goal_x = static_cast<int32_t>(number[GOAL_X]);
    scenario.goal_y = static_cast<int32_t>(number[GOAL_Y]);
    scenario.optimal = optimal;
    // 0 tells the user of the scenario that no fixed rounding step is known.
    scenario.optimal_resolution = version == Version::ONE_POINT_ZERO ? fixed_decimals_resolution(fields[OPTIMAL]) : 0.0;
    scenario.line = static_cast<int32_t>(index + 1);
    return {};
}

} // namespace

std::string parse_moving_ai_scenarios(std::string_view text, int32_t map_width, int32_t map_height,
                                      std::vector<MovingAiScenario>& scenarios)
{
    if (text.starts_with(BYTE_ORDER_MARK)) {
        text.remove_prefix(BYTE_ORDER_MARK.size());
    }
    const std::vector<std::string_view> lines = split_lines(text);
    // An empty text has no first line to look at and ends in the same error as a wrong one.
    const Version version = lines.empty() ? Version::NONE : version_of(lines[0]);
    if (version == Version::NONE) {
        return at_line(0, "expected \"version 1\", found " + quoted(lines.empty() ? std::string_view() : lines[0]));
    }
    std::vector<MovingAiScenario> result;
    // `index` also counts the blank lines that are skipped, so reported line numbers match the
    // file.
    for (size_t index = 1; index < lines.size(); ++index) {
        if (is_blank(lines[index])) {
            continue;
        }
        MovingAiScenario scenario;
        if (std::string problem = read_scenario(lines[index], index, map_width, map_height, version, scenario);
            !problem.empty()) {
            return problem;
        }
        result.push_back(std::move(scenario));
    }
    // Replaces what the list held instead of adding to it; a text with just the version line gives
    // an empty list.
    scenarios = std::move(result);
    return {};
}

bool read_moving_ai_scenarios(const std::filesystem::path& path, const MovingAiMap& map,
                              std::vector<MovingAiScenario>& scenarios)
{
    std::string text;
    if (std::string problem = read_text_file(path, text, MAX_MOVING_AI_FILE_BYTES); !problem.empty()) {
        log_line("Scenarios " + path.string() + ": " + problem);
        return false;
    }
    // The sides are the header's, not those of the padded grid, so a cell in the padding is
    // refused as off the map. Width comes before height in this call.
    if (std::string problem = parse_moving_ai_scenarios(text, map.width, map.height, scenarios); !problem.empty()) {
        log_line("Scenarios " + path.string() + ", " + problem);
        return false;
    }
    return true;
}
