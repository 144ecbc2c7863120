#pragma once
#include "scaffold/inspection.h"

class ProjectOne;

// The inspector's read-out of Project One: a click picks the behavior agent
// nearest its ground point, whose tree outline and board the panel shows,
// with the problems of tree files that no longer read.
Inspection inspect_project_one(ProjectOne& project, InspectSelection& selection);
