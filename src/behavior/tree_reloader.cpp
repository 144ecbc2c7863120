#include "behavior/tree_reloader.h"

#include <system_error>

#include "agents/agent_system.h"
#include "behavior/behavior_agent.h"
#include "behavior/behavior_tree_builder.h"
#include "behavior/tree_lists.h"
#include "world/world.h"

namespace {

std::map<std::filesystem::path, std::filesystem::file_time_type> modification_times(
    const std::filesystem::path& folder)
{
    std::map<std::filesystem::path, std::filesystem::file_time_type> times;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error)) {
            times[it->path()] = it->last_write_time(error);
        }
    }
    return times;
}

} // namespace

void TreeReloader::watch(const std::filesystem::path& tree_folder)
{
    folder = tree_folder;
    seen = folder.empty() ? decltype(seen){} : modification_times(folder);
    problems.clear();
    last_look = {};
}

TreeReloader::Result TreeReloader::poll(std::chrono::steady_clock::time_point now)
{
    if (last_look != std::chrono::steady_clock::time_point{} && now - last_look < interval) {
        return {};
    }
    last_look = now;
    return check_files();
}

TreeReloader::Result TreeReloader::check_files()
{
    Result result;
    if (folder.empty() || !world.behavior_tree_builder) {
        return result;
    }
    for (const auto& [path, time] : modification_times(folder)) {
        const auto known = seen.find(path);
        if (known != seen.end() && known->second == time) {
            continue;
        }
        seen[path] = time;
        if (const int rebuilt = reload(path); rebuilt >= 0) {
            result.reread.push_back(path.filename().string());
            result.rebuilt += rebuilt;
        }
    }
    return result;
}

int TreeReloader::reload(const std::filesystem::path& path)
{
    const std::string file_name = path.filename().string();
    BehaviorTreeBuilder* behavior_tree_builder = world.behavior_tree_builder.get();
    const std::optional<TreeType> type = behavior_tree_builder->replace_from_file(path);
    if (!type) {
        const BehaviorTreeBuilder::Problem& problem = behavior_tree_builder->get_last_problem();
        // Where first: the panel cuts long rows short.
        problems[file_name] = problem.file_name + ", line " + std::to_string(problem.line) + ": " + problem.message;
        return -1;
    }
    problems.erase(file_name);
    int rebuilt = 0;
    if (const AgentSystem* agents = world.agents.get()) {
        const std::string_view name = tree_name(*type);
        for (const auto& agent : agents->get_all_agents()) {
            auto* behaving = dynamic_cast<BehaviorAgent*>(agent.get());
            if (behaving && behaving->get_tree_name() == name) {
                behaving->set_root(behavior_tree_builder->build_tree(*behaving, *type));
                ++rebuilt;
            }
        }
    }
    return rebuilt;
}
