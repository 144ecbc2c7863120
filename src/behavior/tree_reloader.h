#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "behavior/behavior_tree_builder.h"
#include "behavior/tree_file_status.h"

struct World;

// One entry of the tree folder that the tree file rule accepts, as a look found it.
struct TreeFolderEntry {
    enum class Kind { FILE, OTHER, UNKNOWN };
    Kind kind = Kind::UNKNOWN;
    // A file: what changes when it is written, replaced, or its permissions
    // change (the status change time).
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modified_ns = 0;
    int64_t changed_ns = 0;
    // Not a regular file (OTHER), or its kind cannot be told (UNKNOWN): why it cannot be read.
    std::string problem;

    bool operator==(const TreeFolderEntry&) const = default;
};
// By file name.
using TreeFolderEntries = std::map<std::string, TreeFolderEntry>;

// The folder's entries that the tree file rule accepts; false with why in
// `problem` when the folder cannot be listed.
bool examine_tree_folder(const std::filesystem::path& folder, TreeFolderEntries& entries, std::string& problem);

// What one look at a tree folder found about one file.
struct TreeFileOutcome {
    enum class Kind { READ, PROBLEM, GONE };
    Kind kind = Kind::PROBLEM;
    std::string file_name;
    std::string problem;               // PROBLEM: the row, starting with the file name
    TreeType type = TreeType::Invalid; // READ: the tree the file names
    TreeRecord tree;                   // READ: its description
};

struct TreeFolderLook {
    TreeFolderEntries entries;              // as found; the earlier ones when the folder cannot be listed
    std::string folder_problem;             // why the folder cannot be listed; empty when it can
    std::vector<TreeFileOutcome> outcomes;  // in file-name order, gone files last
};

// Looks at the tree folder again. A file is read when it is new, changed
// since `before`, or has a problem row (`troubled`); an entry that was a file
// and is something else now, or has a problem row, gets its problem again;
// a file of `before` (or with a row) that is no longer there is gone. Logs
// nothing and reads nothing but its arguments and the folder, so it runs on a
// worker.
TreeFolderLook look_at_tree_folder(const std::filesystem::path& folder, const TreeFolderEntries& before,
                                   const std::set<std::string>& troubled);

// Follows the tree folder while Project One runs, owned by the run (a new run
// is a new world and a new reloader). Once a second a worker looks at the
// folder's tree files; the first update after the look has finished hands its
// result over: a file that reads without a problem replaces the tree it names
// in the world's builder and every running agent of that tree gets a new copy
// (its board kept); a file that does not read leaves the trees as they were
// and keeps a problem row until it reads again or is gone. Each change is
// logged once ("Tree files: ...").
//
// When the worker finishes is up to the machine, so the updates that take its
// looks are part of the run: they are kept in the world's tree_hand_overs, and
// a replay takes its looks at exactly those updates (waiting for one still
// running) and at no other.
class TreeReloader {
public:
    static constexpr std::chrono::milliseconds interval{1000};

    // Replaces the trees of `world`'s builder and agents.
    explicit TreeReloader(World& world);
    // Waits for a look still running.
    ~TreeReloader();
    TreeReloader(const TreeReloader&) = delete;
    TreeReloader& operator=(const TreeReloader&) = delete;

    // Takes the folder's tree files as they are now (before the run reads
    // them, so a file saved in between is read again), forgetting what it
    // followed before. An empty folder: nothing to follow.
    void watch(const std::filesystem::path& folder);
    // Follows nothing any more, once a look still running has finished.
    void stop();

    // Once per update: hands a finished look over, then starts the next look
    // once `interval` has passed since the last one began. `now` is a
    // monotonic clock's reading; the first update only starts the count.
    void update(std::chrono::nanoseconds now);
    // Looks on this thread and hands the result over at once, outside the
    // updates of a run (tests and tools).
    void look_now();

    // A look has been started and not handed over yet.
    bool is_looking() const { return pending.valid(); }
    // Waits until that look has finished; the next update hands it over.
    void wait_for_look() const;

    const TreeFileStatus& get_status() const { return status; }
    const std::filesystem::path& get_folder() const { return folder; }

private:
    // Whether this update takes the pending look: when it has finished, or,
    // in a replay, when the recording took one at this update.
    bool hand_over_now();
    void hand_over(TreeFolderLook look);
    // Keeps `row` for `key`; true when it is new or different.
    bool keep_problem(const std::string& key, const std::string& row);
    // The files with a problem row.
    std::set<std::string> troubled_files() const;

    World& world;
    std::filesystem::path folder;
    TreeFolderEntries entries;
    std::map<std::string, std::string> problems; // by file name; the folder's under ""
    TreeFileStatus status;
    std::future<TreeFolderLook> pending;
    std::optional<std::chrono::nanoseconds> next_look;
};
