/*
 * Turns the results of a test run into a JSON document and saves it under a name made from the
 * run's name and the time. The write_ helpers nest by level, from results down to cases and grid
 * positions, and all append to one writer, so the order of the calls is the order in the document.
 * The finished text is parsed again before it goes to disk.
 */
#include "path_testing/results_file.h"

#include <sstream>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "engine/log.h"
#include "files/json_helpers.h"
#include "files/timestamp.h"

namespace {

using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

void write_key(Writer& writer, std::string_view key)
{
    // The size is passed along because a string_view need not end in a null character.
    writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
}

void write_string(Writer& writer, std::string_view text)
{
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

void write_grid_pos(Writer& writer, std::string_view key, GridPos pos)
{
    write_key(writer, key);
    writer.StartObject();
    write_key(writer, "Row");
    writer.Int(pos.row);
    write_key(writer, "Col");
    writer.Int(pos.col);
    writer.EndObject();
}

void write_case(Writer& writer, const TestCase& test_case)
{
    writer.StartObject();
    write_key(writer, "Map");
    writer.Int(test_case.map);
    write_grid_pos(writer, "Start", test_case.start);
    write_grid_pos(writer, "Goal", test_case.goal);
    write_key(writer, "Cardinal Distance");
    writer.Int(test_case.cardinal_distance);
    write_key(writer, "Diagonal Distance");
    writer.Int(test_case.diagonal_distance);
    write_key(writer, "Has Solution");
    writer.Bool(test_case.has_solution);
    write_key(writer, "Requires Visual Confirmation");
    writer.Bool(test_case.requires_visual_confirmation);
    // A case without a status gets no "Status" key at all, rather than a null or empty one.
    if (test_case.status) {
        write_key(writer, "Status");
        write_string(writer, *test_case.status);
    }
    writer.EndObject();
}

void write_case_list(Writer& writer, std::string_view key, const std::vector<TestCase>& cases)
{
    // This check has to come before the key is written, since a key without a value would break
    // the enclosing object.
    if (cases.empty()) {
        return;
    }
    write_key(writer, key);
    writer.StartArray();
    for (const TestCase& test_case : cases) {
        write_case(writer, test_case);
    }
    writer.EndArray();
}

void write_result(Writer& writer, const TestResult& result)
{
    writer.StartObject();
    write_key(writer, "Name");
    write_string(writer, result.name);
    write_key(writer, "Status");
    // All three counts appear even when a list below is left out, as in "Passed: 10, Failed: 2,
    // Visual Tests: 0".
    write_string(writer, "Passed: " + std::to_string(result.passed.size()) +
                             ", Failed: " + std::to_string(result.failed.size()) +
                             ", Visual Tests: " + std::to_string(result.visual.size()));
    write_key(writer, "Settings");
    writer.StartObject();
    write_key(writer, "Method");
    write_string(writer, method_name(result.settings.method));
    write_key(writer, "Heuristic");
    write_string(writer, heuristic_name(result.settings.heuristic));
    write_key(writer, "Weight");
    writer.Double(static_cast<double>(result.settings.weight));
    write_key(writer, "Smoothing");
    writer.Bool(result.settings.smoothing);
    write_key(writer, "Rubberbanding");
    writer.Bool(result.settings.rubberbanding);
    writer.EndObject();
    write_case_list(writer, "Failed", result.failed);
    write_case_list(writer, "Visual Tests", result.visual);
    write_case_list(writer, "Passed", result.passed);
    writer.EndObject();
}

} // namespace

std::string format_results(const std::vector<TestResult>& results)
{
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.SetIndent(' ', 4);
    writer.StartArray();
    for (const TestResult& result : results) {
        write_result(writer, result);
    }
    writer.EndArray();
    // The buffer is local and owns the characters, so the text is copied out before it is
    // destroyed.
    return std::string(buffer.GetString(), buffer.GetSize());
}

bool write_results_file(const std::filesystem::path& path, const std::vector<TestResult>& results)
{
    const std::string text = format_results(results);
    // Readers parse these files as UTF-8 JSON; text that is not is never written.
    rapidjson::Document check;
    // Without this flag RapidJSON copies string bytes unchecked, and a name in another encoding
    // would pass as valid.
    check.Parse<rapidjson::kParseValidateEncodingFlag>(text.data(), text.size());
    if (check.HasParseError()) {
        log_line("Error writing file " + path.string() + ": the results hold text that is not valid UTF-8");
        return false;
    }
    return write_text_file(path, text);
}

std::filesystem::path results_file_path(const std::filesystem::path& folder, std::string_view run_name)
{
    std::string safe(run_name);
    for (char& c : safe) {
        // The cast matters where char is signed: the bytes of a UTF-8 "é" (0xC3 0xA9) would be
        // negative there, count as below 0x20 and turn into "__". With it, "a/b" becomes "a_b" and
        // accented names stay whole.
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) {
            c = '_';
        }
    }
    std::ostringstream name;
    name << safe << "_";
    append_timestamp(name, NameKind::NARROW);
    name << ".json";
    return folder / name.str();
}
