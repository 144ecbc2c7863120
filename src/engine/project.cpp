#include "engine/project.h"

std::unique_ptr<Project> current_project;

void Project::draw_meshes()
{
}

void Project::draw_sprites()
{
}

void Project::draw_text()
{
}

void Project::draw_debug()
{
}
