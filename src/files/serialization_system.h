#pragma once
#include <filesystem>
#include <memory>

// The working folders. initialize() walks up from a start folder to the nearest
// one that holds Maps, Tests, Assets and Source/Student/Project_1/Trees, and
// creates Output there when it is missing.
class SerializationSystem {
public:
    // Searches from the current directory; false after one line naming what is
    // missing when no folder up to the file system root qualifies (the nearest
    // folder holding some of the four and the ones it lacks), or naming the
    // path and the reason when the file system fails (a link loop, no
    // permission, Output that cannot be created).
    bool initialize();
    bool initialize_from(const std::filesystem::path& start_folder);
    // The last search failed on a file-system error rather than finding nothing.
    bool failed_on_file_system_error() const { return file_system_error; }

    const std::filesystem::path& get_root_path() const { return root; }
    const std::filesystem::path& get_maps_path() const { return maps; }
    const std::filesystem::path& get_tests_path() const { return tests; }
    const std::filesystem::path& get_assets_path() const { return assets; }
    const std::filesystem::path& get_output_path() const { return output; }
    const std::filesystem::path& get_trees_path() const { return trees; }

private:
    bool make_output_folder();

    std::filesystem::path root;
    std::filesystem::path maps;
    std::filesystem::path tests;
    std::filesystem::path assets;
    std::filesystem::path output;
    std::filesystem::path trees;
    bool file_system_error = false;
};
