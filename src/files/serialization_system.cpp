/*
 * Finds the working folders by walking from a start folder towards the root and probing each
 * folder for the four required names. The first folder that holds them all becomes the root, and
 * the other paths are derived from it before Output is probed and, if absent, created. A probe
 * error ends the search at once and sets the flag that tells a failing file system from a plain
 * miss. On a miss, the nearest partial match supplies the log message.
 */
#include "files/serialization_system.h"

#include <array>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/log.h"
#include "files/file_problem.h"

namespace fs = std::filesystem;


namespace {

constexpr std::string_view trees_folder = "Source/Student/Project_1/Trees";
// Probed in this order.
constexpr std::array<std::string_view, 4> required_folders{"Maps", "Tests", "Assets", trees_folder};

// "A", "A and B", "A, B and C" (with `last` for "and").
template <class Names>
std::string join_names(const Names& names, std::string_view last)
{
    // Three names with "or" give "A, B or C": the separator before the last name is the word, the
    // earlier ones are commas.
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            text += i + 1 == names.size() ? " " + std::string(last) + " " : ", ";
        }
        text += names[i];
    }
    return text;
}

// Whether `path` exists; a failure other than absence is logged and sets `error`.
bool probe(const fs::path& path, std::error_code& error)
{
    // The call clears `error` when the path exists or is merely absent, so one error object can
    // serve a whole series of probes.
    const bool found = fs::exists(path, error);
    if (error) {
        log_line("Working folder " + path.string() + " cannot be examined: " + describe_file_error(path, error));
    }
    return found;
}

} // namespace

bool SerializationSystem::initialize()
{
    std::error_code error;
    const fs::path current = fs::current_path(error);
    if (error) {
        log_line("Initializing Serialization System...");
        log_line("The current folder cannot be read: " + error.message());
        // initialize_from() is not reached on this path, so the flag has to be set here.
        file_system_error = true;
        return false;
    }
    return initialize_from(current);
}

bool SerializationSystem::initialize_from(const fs::path& start_folder)
{
    log_line("Initializing Serialization System...");
    file_system_error = false;

    std::error_code error;
    fs::path candidate = fs::absolute(start_folder, error);
    if (error) {
        log_line("Working folder " + start_folder.string() + " cannot be examined: " + error.message());
        file_system_error = true;
        return false;
    }
    // The nearest folder holding some of the four, and what it lacks, for the
    // message when no folder holds them all.
    const fs::path start = candidate;
    fs::path partial;
    std::vector<std::string_view> partial_lacks;
    // The root path is its own parent, so without the first test the walk would not end.
    while (candidate != candidate.root_path() && !candidate.empty()) {
        const fs::path candidate_output = candidate / "Output";
        const fs::path candidate_trees = candidate / trees_folder;

        // All four must sit in the same folder. A probe that fails for another
        // reason than absence (a link loop, no permission) ends the search.
        std::vector<std::string_view> lacks;
        for (const std::string_view name : required_folders) {
            const bool found = probe(candidate / name, error);
            if (error) {
                file_system_error = true;
                return false;
            }
            if (!found) {
                lacks.push_back(name);
            }
        }
        // The paths are assigned together, and only on a full match; a search that finds nothing
        // leaves those of an earlier one in place.
        if (lacks.empty()) {
            root = candidate;
            maps = candidate / "Maps";
            tests = candidate / "Tests";
            assets = candidate / "Assets";
            output = candidate_output;
            trees = candidate_trees;
            return make_output_folder();
        }
        // The walk goes upwards, so the first partial match is the nearest; later ones do not
        // replace it. A folder lacking all four says nothing useful and is passed over.
        if (partial.empty() && lacks.size() < required_folders.size()) {
            partial = candidate;
            partial_lacks = std::move(lacks);
        }
        candidate = candidate.parent_path();
    }
    if (partial.empty()) {
        log_line("Working folders not found: no folder from " + start.string() + " up holds " +
                 join_names(required_folders, "or"));
    } else {
        log_line("Working folders not found: " + partial.string() + " lacks " + join_names(partial_lacks, "and") +
                 " (Maps, Tests, Assets and " + std::string(trees_folder) + " must all be in one folder)");
    }
    return false;
}

bool SerializationSystem::make_output_folder()
{
    std::error_code error;
    if (probe(output, error)) {
        return true;
    }
    if (!error) {
        fs::create_directory(output, error);
        if (error) {
            log_line("Output folder " + output.string() + " cannot be created: " +
                     describe_file_error(output, error));
        }
    }
    // `error` now comes from the probe or from the creation, whichever ran last, so either failure
    // is reported the same way.
    file_system_error = static_cast<bool>(error);
    return !error;
}
