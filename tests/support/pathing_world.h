#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "project_table/headless_process.h"
#include "agents/agent_system.h"
#include "engine/engine.h"
#include "engine/event_hub.h"
#include "pathfinding/astar_pather.h"
#include "rendering/recording_renderer.h"
#include "support/map_text.h"
#include "support/scratch_folder.h"
#include "world/terrain.h"
#include "world/world.h"

// A running world for pathing tests: engine, terrain on one square map drawn
// as text rows ('#' a wall, row 0 first), pather, agent system and a recording renderer.
class PathingWorld : public ::testing::Test {
protected:
    void TearDown() override
    {
        testing::internal::CaptureStdout();
        process.stop();
        testing::internal::GetCapturedStdout();
    }

    // `painting`: the pather paints its search, as the pathfinding scene has it.
    void start(const std::vector<std::string>& rows, bool painting = true)
    {
        folder.write("Maps/map.json", map_text(int(rows.size()), int(rows[0].size()), [&](int r, int c) {
                         return rows[size_t(r)][size_t(c)] == '#';
                     }));
        for (const char* sub : {"Tests", "Assets", "Source/Student/Project_1/Trees"}) {
            std::filesystem::create_directories(folder.path / sub);
        }
        testing::internal::CaptureStdout();
        bool started = process.start({.folder = folder.path, .world = true});
        if (started) {
            terrain = world().terrain.get();
            agents = world().agents.get();
            pather = world().pather.get();
        }
        const bool changed = started && terrain->change_map(0);
        start_log = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(started && changed) << start_log;
        frames = &process.renderer();
        pather->set_painting(painting);
        ASSERT_EQ(terrain->get_row_count(), int32_t(rows.size())) << "maps are square";
    }

    // The world the process started without a project.
    World& world() { return process.world(); }

    // A new pather in the world's place for it, as Project Two starts with: no tables yet.
    void replace_pather()
    {
        world().pather = std::make_unique<AStarPather>(world());
        pather = world().pather.get();
    }

    // An open square map of side n.
    static std::vector<std::string> open_map(int n) { return std::vector<std::string>(size_t(n), std::string(size_t(n), '.')); }

    glm::vec3 centre(int32_t row, int32_t col) const { return terrain->cell_to_world(row, col); }

    // Cells of the pathfinding layer that are not White.
    int painted_cells() const
    {
        int count = 0;
        for (int32_t r = 0; r < terrain->get_row_count(); ++r) {
            for (int32_t c = 0; c < terrain->get_column_count(); ++c) {
                count += terrain->pathfinding_layer.get_value(r, c) != glm::vec4(1, 1, 1, 1);
            }
        }
        return count;
    }

    ScratchFolder folder;
    HeadlessProcess process;
    // The world's systems, as the last start() made them.
    Terrain* terrain = nullptr;
    AgentSystem* agents = nullptr;
    AStarPather* pather = nullptr;
    RecordingRenderer* frames = nullptr;
    std::string start_log;
};
