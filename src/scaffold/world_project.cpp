/*
 * Passes drawing, resizing and digest calls on to the systems held in the world. Each system
 * pointer is tested first, so a call made while a system is absent skips that part.
 */
#include "scaffold/world_project.h"

#include "agents/agent_system.h"
#include "engine/state_digest.h"
#include "ui/ui_system.h"
#include "world/terrain.h"

// `run` must not be null, since `world` is bound to the object it owns.
WorldProject::WorldProject(std::unique_ptr<World> run) : owned_world(std::move(run)), world(*owned_world)
{
}

void WorldProject::draw_meshes()
{
    if (world.terrain) {
        world.terrain->draw();
    }
    if (world.agents) {
        world.agents->draw();
    }
}

void WorldProject::on_window_resize(int width, int height)
{
    if (world.ui) {
        world.ui->on_window_resize(UISize{width, height});
    }
}

void WorldProject::digest(StateDigest& digest) const
{
    // The parts are added in a fixed order, own state last, so runs being compared feed the digest
    // the same sequence.
    digest.add(world.update_count);
    if (world.terrain) {
        world.terrain->digest(digest);
    }
    if (world.agents) {
        for (const auto& agent : world.agents->get_all_agents()) {
            agent->digest(digest);
        }
        if (const CameraAgent* camera = world.agents->get_camera()) {
            camera->digest(digest);
        }
    }
    digest_own(digest);
}

void WorldProject::draw_sprites()
{
    if (world.ui) {
        world.ui->draw_sprites();
    }
}

void WorldProject::draw_text()
{
    if (world.ui) {
        world.ui->draw_text();
    }
}

void WorldProject::draw_debug()
{
    if (world.agents) {
        for (const auto& agent : world.agents->get_all_agents()) {
            agent->draw_debug();
        }
    }
    if (world.ui) {
        world.ui->draw_debug();
    }
}

std::optional<glm::mat4> WorldProject::camera_view() const
{
    if (world.agents && world.agents->get_camera()) {
        return world.agents->get_camera()->get_view_matrix();
    }
    // An empty result makes Renderer::render() use default_view().
    return std::nullopt;
}
