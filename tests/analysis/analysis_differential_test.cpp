/*
 * Runs the fast analyses and their literal counterparts from identical starting layers and demands
 * bit-identical results. A test builds a map with start(), then compare_all checks sight lines,
 * openness, optionally total visibility, and four rounds of player and enemy views. Before each
 * pair runs, the target layer is filled with noise and copied, so a cell that one side writes and
 * the other skips shows up as a difference. One generator with a fixed seed feeds maps, positions
 * and noise, so adding or moving a draw changes the cases that follow it. The sight grid cache
 * lives through map changes within a test, which puts its refreshing under test as well.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "analysis/agent_vision.h"
#include "analysis/enemy_agent.h"
#include "analysis/line_of_sight.h"
#include "analysis/openness.h"
#include "analysis/sight_grid.h"
#include "analysis/visibility.h"
#include "analysis_world.h"
#include "support/literal_analysis.h"

namespace {

// The fast analyses against the literal ones on random maps with 0 to 45 %
// walls: every cell value must be the same float, bit for bit.
class AnalysisDifferentialTest : public AnalysisWorld {
protected:
    // Comparing bit patterns is stricter than ==: 0.0f and -0.0f count as different, while a NaN
    // matches a NaN with the same bits. The loops use the terrain's current size, so both layers
    // must belong to the map that is loaded now.
    void expect_same_bits(const CellLayer<float>& fast, const CellLayer<float>& literal, const std::string& what)
    {
        int mismatches = 0;
        for (int32_t r = 0; r < terrain->get_row_count(); ++r) {
            for (int32_t c = 0; c < terrain->get_column_count(); ++c) {
                // The increment stands behind &&, so it runs for differing cells only. The first
                // three are printed in detail and later ones are just counted, which keeps a
                // wholly wrong layer from flooding the log.
                if (std::bit_cast<uint32_t>(fast.get_value(r, c)) != std::bit_cast<uint32_t>(literal.get_value(r, c)) &&
                    ++mismatches <= 3) {
                    ADD_FAILURE() << what << " at [" << r << ", " << c << "]: " << fast.get_value(r, c) << " vs "
                                  << literal.get_value(r, c);
                }
            }
        }
        EXPECT_EQ(mismatches, 0) << what;
    }

    // Overwrites the layer with noise from -1 up to 1, so negative old values occur too. Callers
    // must copy the layer after this call and before the fast analysis runs, or the two sides
    // start from different contents.
    void scramble(CellLayer<float>& layer)
    {
        std::uniform_real_distribution<float> value(-1.0f, 1.0f);
        layer.for_each_value([&](float& v) { v = value(random); });
    }

    // A position inside a random cell (an open one mostly), off its centre, facing anywhere.
    void place_randomly(Agent& agent)
    {
        // The row count also bounds the column draw, so this needs a square map.
        const int32_t n = terrain->get_row_count();
        std::uniform_int_distribution<int32_t> cell(0, n - 1);
        std::uniform_real_distribution<float> offset(-0.45f, 0.45f);
        std::uniform_real_distribution<float> yaw(-std::numbers::pi_v<float>, std::numbers::pi_v<float>);
        int32_t r = cell(random), c = cell(random);
        // The coin is tossed only while the drawn cell is blocked: nine times in ten another cell
        // is drawn, otherwise the agent stays in the wall, so that case is covered too. The limit
        // of 50 ends the loop on a map without an open cell, such as a single walled cell.
        for (int tries = 0; tries < 50 && terrain->is_blocked(r, c) && std::bernoulli_distribution(0.9)(random); ++tries) {
            r = cell(random);
            c = cell(random);
        }
        const float s = terrain->get_cell_size();
        // The edge of a cell is half a cell size from its centre, so an offset of at most 0.45
        // keeps the agent inside the chosen cell.
        agent.set_position(centre(r, c) + glm::vec3(offset(random) * s, 0.0f, offset(random) * s));
        agent.set_yaw(yaw(random));
    }

    std::string label(int seed, int n, double share) const
    {
        return "seed " + std::to_string(seed) + ", side " + std::to_string(n) + ", walls " + std::to_string(share);
    }

    // Every analysis on the current map, fast and literal.
    void compare_all(const std::string& what, bool with_total_visibility)
    {
        const int32_t n = terrain->get_row_count();
        std::uniform_int_distribution<int32_t> cell(0, n - 1);
        // Built directly from the terrain as it stands, apart from the sight_grids cache that the
        // analyses below go through.
        const SightGrid grid(*terrain);
        for (int i = 0; i < 200; ++i) {
            // The ends are not filtered: walls and two equal cells are valid questions here, and
            // the three answers must agree on them as well.
            const int32_t r1 = cell(random), c1 = cell(random), r2 = cell(random), c2 = cell(random);
            const bool expected = literal::has_line_of_sight(*terrain, r1, c1, r2, c2);
            ASSERT_EQ(has_line_of_sight(*terrain, r1, c1, r2, c2), expected) << what << " " << r1 << "," << c1 << " " << r2 << "," << c2;
            ASSERT_EQ(grid.has_line_of_sight(r1, c1, r2, c2), expected) << what;
        }

        CellLayer<float>& openness = terrain->openness_layer;
        scramble(openness);
        // Taken after scrambling, so both versions start from the same noise. The same variable is
        // refilled for each later layer.
        CellLayer<float> expected = openness;
        compute_openness(*terrain, openness);
        literal::compute_openness(*terrain, expected);
        expect_same_bits(openness, expected, "openness, " + what);

        // Callers switch this part off for the larger maps. A map of side 128 has 16384 cells,
        // which makes about 268 million ordered pairs of cells.
        if (with_total_visibility) {
            CellLayer<float>& visibility = terrain->total_visibility_layer;
            scramble(visibility);
            expected = visibility;
            compute_total_visibility(*terrain, sight_grids, visibility);
            literal::compute_total_visibility(*terrain, expected);
            expect_same_bits(visibility, expected, "total visibility, " + what);
        }

        // Creating an agent prints a line, which is captured here to keep it out of the test's own
        // output.
        testing::internal::CaptureStdout();
        AStarAgent* player = agents->create_pathing_agent();
        EnemyAgent* enemy = create_enemy_agent(*agents);
        testing::internal::GetCapturedStdout();
        for (int look = 0; look < 4; ++look) {
            place_randomly(*player);
            CellLayer<float>& cells = terrain->cell_visibility_layer;
            scramble(cells);
            expected = cells;
            compute_cell_visibility(*terrain, world().events, sight_grids, cells, *player);
            literal::compute_cell_visibility(*terrain, expected, *player);
            expect_same_bits(cells, expected, "cell visibility, " + what);

            CellLayer<float>& vision = terrain->agent_vision_layer;
            scramble(vision);
            expected = vision;
            compute_agent_vision(*terrain, sight_grids, vision, *player);
            literal::compute_agent_vision(*terrain, expected, *player);
            expect_same_bits(vision, expected, "agent vision, " + what);

            place_randomly(*enemy);
            // The view is passed in as arguments and not taken from the enemy's own settings, so
            // each look tries another angle in degrees and another radius in cells.
            const float fov = std::uniform_real_distribution<float>(10.0f, 180.0f)(random);
            const float distance = std::uniform_real_distribution<float>(1.0f, 10.0f)(random);
            // Alternates between two marks, -0.5 on looks 0 and 2 and -0.25 on looks 1 and 3, so
            // the mark has to come from the argument.
            const float mark = look % 2 ? -0.25f : -0.5f;
            CellLayer<float>& seek = terrain->seek_layer;
            scramble(seek);
            expected = seek;
            enemy->mark_vision(seek, fov, distance, mark);
            literal::mark_vision(*terrain, expected, *enemy, fov, distance, mark);
            expect_same_bits(seek, expected, "mark vision, " + what);
        }
    }

    // A fixture object is made anew for each test, so each one starts from the same sequence
    // whatever ran before it.
    std::mt19937 random{20240613};
};

TEST_F(AnalysisDifferentialTest, RandomMapsGiveTheSameValues)
{
    // The seed does not reseed the generator; it picks side and wall share and names the case.
    // Seed 25 gives side 1 + 25 % 24 = 2 and share 0.45 * 5 / 9 = 0.25. Because the map also
    // depends on earlier draws, a single seed cannot be run alone with the same result.
    for (int seed = 0; seed < 40; ++seed) {
        const int n = 1 + seed % 24;
        const double share = 0.45 * double(seed % 10) / 9.0;
        start(random_map(random, n, share));
        compare_all(label(seed, n, share), true);
        // A failed ASSERT inside compare_all leaves only that function, so the loop has to look
        // for failures itself to stop at the first bad map.
        if (HasFailure()) {
            return;
        }
    }
}

TEST_F(AnalysisDifferentialTest, LargerMapsAndTheDoorMapGiveTheSameValues)
{
    for (const double share : {0.1, 0.3}) {
        start(random_map(random, 40, share));
        // Of the two shares only 0.1 is below 0.2, so total visibility is compared on the sparser
        // map alone.
        compare_all(label(0, 40, share), share < 0.2);
    }
    start(random_map(random, 64, 0.25));
    compare_all(label(0, 64, 0.25), false);
    start(random_map(random, 128, 0.2));
    compare_all(label(0, 128, 0.2), false);

    ASSERT_TRUE(terrain->change_map(uint32_t(terrain->get_builtin_map_number())));
    compare_all("the door-and-plate map", false);
}

// The analyses share one sight grid per map and take it again when what
// blocks changes: a wall set or cleared, a door opened or closed, the tile
// type layer switched. Each change turns a cell open or blocked, and the
// analyses write open cells only, so a grid that missed the change writes
// (or skips) that cell of the scrambled layer where the literal one does not.
TEST_F(AnalysisDifferentialTest, TheSharedSightGridFollowsWallAndDoorChanges)
{
    start(random_map(random, 12, 0.2));
    compare_all("before any change", true);
    // Row 6, column 5 comes twice, so it is flipped and later flipped back. That covers setting
    // and clearing a wall whichever way the random map began.
    for (const GridPos cell : {GridPos{.col = 5, .row = 6}, GridPos{.col = 2, .row = 3}, GridPos{.col = 5, .row = 6}}) {
        const bool wall = !terrain->walls_layer.get_value(cell);
        terrain->walls_layer.set_value(cell, wall);
        compare_all(std::string(wall ? "wall set at " : "wall cleared at ") + Terrain::format_grid_pos(cell), true);
        if (HasFailure()) {
            return;
        }
    }

    ASSERT_TRUE(terrain->change_map(uint32_t(terrain->get_builtin_map_number())));
    compare_all("the door-and-plate map", false);
    // Row 37: "........#........B...R...bb#": a closed blue door at column 17.
    ASSERT_TRUE(terrain->is_blocked(37, 17));
    terrain->tile_type_layer.set_value(37, 17, BLUE_DOOR_OPEN);
    compare_all("a door opened", false);
    terrain->tile_type_layer.set_value(37, 17, BLUE_DOOR_CLOSED);
    compare_all("the door closed again", false);
    // The door's stored value stays closed here; only the layer's switch changes. A grid that
    // watched values alone would still hold the door as blocked.
    terrain->tile_type_layer.set_enabled(false);
    ASSERT_FALSE(terrain->is_blocked(37, 17));
    compare_all("the tile type layer switched off", false);
}

// Maps whose walls lie on diagonals put many sight lines through square
// corners, where rounding decides. Every test must give the literal answer,
// one that calls its answer certain in both directions, and total
// visibility, which keeps certain answers for the reverse direction, must
// match the literal one.
TEST_F(AnalysisDifferentialTest, CertainAnswersHoldBothWaysOnDiagonalWalls)
{
    int uncertain = 0;
    int certain = 0;
    for (int seed = 0; seed < 12; ++seed) {
        // Side and spacing both follow seed % 3: sides 12, 18 and 24 go with diagonals 3, 4 and 5
        // cells apart. Seed 4, for example, gives side 18 and spacing 4.
        const int n = 12 + seed % 3 * 6;
        std::vector<std::string> rows = random_map(random, n, 0.04 * (seed % 4));
        const int every = 3 + seed % 3;
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < n; ++c) {
                // Odd seeds use diagonals where r + c is constant, even seeds those where r - c
                // is. Adding n keeps the second sum positive, since r - c is at least 1 - n. The
                // coin turns about half of these cells into walls, which leaves gaps to look
                // through.
                if ((seed % 2 ? r + c : r - c + n) % every == 0 && std::bernoulli_distribution(0.5)(random)) {
                    rows[size_t(r)][size_t(c)] = '#';
                }
            }
        }
        start(rows);
        const SightGrid grid(*terrain);
        for (int r1 = 0; r1 < n; ++r1) {
            for (int c1 = 0; c1 < n; ++c1) {
                // Two objects for the same start cell: one is asked with the certainty flag and
                // one without. Anything one of them keeps between questions cannot help the other,
                // so both ways of asking are tested on their own.
                SightFrom sight(grid, r1, c1);
                SightFrom one_way(grid, r1, c1);
                for (int r2 = n - 1; r2 >= 0; --r2) {
                    for (int c2 = 0; c2 < n; ++c2) {
                        if (terrain->is_blocked(r1, c1) || terrain->is_blocked(r2, c2) || (r1 == r2 && c1 == c2)) {
                            continue;
                        }
                        // Starts false for each target, so an answer counts as certain only if
                        // sees() says so.
                        bool sure = false;
                        const bool seen = sight.sees(r2, c2, &sure);
                        ASSERT_EQ(seen, literal::has_line_of_sight(*terrain, r1, c1, r2, c2))
                            << r1 << "," << c1 << " to " << r2 << "," << c2 << ", seed " << seed;
                        ASSERT_EQ(one_way.sees(r2, c2), seen)
                            << "one way " << r1 << "," << c1 << " to " << r2 << "," << c2 << ", seed " << seed;
                        // A certain answer is also checked with the ends swapped. An uncertain one
                        // only has to be right in the direction asked.
                        if (sure) {
                            ++certain;
                            ASSERT_EQ(seen, literal::has_line_of_sight(*terrain, r2, c2, r1, c1))
                                << "reversed " << r1 << "," << c1 << " to " << r2 << "," << c2 << ", seed " << seed;
                        } else {
                            ++uncertain;
                        }
                    }
                }
            }
        }
        CellLayer<float>& visibility = terrain->total_visibility_layer;
        scramble(visibility);
        CellLayer<float> expected = visibility;
        compute_total_visibility(*terrain, sight_grids, visibility);
        literal::compute_total_visibility(*terrain, expected);
        expect_same_bits(visibility, expected, "total visibility, diagonal walls, seed " + std::to_string(seed));
    }
    // These two counts guard the test itself. Without uncertain answers the maps would not reach
    // the corner cases, and a test that called nothing certain would skip the reversed check
    // altogether.
    EXPECT_GT(uncertain, 0) << "sight lines through square corners are left to the float test both ways";
    EXPECT_GT(certain, uncertain) << "most answers are certain";
}

} // namespace
