#pragma once
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct World;

// Watches the tree folder while Project One runs: a tree file saved since the
// last look is read again on its own, and when it reads without a problem its
// tree replaces the one the builder holds and every running agent of that
// tree gets a new copy (its board kept). A file that no longer reads leaves
// the builder and the running trees as they were, and its problem is kept
// for the panel until the file reads again.
class TreeReloader {
public:
    // Replaces the trees of `world`'s builder and agents.
    explicit TreeReloader(World& world) : world(world) {}

    // Forgets every file and takes the folder's files as they are now.
    void watch(const std::filesystem::path& folder);
    struct Result {
        std::vector<std::string> reread; // files read again and taken
        int rebuilt = 0;                 // running agents given a new tree
    };
    // Looks at the files' modification times, at most once per `interval` of `now`.
    Result poll(std::chrono::steady_clock::time_point now);
    // Looks now, whatever the interval.
    Result check_files();

    // "<file>, line <n>: <message>" for every file that does not read.
    const std::map<std::string, std::string>& get_problems() const { return problems; }
    const std::filesystem::path& get_folder() const { return folder; }

    static constexpr std::chrono::milliseconds interval{1000};

private:
    // The number of agents given a new tree; -1 when the file did not read.
    int reload(const std::filesystem::path& path);

    World& world;
    std::filesystem::path folder;
    std::map<std::filesystem::path, std::filesystem::file_time_type> seen;
    std::map<std::string, std::string> problems;
    std::chrono::steady_clock::time_point last_look{};
};
