#pragma once
#include "scaffold/inspection.h"

class ProjectFinal;

// The inspector's read-out of the Final Project: the plan with its steps
// done, the decomposition, the planner's recent lines and the music inputs.
Inspection inspect_project_final(ProjectFinal& project, InspectSelection& selection);
