#include "pathfinding/table_build.h"

#include <exception>

#include <sys/resource.h>
#include <unistd.h>

TableBuild::TableBuild(int32_t method_index, std::string method_name, std::unique_ptr<SearchMethod> built_method,
                       const WallGrid& grid, std::filesystem::path folder)
    : index(method_index), name(std::move(method_name)), map(grid), cache_folder(std::move(folder)),
      method(std::move(built_method)), worker([this] { work(); })
{
}

TableBuild::~TableBuild()
{
    cancel();
    if (worker.joinable()) {
        worker.join();
    }
}

void TableBuild::work()
{
    // The window's thread goes first: on a busy machine the build slows down,
    // not the frames. Threads the build starts inherit this.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
    const auto start = std::chrono::steady_clock::now();
    BuildControl control;
    control.cancel = &cancel_flag;
    control.progress = [this](int percent) { progress.store(percent, std::memory_order_relaxed); };
    control.cache_folder = cache_folder;
    bool from_cache = false;
    control.tables_read = [&from_cache] { from_cache = true; };
    bool made = false;
    bool threw = false;
    std::string thrown;
    // An exception must not leave the thread (that would end the program):
    // the owner reports it and keeps running.
    try {
        made = method->prepare(map, control);
    } catch (const std::exception& error) {
        threw = true;
        thrown = error.what();
    } catch (...) {
        threw = true;
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    const std::lock_guard<std::mutex> guard(lock);
    if (threw) {
        method.reset();
        made = false;
        if (thrown.empty()) {
            thrown = "an unknown error";
        }
    }
    ready = made;
    read = made && from_cache;
    failure = std::move(thrown);
    took = elapsed;
    done = true;
}

bool TableBuild::finished() const
{
    const std::lock_guard<std::mutex> guard(lock);
    return done;
}

TableBuild::Result TableBuild::take()
{
    if (worker.joinable()) {
        worker.join();
    }
    const std::lock_guard<std::mutex> guard(lock);
    return Result{std::move(method), ready, read, std::move(failure), took};
}
