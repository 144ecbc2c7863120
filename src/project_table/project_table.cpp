/*
 * Keeps one constant row per project and answers every lookup, creation and start-up question from
 * those rows. A caller's type or option is matched by a linear scan; create_project() then builds
 * a fresh world and hands it to the row's function pointer. install_project_table() passes the
 * same functions and the switch keys to the start-up, so the rows are the one place where projects
 * are told apart.
 */
#include "project_table/project_table.h"

#include <array>
#include <string>

#include "analysis/project_three.h"
#include "analysis/project_three_inspection.h"
#include "behavior/project_one.h"
#include "behavior/project_one_inspection.h"
#include "engine/keys.h"
#include "engine/log.h"
#include "engine/process_context.h"
#include "engine/startup.h"
#include "files/serialization_system.h"
#include "planning/project_final.h"
#include "planning/project_final_inspection.h"
#include "project_two/project_two.h"
#include "project_two/project_two_inspection.h"
#include "world/world.h"

namespace {

// Gives every project type a creator of the same signature, so that its address fits the create
// field.
template <class T>
std::unique_ptr<Project> make(std::unique_ptr<World> world)
{
    return std::make_unique<T>(std::move(world));
}

// The table made the project, so it knows its type.
template <class T, Inspection (*read_out)(T&, InspectSelection&)>
Inspection inspect(Project& project, InspectSelection& selection)
{
    // The cast is unchecked, so a project must be read by the row of its own type; another row's
    // function would be undefined behaviour.
    return read_out(static_cast<T&>(project), selection);
}

// The size must follow the number of rows: one row too many does not compile, while one too few
// leaves a zeroed entry with an empty name and a null create.
constexpr std::array<ProjectEntry, 4> entries{{
    {Project::PROJECT_ONE, "one", "Project One", KEY_F1, &make<ProjectOne>, &inspect<ProjectOne, inspect_project_one>},
    {Project::PROJECT_TWO, "two", "Project Two", KEY_F2, &make<ProjectTwo>, &inspect<ProjectTwo, inspect_project_two>},
    {Project::PROJECT_THREE, "three", "Project Three", KEY_F3, &make<ProjectThree>,
     &inspect<ProjectThree, inspect_project_three>},
    {Project::PROJECT_FINAL, "final", "Final Project", KEY_F4, &make<ProjectFinal>,
     &inspect<ProjectFinal, inspect_project_final>},
}};

} // namespace

std::span<const ProjectEntry> project_table()
{
    return entries;
}

// The pointer leads into the constant table and stays valid for the whole run.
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
        // The match is exact, including case: "two" finds Project Two, "Two" finds nothing.
        if (entry.option == option) {
            return &entry;
        }
    }
    return nullptr;
}

std::unique_ptr<Project> create_project(Project::Type type)
{
    // This check also rules out a null row and a null create, which the last line dereferences
    // without asking.
    if (!project_exists(type)) {
        return nullptr;
    }
    ProcessContext& process = context();
    // The folders are copied, so the world has its own set; without a serialization system it gets
    // a default one.
    SerializationSystem folders = process.serialization ? *process.serialization : SerializationSystem();
    return find_project(type)->create(std::make_unique<World>(std::move(folders), process.random()));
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

void install_project_table(StartupSteps& steps)
{
    steps.project_factory = create_project;
    steps.project_check = project_exists;
    // Clearing first keeps a second installation from listing each key twice.
    steps.switch_keys.clear();
    for (const ProjectEntry& entry : entries) {
        if (entry.switch_key != KEY_UNKNOWN) {
            steps.switch_keys.push_back({entry.switch_key, entry.type});
        }
    }
}

std::string project_options(std::string_view separator)
{
    std::string joined;
    for (const ProjectEntry& entry : entries) {
        // The separator goes before every name but the first, so none trails at the end.
        if (!joined.empty()) {
            joined += separator;
        }
        joined += entry.option;
    }
    return joined;
}
