#include "engine/project.h"

#include "world/terrain.h"

std::unique_ptr<Project> current_project;

void Project::draw_meshes()
{
    if (terrain) terrain->draw();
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
