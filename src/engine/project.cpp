/*
 * Defines the process-wide owning pointer to a project, null at start-up.
 */
#include "engine/project.h"

std::unique_ptr<Project> current_project;
