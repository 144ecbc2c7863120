#include "engine/project.h"

#include "agents/agent_system.h"
#include "ui/ui_system.h"
#include "world/terrain.h"

std::unique_ptr<Project> current_project;

void Project::draw_meshes()
{
    if (terrain) {
        terrain->draw();
    }
    if (agents) {
        agents->draw();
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
    if (agents) {
        for (const auto& agent : agents->get_all_agents()) {
            agent->draw_debug();
        }
    }
    if (ui) {
        ui->draw_debug();
    }
}
