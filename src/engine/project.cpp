#include "engine/project.h"

#include "ui/ui_system.h"
#include "world/terrain.h"

std::unique_ptr<Project> current_project;

void Project::draw_meshes()
{
    if (terrain) {
        terrain->draw();
    }
}

void Project::draw_sprites()
{
    if (ui) {
        ui->draw_sprites();
    }
}

void Project::draw_text()
{
    if (ui) {
        ui->draw_text();
    }
}

void Project::draw_debug()
{
    // The agents' debug lines go first, here.

    // The interface's debug lines come last.
    if (ui) {
        ui->draw_debug();
    }
}
