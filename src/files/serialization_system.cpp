#include "files/serialization_system.h"

#include "engine/log.h"

namespace fs = std::filesystem;

std::unique_ptr<SerializationSystem> serialization;

bool SerializationSystem::initialize()
{
    return initialize_from(fs::current_path());
}

bool SerializationSystem::initialize_from(const fs::path& start_folder)
{
    log_line("Initializing Serialization System...");

    fs::path candidate = fs::absolute(start_folder);
    while (candidate != candidate.root_path() && !candidate.empty()) {
        const fs::path candidate_maps = candidate / "Maps";
        const fs::path candidate_tests = candidate / "Tests";
        const fs::path candidate_assets = candidate / "Assets";
        const fs::path candidate_output = candidate / "Output";
        const fs::path candidate_trees = candidate / "Source" / "Student" / "Project_1" / "Trees";

        // All four must sit in the same folder; errors other than absence end the program.
        if (fs::exists(candidate_maps) && fs::exists(candidate_tests) && fs::exists(candidate_assets) &&
            fs::exists(candidate_trees)) {
            root = candidate;
            maps = candidate_maps;
            tests = candidate_tests;
            assets = candidate_assets;
            output = candidate_output;
            trees = candidate_trees;
            if (!fs::exists(output)) {
                fs::create_directory(output);
            }
            return true;
        }
        candidate = candidate.parent_path();
    }
    return false;
}
