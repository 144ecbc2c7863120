#pragma once
#include <memory>
#include <span>
#include <string_view>

#include "engine/project.h"

// Every project the program knows, by type: what `--project` calls it, the
// name its log lines use, and how to create it (null while the project does
// not exist yet). The program, the headless tools and the tests install
// projects from here.
struct ProjectEntry {
    Project::Type type;
    std::string_view option;
    std::string_view name;
    std::unique_ptr<Project> (*create)();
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
