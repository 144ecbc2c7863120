#include "project_table/project_table.h"

#include <array>
#include <string>

#include "analysis/project_three.h"
#include "behavior/project_one.h"
#include "engine/log.h"
#include "project_two/project_two.h"
#include "planning/project_final.h"

namespace {

template <class T>
std::unique_ptr<Project> make()
{
    return std::make_unique<T>();
}

constexpr std::array<ProjectEntry, 4> entries{{
    {Project::PROJECT_ONE, "one", "Project One", &make<ProjectOne>},
    {Project::PROJECT_TWO, "two", "Project Two", &make<ProjectTwo>},
    {Project::PROJECT_THREE, "three", "Project Three", &make<ProjectThree>},
    {Project::PROJECT_FINAL, "final", "Final Project", &make<ProjectFinal>},
}};

} // namespace

std::span<const ProjectEntry> project_table()
{
    return entries;
}

const ProjectEntry* find_project(Project::Type type)
{
    for (const ProjectEntry& entry : entries) {
        if (entry.type == type) {
            return &entry;
        }
    }
    return nullptr;
}

const ProjectEntry* find_project(std::string_view option)
{
    for (const ProjectEntry& entry : entries) {
        if (entry.option == option) {
            return &entry;
        }
    }
    return nullptr;
}

std::unique_ptr<Project> create_project(Project::Type type)
{
    if (!project_exists(type)) {
        return nullptr;
    }
    return find_project(type)->create();
}

bool project_exists(Project::Type type)
{
    const ProjectEntry* entry = find_project(type);
    if (entry && entry->create) {
        return true;
    }
    log_line(std::string(entry ? entry->name : "This project") + " is not part of this build yet");
    return false;
}
