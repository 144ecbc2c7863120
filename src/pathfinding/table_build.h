#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "pathfinding/search_method.h"
#include "pathfinding/wall_grid.h"

// One method preparing its tables for one map on a worker thread. The build
// owns the method until it is taken back: nobody else touches it meanwhile.
// The worker reads only what the build was made with (the method, its own
// copy of the walls, the cache folder); shared with it are only the cancel
// flag, the percentage and the result below the mutex.
class TableBuild {
public:
    // `cache_folder`: where the method keeps its tables on disk; empty: no disk cache.
    TableBuild(int32_t method_index, std::string method_name, std::unique_ptr<SearchMethod> method,
               const WallGrid& map, std::filesystem::path cache_folder);
    // Cancels a build still running and waits for the worker.
    ~TableBuild();
    TableBuild(const TableBuild&) = delete;
    TableBuild& operator=(const TableBuild&) = delete;

    int32_t method_index() const { return index; }
    const std::string& method_name() const { return name; }
    // For this method and these walls.
    bool builds(int32_t method, const WallGrid& grid) const
    {
        return method == index && grid.hash == map.hash && grid.rows == map.rows && grid.cols == map.cols;
    }
    uint64_t map_hash() const { return map.hash; }
    int percent() const { return progress.load(std::memory_order_relaxed); }
    bool finished() const;

    // Stops the build soon, without waiting for it; the method's tables are
    // then dropped by the method itself.
    void cancel() { cancel_flag.store(true, std::memory_order_relaxed); }

    struct Result {
        // Null when the build threw: a method left halfway through is not used again.
        std::unique_ptr<SearchMethod> method;
        bool ready = false; // the tables of the map are in place
        bool read = false;  // ... and were read from the disk cache, not built
        std::string failure; // what the build threw; empty when it did not
        std::chrono::milliseconds took{0};
    };
    // Waits for the worker, then hands the method back.
    Result take();

private:
    void work();

    int32_t index;
    std::string name;
    WallGrid map; // the worker's own copy
    std::filesystem::path cache_folder;
    std::unique_ptr<SearchMethod> method;
    std::atomic<bool> cancel_flag{false};
    std::atomic<int> progress{0};
    mutable std::mutex lock;
    bool done = false;
    bool ready = false;
    bool read = false;
    std::string failure;
    std::chrono::milliseconds took{0};
    std::thread worker; // last: starts once everything above exists
};
