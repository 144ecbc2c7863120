#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "agents/agent_system.h"
#include "engine/engine.h"
#include "pathfinding/astar_pather.h"
#include "planning/htn_planner.h"
#include "planning/narration.h"
#include "planning/player_pathing_agent.h"
#include "project_table/headless_process.h"
#include "rendering/recording_renderer.h"
#include "world/terrain.h"
#include "world/world.h"

// The puzzle as the Final Project plays it: the shipped map files, the
// built-in door-and-plate map selected as map 7, the pather and an agent
// system. Standard output is captured from set-up to tear-down; `output()`
// reads what was written since the last call.
class PuzzleWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::internal::CaptureStdout();
        capturing = true;
        ASSERT_TRUE(process.start({.folder = TESSALY_CONTENT_DIR, .world = true}));
        terrain = process.world().terrain.get();
        agents = process.world().agents.get();
        ASSERT_EQ(terrain->get_builtin_map_number(), 7);
        ASSERT_TRUE(terrain->change_map(7));
        output();
    }
    void TearDown() override
    {
        process.stop();
        if (capturing) {
            const std::string rest = testing::internal::GetCapturedStdout();
            capturing = false;
            if (HasFailure()) {
                std::fputs(rest.c_str(), stderr); // the failure messages went to the captured output
            }
        }
    }

    std::string output()
    {
        if (!capturing) {
            return {};
        }
        std::string text = testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        return text;
    }

    // A player agent on `cell`, attached to the planner as the Final Project does.
    PlayerPathingAgent* player_at(GridPos cell)
    {
        PlayerPathingAgent* player = create_player_pathing_agent(*agents);
        player->set_position(terrain->cell_to_world(cell));
        player->attach_to_planner();
        output();
        return player;
    }

    TileType tile(int32_t row, int32_t col) const { return terrain->tile_type_layer.get_value(row, col); }

    // Every cell holding `from` gets `to`.
    void replace(TileType from, TileType to)
    {
        terrain->tile_type_layer.for_each_value([&](TileType& t) {
            if (t == from) {
                t = to;
            }
        });
    }

    int count(TileType type) const
    {
        int n = 0;
        terrain->tile_type_layer.for_each_value([&](TileType& t) { n += t == type; });
        return n;
    }

    static GridPos cell(int32_t row, int32_t col) { return GridPos{.col = col, .row = row}; }

    World& world() { return process.world(); }

    HeadlessProcess process;
    Terrain* terrain = nullptr;
    AgentSystem* agents = nullptr;
    // Where TryToPlan narrates in these tests: the log, as the planner's own.
    Narration narration;

private:
    bool capturing = false;
};
