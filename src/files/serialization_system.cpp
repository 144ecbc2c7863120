#include "files/serialization_system.h"

#include <system_error>

#include "engine/log.h"
#include "files/file_problem.h"

namespace fs = std::filesystem;

std::unique_ptr<SerializationSystem> serialization;

namespace {

// Whether `path` exists; a failure other than absence is logged and sets `error`.
bool probe(const fs::path& path, std::error_code& error)
{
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
    while (candidate != candidate.root_path() && !candidate.empty()) {
        const fs::path candidate_maps = candidate / "Maps";
        const fs::path candidate_tests = candidate / "Tests";
        const fs::path candidate_assets = candidate / "Assets";
        const fs::path candidate_output = candidate / "Output";
        const fs::path candidate_trees = candidate / "Source" / "Student" / "Project_1" / "Trees";

        // All four must sit in the same folder. A probe that fails for another
        // reason than absence (a link loop, no permission) ends the search.
        bool all_found = true;
        for (const fs::path* path : {&candidate_maps, &candidate_tests, &candidate_assets, &candidate_trees}) {
            all_found = probe(*path, error);
            if (error) {
                file_system_error = true;
                return false;
            }
            if (!all_found) {
                break;
            }
        }
        if (all_found) {
            root = candidate;
            maps = candidate_maps;
            tests = candidate_tests;
            assets = candidate_assets;
            output = candidate_output;
            trees = candidate_trees;
            return make_output_folder();
        }
        candidate = candidate.parent_path();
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
    file_system_error = static_cast<bool>(error);
    return !error;
}
