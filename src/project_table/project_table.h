#pragma once
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/project.h"
#include "scaffold/inspection.h"

struct StartupSteps;
struct World;

// Every project the program knows, by type: what `--project` calls it, the
// name its log lines use, the key that switches to it from the other projects
// (KEY_UNKNOWN: none), how to create a run of it in a world (null while the
// project does not exist yet) and what the inspector shows of a run of it.
// The program, the headless tools and the tests install projects from here;
// a new project is one row.
struct ProjectEntry {
    Project::Type type;
    std::string_view option;
    std::string_view name;
    int switch_key;
    std::unique_ptr<Project> (*create)(std::unique_ptr<World> world);
    // The panel's content for a project this row created, and the selection.
    Inspection (*inspect)(Project& project, InspectSelection& selection);
};

std::span<const ProjectEntry> project_table();
const ProjectEntry* find_project(Project::Type type);
const ProjectEntry* find_project(std::string_view option);

// The engine's factory over the table; a type without a project logs one line
// naming it and yields nothing.
std::unique_ptr<Project> create_project(Project::Type type);

// The engine's check before a switch: true when the type has a project; else
// logs one line naming it.
bool project_exists(Project::Type type);

// Fills the start-up's project factory, check and switch keys from the table.
void install_project_table(StartupSteps& steps);

// The `--project` names joined by `separator` ("one|two|three|final").
std::string project_options(std::string_view separator);
