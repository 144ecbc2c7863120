#pragma once
#include "scaffold/inspection.h"

class ProjectThree;

// The inspector's read-out of Project Three: the layer values of the selected
// cell (the clicked one, else the one under the cursor) and the enemy's sightings.
Inspection inspect_project_three(ProjectThree& project, InspectSelection& selection);
