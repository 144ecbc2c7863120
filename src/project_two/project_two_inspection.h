#pragma once
#include "scaffold/inspection.h"

class ProjectTwo;

// The inspector's read-out of Project Two: the last search's record of the
// selected cell (the clicked one, else the one under the cursor).
Inspection inspect_project_two(ProjectTwo& project, InspectSelection& selection);
