/*
 * Turns a path test JSON file into a TestFile, logging each problem it finds on the way.
 * read_test_file parses the document and hands the settings object and each expected result to
 * their own readers, which in turn use the member helpers and read_grid_pos. Each struct reader
 * fills a local value and copies it out only when everything in it was good, so a caller's object
 * is never left half written.
 */
#include "path_testing/path_test_file.h"

#include <string>

#include "engine/log.h"
#include "files/json_helpers.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view file_label = "Test Case";
constexpr std::string_view file_label_spaced = "Test Case ";
constexpr std::string_view settings_label = "Pathing Settings ";
constexpr std::string_view case_label = "Test Data ";
constexpr std::string_view position_label = "Grid Position ";

// Returns false in every case, so a caller can log a problem and give up, or clear its ok flag, in
// one expression.
bool fail(const std::string& message)
{
    log_line(message);
    return false;
}

// Reads a name as text and turns it into a table index through lookup, which is method_index or
// heuristic_index here. The index is left alone when the member cannot be read as a string.
bool read_name_member(const rapidjson::Value& object, std::string_view member, int32_t& index,
                      int32_t (*lookup)(std::string_view), const std::string& where)
{
    std::string text;
    if (!get_string_member(find_member(object, member), text, settings_label, member, where)) {
        return false;
    }
    index = lookup(text); // an unknown name becomes "Invalid" without a message
    return true;
}

bool read_settings(const rapidjson::Value& value, PathSettings& settings, const std::string& where)
{
    if (!value.IsObject()) {
        return fail(std::string(settings_label) + where + " is not an object");
    }
    // These two settings do not come from the file: a test always searches without single stepping
    // and with debug colouring.
    PathSettings read;
    read.single_step = false;
    read.debug_coloring = true;
    // Every member is tried, so all of the problems are reported at once.
    bool ok = read_name_member(value, "Method", read.method, method_index, where);
    // The read stands to the left of && ok on purpose: with ok first, an earlier failure would
    // short-circuit the read and hide this member's problem.
    ok = read_name_member(value, "Heuristic", read.heuristic, heuristic_index, where) && ok;
    ok = get_float_member(find_member(value, "Weight"), read.weight, settings_label, "Weight", where) && ok;
    ok = get_bool_member(find_member(value, "Smoothing"), read.smoothing, settings_label, "Smoothing", where) && ok;
    ok = get_bool_member(find_member(value, "Rubberbanding"), read.rubberbanding, settings_label, "Rubberbanding",
                         where) &&
         ok;
    if (ok) {
        settings = read;
    }
    return ok;
}

// A missing member is reported here, because read_grid_pos needs an existing value to look at. A
// member that is present but malformed is reported there, under the name given in where.
bool read_position_member(const rapidjson::Value& object, std::string_view member, GridPos& pos,
                          const std::string& where)
{
    const rapidjson::Value* value = find_member(object, member);
    if (!value) {
        return fail(std::string(case_label) + where + " does not have a " + std::string(member) + " member");
    }
    return read_grid_pos(*value, pos, where);
}

bool read_test_case(const rapidjson::Value& value, TestCase& test_case, const std::string& where)
{
    if (!value.IsObject()) {
        return fail(std::string(case_label) + where + " is not an object");
    }
    // Filled member by member and handed over only if all of them were good; status stays unset,
    // since no run has judged the case yet.
    TestCase read;
    bool ok = get_int_member(find_member(value, "Map"), read.map, case_label, "Map", where);
    ok = read_position_member(value, "Start", read.start, where) && ok;
    ok = read_position_member(value, "Goal", read.goal, where) && ok;
    ok = get_int_member(find_member(value, "Cardinal Distance"), read.cardinal_distance, case_label,
                        "Cardinal Distance", where) &&
         ok;
    ok = get_int_member(find_member(value, "Diagonal Distance"), read.diagonal_distance, case_label,
                        "Diagonal Distance", where) &&
         ok;
    ok = get_bool_member(find_member(value, "Has Solution"), read.has_solution, case_label, "Has Solution", where) &&
         ok;
    ok = get_bool_member(find_member(value, "Requires Visual Confirmation"), read.requires_visual_confirmation,
                         case_label, "Requires Visual Confirmation", where) &&
         ok;
    // A "Status" member is the output of an earlier run and is not read.
    if (ok) {
        test_case = read;
    }
    return ok;
}

} // namespace

// A value that is not an object is refused before its members are looked up. Row and Col are then
// both tried, so a position lacking both gives two problems.
bool read_grid_pos(const rapidjson::Value& value, GridPos& pos, std::string_view object_name)
{
    if (!value.IsObject()) {
        return fail(std::string(position_label) + std::string(object_name) + " is not an object");
    }
    GridPos read;
    bool ok = get_int_member(find_member(value, "Row"), read.row, position_label, "Row", object_name);
    ok = get_int_member(find_member(value, "Col"), read.col, position_label, "Col", object_name) && ok;
    if (ok) {
        pos = read;
    }
    return ok;
}

bool read_test_file(const fs::path& path, TestFile& file)
{
    rapidjson::Document document;
    if (!parse_document(path, document)) {
        return false;
    }
    const std::string where = path.string();
    if (!document.IsObject()) {
        return fail(std::string(file_label) + where + " is not an object");
    }

    TestFile read;
    bool ok = get_string_member(find_member(document, "Name"), read.name, file_label, "Name", where);

    if (const rapidjson::Value* settings = find_member(document, "Settings")) {
        ok = read_settings(*settings, read.settings, where) && ok;
    } else {
        ok = fail(std::string(file_label) + where + " does not have a Settings member");
    }

    const rapidjson::Value* expected = find_member(document, "Expected Results");
    // A missing or wrongly typed list ends the read at once, but only after the problems of the
    // name and the settings have been logged.
    if (!expected) {
        return fail(std::string(file_label_spaced) + where + " does not have an expected results member");
    }
    if (!expected->IsArray()) {
        return fail(std::string(file_label_spaced) + where + " expected results member is not an array");
    }
    // Bad names or settings stop the read here, before any case is looked at.
    if (!ok) {
        return false;
    }

    read.cases.reserve(expected->Size());
    for (const rapidjson::Value& entry : expected->GetArray()) {
        TestCase test_case;
        if (!read_test_case(entry, test_case, where)) {
            return false;
        }
        read.cases.push_back(test_case);
    }
    // The whole TestFile is replaced, so whatever the caller's object held before, its case queue
    // included, is gone after a success.
    file = std::move(read);
    return true;
}
