#include "pathfinding/table_build.h"

#include <sys/resource.h>
#include <unistd.h>

TableBuild::TableBuild(int32_t method_index, std::string method_name, std::unique_ptr<SearchMethod> built_method,
                       const WallGrid& grid)
    : index(method_index), name(std::move(method_name)), map(grid), method(std::move(built_method)),
      worker([this] { work(); })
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
    const bool made = method->prepare(map, control);
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    const std::lock_guard<std::mutex> guard(lock);
    ready = made;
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
    return Result{std::move(method), ready, took};
}
