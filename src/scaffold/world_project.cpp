#include "scaffold/world_project.h"

#include "agents/agent_system.h"
#include "ui/ui_system.h"
#include "world/terrain.h"

void WorldProject::draw_meshes()
{
    if (terrain) {
        terrain->draw();
    }
    if (agents) {
        agents->draw();
    }
}

void WorldProject::draw_sprites()
{
    if (ui) {
        ui->draw_sprites();
    }
}

void WorldProject::draw_text()
{
    if (ui) {
        ui->draw_text();
    }
}

void WorldProject::draw_debug()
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

std::optional<glm::mat4> WorldProject::camera_view() const
{
    if (agents && agents->get_camera()) {
        return agents->get_camera()->get_view_matrix();
    }
    return std::nullopt;
}
