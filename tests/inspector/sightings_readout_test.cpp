/*
 * Runs hide-and-seek in a headless process and checks that the layer read-out reports the same
 * sighting count and time as the enemy itself. The fixture writes a map to a scratch folder, boots
 * the project on it and moves time on only through its tick helper. The test then sets the player
 * down in and out of the enemy's view, with ticks between, since the enemy's state is read after
 * an engine update. A sighting counts when view begins, not while it lasts.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "agents/astar_agent.h"
#include "analysis/enemy_agent.h"
#include "analysis/line_of_sight.h"
#include "analysis/project_three.h"
#include "engine/counter.h"
#include "engine/engine.h"
#include "analysis/layer_readout.h"
#include "project_table/headless_process.h"
#include "world/world.h"
#include "project_table/project_table.h"
#include "support/map_text.h"
#include "support/scratch_folder.h"
#include "world/terrain.h"

// The enemy's sightings in the layer read-out, from a hide-and-seek run under
// the engine's tick with a hand-driven clock.
namespace {

using Rows = std::vector<std::string>;

// A test calls start first: it fills the terrain and project pointers the other helpers
// dereference.
class SightingsReadoutTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        testing::internal::CaptureStdout();
        process.stop();
        testing::internal::GetCapturedStdout();
    }

    void start(const Rows& rows)
    {
        // The rows must be non-empty and of equal length, as the first one gives the width; '#' is
        // a wall and any other character is open.
        folder.write("Maps/map0.json", map_text(int(rows.size()), int(rows[0].size()),
                                                [&](int r, int c) { return rows[size_t(r)][size_t(c)] == '#'; }));
        for (const char* sub : {"Tests", "Assets", "Source/Student/Project_1/Trees"}) {
            std::filesystem::create_directories(folder.path / sub);
        }
        HeadlessSettings settings{.folder = folder.path, .project = Project::PROJECT_THREE, .width = 1280,
                                  .height = 720, .counter = &clock, .seed = 11};
        testing::internal::CaptureStdout();
        const bool started = process.start(settings);
        const std::string log = testing::internal::GetCapturedStdout();
        // The cast gives null for another kind of project, so the assertion below covers both a
        // failed start and a wrong project, and prints the captured log.
        project = started ? dynamic_cast<ProjectThree*>(process.engine().get_project()) : nullptr;
        ASSERT_TRUE(started && project) << log;
        terrain = project->get_world().terrain.get();
    }

    // Engine ticks of 1/60 s.
    void tick(int count = 1)
    {
        testing::internal::CaptureStdout();
        for (int i = 0; i < count; ++i) {
            // Integer division gives 166,666 units a tick, a little under 1/60 s, so the elapsed
            // times are compared with a tolerance.
            clock.advance(10'000'000 / 60);
            process.engine().tick();
        }
        testing::internal::GetCapturedStdout();
    }

    glm::vec3 centre(int r, int c) const { return terrain->cell_to_world(r, c); }

    // An open cell next to the enemy, within its all-round sight.
    GridPos beside_enemy() const
    {
        const GridPos at = terrain->world_to_cell_scaled_first(project->get_enemy()->get_position());
        // The left neighbour, or column 1 when the enemy stands in column 0; walls are not
        // considered, so callers check the cell.
        return {.col = at.col == 0 ? 1 : at.col - 1, .row = at.row};
    }

    std::vector<std::string> hunt_rows() const
    {
        // The sightings are read from the last section, its heading placed before its rows.
        const Inspection view = inspect_layers(*terrain, std::nullopt, read_sightings(*project));
        std::vector<std::string> rows{view.sections.back().heading};
        for (const InspectionRow& row : view.sections.back().rows) {
            rows.push_back(row.text);
        }
        return rows;
    }

    // Members are destroyed in reverse order, so the process goes before the folder and the clock
    // it was given.
    ManualCounter clock;
    ScratchFolder folder;
    HeadlessProcess process;
    // Borrowed from the project's world, as the project is from the engine; both are null until
    // start succeeds.
    Terrain* terrain = nullptr;
    ProjectThree* project = nullptr;
};

// Two decimals, so 4/60 s reads "Last seen at 0.07 s".
std::string seen_at(float seconds)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "Last seen at %.2f s", static_cast<double>(seconds));
    return buffer;
}

TEST_F(SightingsReadoutTest, CountsEachTimeTheEnemyStartsSeeingThePlayer)
{
    Rows rows(9, std::string(9, '.'));
    // Columns 0 and 1 stay open; the diagonal from (0, 0) to (8, 8) meets the wall at (4, 4).
    rows[4] = "..#######";
    start(rows);
    AStarAgent* player = project->get_player();
    EnemyAgent* enemy = project->get_enemy();
    enemy->set_position(centre(0, 0));
    player->set_position(centre(8, 8)); // behind the wall row
    ASSERT_FALSE(has_line_of_sight(*terrain, 0, 0, 8, 8));
    EXPECT_FALSE(read_sightings(*project)) << "no hide-and-seek, no section";

    project->toggle_hide_and_seek();
    tick(3);
    EXPECT_EQ(enemy->get_sighting_count(), 0);
    EXPECT_EQ(hunt_rows(), (std::vector<std::string>{"Hide and seek", "Sightings: 0", "Never seen"}));

    GridPos beside = beside_enemy();
    ASSERT_FALSE(terrain->is_blocked(beside));
    player->set_position(centre(beside.row, beside.col));
    tick();
    ASSERT_EQ(enemy->get_state(), EnemyAgent::CHASING) << "the enemy sees the player";
    EXPECT_EQ(enemy->get_sighting_count(), 1);
    const float first = enemy->get_last_sighting_time();
    // Compared exactly: the sighting carries the hunt time of this very update.
    EXPECT_EQ(first, enemy->get_hunt_time());
    EXPECT_NEAR(first, 4.0f / 60.0f, 1e-4f) << "the fourth update of the hunt";
    tick(3);
    EXPECT_EQ(enemy->get_sighting_count(), 1) << "still in view: the same sighting";
    EXPECT_EQ(enemy->get_last_sighting_time(), first);

    // Out of sight behind the wall, then back in view: a second sighting.
    const GridPos at = terrain->world_to_cell_scaled_first(enemy->get_position());
    ASSERT_FALSE(has_line_of_sight(*terrain, at.row, at.col, 8, 8));
    player->set_position(centre(8, 8));
    tick(2);
    EXPECT_EQ(enemy->get_sighting_count(), 1);
    beside = beside_enemy();
    ASSERT_FALSE(terrain->is_blocked(beside));
    player->set_position(centre(beside.row, beside.col));
    tick();
    EXPECT_EQ(enemy->get_sighting_count(), 2);
    // Three ticks in view, two hidden and one back in view make six.
    EXPECT_NEAR(enemy->get_last_sighting_time() - first, 6.0f / 60.0f, 1e-4f);
    EXPECT_EQ(hunt_rows(), (std::vector<std::string>{"Hide and seek", "Sightings: 2",
                                                     seen_at(enemy->get_last_sighting_time())}));
}

} // namespace
