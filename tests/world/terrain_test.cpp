/*
 * Builds terrains over small map files in a scratch folder and checks map selection, blocking,
 * coordinates, layers and the cells they draw. The maps from files are numbered from 0 and the
 * built-in 40 by 40 map with its doors and plates comes last, so its number depends on how many
 * files a test writes. No map is selected after initialization, so a test calls change_map before
 * it uses the layers. Map changes are counted through the same event hub the terrain publishes to,
 * and drawn cells are read back from a recording renderer.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/event_hub.h"
#include "engine/project.h"
#include "project_table/program_context.h"
#include "rendering/recording_renderer.h"
#include "support/map_text.h"
#include "support/scratch_folder.h"
#include "support/test_world.h"
#include "world/terrain.h"
#include "support/idle_project.h"

namespace {

// In a fresh process of the test's own, a terrain over a maps folder holding
// the given files, installed in the world of an idle `scene`.
class TerrainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        event_hub.subscribe(Event::MAP_CHANGED, [this] { ++map_changes; });
    }

    // Installs the terrain in the scene's world, which owns it; the returned reference is good
    // until that pointer is replaced.
    Terrain& start(const std::map<std::string, std::string>& files = {})
    {
        for (const auto& [name, text] : files) {
            folder.write("Maps/" + name, text);
        }
        // Without files nothing has been written, so the folder must be made here for the terrain
        // to find.
        std::filesystem::create_directories(folder.path / "Maps");
        terrain = std::make_unique<Terrain>(event_hub);
        // A fatal ASSERT cannot be used in a function that returns a value, so a failure here is
        // reported and the test goes on.
        EXPECT_TRUE(terrain->initialize(folder.path / "Maps"));
        return *terrain;
    }

    ScratchFolder folder;
    int map_changes = 0;
    ProgramContext program;
    std::unique_ptr<Renderer>& renderer = program.get().renderer;
    IdleProject scene;
    // Members are built in order of declaration, so this reference and the next must stay below
    // the scene they refer to, as the renderer reference stays below the program.
    EventHub& event_hub = scene.get_world().events;
    std::unique_ptr<Terrain>& terrain = scene.get_world().terrain;
};

TEST_F(TerrainTest, BuiltInMapIsLastAndHoldsThePuzzle)
{
    Terrain& t = start({{"a.json", map_text(10, 10)}, {"b.json", map_text(20, 20)}, {"c.json", map_text(5, 5)}});
    ASSERT_EQ(t.get_map_count(), 4);
    // -1 means that no map is selected yet.
    EXPECT_EQ(t.get_current_map(), -1);
    ASSERT_TRUE(t.change_map(3));

    std::map<TileType, int> counts;
    int walls = 0;
    for (int r = 0; r < 40; ++r) {
        for (int c = 0; c < 40; ++c) {
            walls += t.walls_layer.get_value(r, c) ? 1 : 0;
            // Walls also hold NO_TILE, so they are left out of the tally. The two results cover
            // the map without overlap: 352 walls and 1248 other cells make 1600.
            if (!t.walls_layer.get_value(r, c)) {
                ++counts[t.tile_type_layer.get_value(r, c)];
            }
        }
    }
    EXPECT_EQ(walls, 352);
    const std::map<TileType, int> expected{
        {NO_TILE, 1151},         {PURPLE_PLATE_RELEASED, 38}, {YELLOW_PLATE_RELEASED, 14},
        {GREEN_PLATE_RELEASED, 8}, {BLUE_PLATE_RELEASED, 4},  {RED_PLATE_RELEASED, 4},
        {ORANGE_PLATE_RELEASED, 4}, {GREEN_DOOR_CLOSED, 6},   {PURPLE_DOOR_CLOSED, 6},
        {BLUE_DOOR_CLOSED, 4},     {RED_DOOR_CLOSED, 3},      {ORANGE_DOOR_CLOSED, 3},
        {YELLOW_DOOR_CLOSED, 3},
    };
    EXPECT_EQ(counts, expected);

    // Wall cells hold NO_TILE in the tile type layer.
    EXPECT_TRUE(t.walls_layer.get_value(0, 10));
    EXPECT_EQ(t.tile_type_layer.get_value(0, 10), NO_TILE);

    EXPECT_EQ(t.tile_type_layer.get_value(37, 17), BLUE_DOOR_CLOSED);
    EXPECT_FALSE(t.walls_layer.get_value(37, 17));
    // The cell is no wall, so it is the closed door that blocks.
    EXPECT_TRUE(t.is_blocked(37, 17));
    // A GridPos names its column first, while the two-number calls take the row first: this is
    // get_value(36, 14).
    EXPECT_EQ(t.tile_type_layer.get_value(GridPos{.col = 14, .row = 36}), YELLOW_PLATE_RELEASED);
    EXPECT_FALSE(t.is_blocked(GridPos{.col = 14, .row = 36}));
    EXPECT_TRUE(t.is_blocked(0, 10)); // a wall

    // An open door does not block.
    t.tile_type_layer.set_value(37, 17, BLUE_DOOR_OPEN);
    EXPECT_FALSE(t.is_blocked(37, 17));
    // The name gives colour and kind but leaves out whether the door is open or the plate pressed.
    EXPECT_EQ(t.get_tile_type_name(BLUE_DOOR_OPEN), "BLUE DOOR");
    EXPECT_EQ(t.get_tile_type_name(BLUE_PLATE_PRESSED), "BLUE PLATE");
    EXPECT_EQ(t.get_tile_type_name(NO_TILE), "NO TILE");
}

TEST_F(TerrainTest, FileMapAfterBuiltInHasNoDoors)
{
    // The file map has the same size as the built-in one, so a door left over from it would still
    // lie on the map and show up.
    Terrain& t = start({{"a.json", map_text(40, 40, [](int r, int c) { return r == 5 && c == 5; })}});
    ASSERT_TRUE(t.change_map(1));
    ASSERT_TRUE(t.is_blocked(37, 17));
    ASSERT_TRUE(t.change_map(0));

    EXPECT_FALSE(t.tile_type_layer.is_enabled());
    EXPECT_FALSE(t.is_blocked(37, 17));
    EXPECT_TRUE(t.is_blocked(5, 5));
    int doors = 0;
    // The stored values are checked as well as the switch, because a disabled layer could still
    // hold old doors that return when it is enabled.
    t.tile_type_layer.for_each_value([&](TileType& v) { doors += is_door(v) ? 1 : 0; });
    EXPECT_EQ(doors, 0);

    RecordingRenderer r;
    t.draw(r);
    // 40 * 40 cells for the walls; a tile type layer still enabled would add another 1600.
    EXPECT_EQ(r.pending_instances().size(), 1600u); // walls only
}

TEST_F(TerrainTest, AnAddedMapGoesBeforeTheBuiltInMapWhichKeepsItsSelection)
{
    Terrain& t = start({{"a.json", map_text(10, 10)}});
    ASSERT_TRUE(t.change_map(1)); // the built-in map
    MapData added;
    added.height = 3;
    added.width = 3;
    added.cells = {{false, true, false}, {false, false, false}, {true, true, true}};
    // The new map takes number 1, which the built-in map had, and pushes that map to 2. Its
    // selection moves with it.
    EXPECT_EQ(t.add_map(added), 1);
    EXPECT_EQ(t.get_map_count(), 3);
    EXPECT_EQ(t.get_builtin_map_number(), 2);
    EXPECT_EQ(t.get_current_map(), 2) << "the selection follows the built-in map";
    EXPECT_EQ(t.get_map(1).cells, added.cells);

    // Read after the map was added, so only the event of the selection below is counted.
    const int changes = map_changes;
    ASSERT_TRUE(t.change_map(1));
    EXPECT_EQ(map_changes, changes + 1);
    EXPECT_EQ(t.get_row_count(), 3);
    EXPECT_TRUE(t.is_blocked(0, 1));
    EXPECT_TRUE(t.is_blocked(2, 0));
    EXPECT_FALSE(t.is_blocked(1, 1));
}

TEST_F(TerrainTest, SelectingTheBuiltInMapAgainRestoresThePuzzle)
{
    Terrain& t = start({{"a.json", map_text(4, 4)}});
    ASSERT_TRUE(t.change_map(1));
    t.tile_type_layer.for_each_value([](TileType& v) {
        if (is_closed_door(v)) {
            // Relies on the order of the enum: the value just before a closed door must be one
            // that does not block.
            v = static_cast<TileType>(v - 1);
        }
    });
    EXPECT_FALSE(t.is_blocked(37, 17));
    // Another map has to be selected in between, because change_map does nothing for the map that
    // is already current.
    t.change_map(0);
    t.change_map(1);
    EXPECT_TRUE(t.is_blocked(37, 17));
}

TEST_F(TerrainTest, BlockingRevisionChangesWithEveryWallOrDoorChange)
{
    Terrain& t = start({{"a.json", map_text(4, 4)}});
    ASSERT_TRUE(t.change_map(1));
    uint64_t seen = t.get_blocking_revision();
    // Compares with the revision seen last and remembers the new one, so each call answers only
    // for the steps since the call before. A second call without a step between them must return
    // false.
    auto changed = [&] {
        const uint64_t now = t.get_blocking_revision();
        const bool different = now != seen;
        seen = now;
        return different;
    };
    t.pathfinding_layer.set_value(3, 3, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f)); // painting blocks nothing
    t.occupancy_layer.set_value(3, 3, 0.5f);
    EXPECT_FALSE(changed());
    t.walls_layer.set_value(3, 3, !t.walls_layer.get_value(3, 3));
    EXPECT_TRUE(changed());
    t.tile_type_layer.set_value(37, 17, BLUE_DOOR_OPEN);
    EXPECT_TRUE(changed());
    // Restating what a cell holds (the Final Project does every update) is no change.
    t.walls_layer.set_value(3, 3, t.walls_layer.get_value(3, 3));
    t.tile_type_layer.set_value(37, 17, BLUE_DOOR_OPEN);
    EXPECT_FALSE(changed());
    // The visitor gets each value by reference and the layer does not see whether it wrote to it,
    // so even a visitor that does nothing counts as a change.
    t.tile_type_layer.for_each_value([](TileType&) {}); // may have opened or closed doors
    EXPECT_TRUE(changed());
    // The switch of the tile type layer is part of the revision too, not just its values.
    t.tile_type_layer.set_enabled(false);
    EXPECT_TRUE(changed());
    ASSERT_TRUE(t.change_map(0));
    EXPECT_TRUE(changed());
    EXPECT_FALSE(changed());
}

TEST_F(TerrainTest, MapSelectionAndEvents)
{
    Terrain& t = start({{"a.json", map_text(4, 4)}, {"b.json", map_text(8, 8)}, {"c.json", map_text(2, 2)}});

    testing::internal::CaptureStdout();
    EXPECT_FALSE(t.change_map(4));
    // The number is unsigned, so -1 arrives as 4294967295 and fails the same upper limit as 4, the
    // first number past the valid 0 to 3.
    EXPECT_FALSE(t.change_map(static_cast<unsigned>(-1)));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Attempted to change to invalid map number: 4\n"
              "Attempted to change to invalid map number: 4294967295\n");
    // A refused number leaves the selection as it was and publishes no event.
    EXPECT_EQ(t.get_current_map(), -1);
    EXPECT_EQ(map_changes, 0);

    EXPECT_TRUE(t.change_map(1));
    EXPECT_EQ(map_changes, 1);
    EXPECT_EQ(t.get_row_count(), 8);
    // The map is 100 units wide whatever its cell count: 100 / 8 = 12.5, and 2.5 for 40 cells.
    EXPECT_FLOAT_EQ(t.get_cell_size(), 12.5f);
    EXPECT_TRUE(t.change_map(1));
    EXPECT_EQ(map_changes, 1); // the current map again changes nothing

    // From map 1 the steps go to 2, then 3, the built-in map, and a third wraps round to 0. With
    // the first selection that makes four events.
    t.next_map();
    t.next_map();
    EXPECT_EQ(t.get_current_map(), 3);
    EXPECT_EQ(t.get_row_count(), 40);
    t.next_map();
    EXPECT_EQ(t.get_current_map(), 0);
    EXPECT_EQ(t.get_row_count(), 4);
    EXPECT_EQ(map_changes, 4);
}

TEST_F(TerrainTest, NextMapFromNothingAndWithASingleMap)
{
    Terrain& t = start();
    ASSERT_EQ(t.get_map_count(), 1);
    // From no selection, -1, the next number is 0, so no special first call is needed.
    t.next_map();
    EXPECT_EQ(t.get_current_map(), 0);
    t.next_map();
    EXPECT_EQ(t.get_current_map(), 0);
    // With one map, next_map comes back to the same map and still publishes a change, unlike
    // change_map with the current number.
    EXPECT_EQ(map_changes, 2);
}

TEST_F(TerrainTest, WorldAndCellCoordinates)
{
    Terrain& t = start();
    t.change_map(0);
    RecordingRenderer drawn;
    t.draw(drawn);
    EXPECT_FLOAT_EQ(drawn.get_cell_size(), 2.5f); // what the frame's arrows are scaled by
    EXPECT_FLOAT_EQ(t.get_cell_size(), 2.5f);
    EXPECT_EQ(t.cell_to_world(0, 0), glm::vec3(1.25f, 0.0f, 1.25f));
    // Rows run along x and columns along z, and the result is the centre of the cell: x = 3 * 2.5
    // + 1.25 = 8.75, z = 17 * 2.5 + 1.25 = 43.75.
    EXPECT_EQ(t.cell_to_world(GridPos{.col = 17, .row = 3}), glm::vec3(8.75f, 0.0f, 43.75f));

    struct Case {
        glm::vec3 world;
        GridPos cell;
        bool on_map;
    };
    // The cell is world / 2.5, cut towards zero: 100 / 2.5 = 40 is one row past the last, -2 / 2.5
    // = -0.8 becomes 0, and -3.75 / 2.5 = -1.5 becomes -1. The last case needs clamping to the int
    // range, as C++ leaves the conversion of a float that is too large undefined.
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, {.col = 0, .row = 0}, true},
        {{99.99f, 0.0f, 99.99f}, {.col = 39, .row = 39}, true},
        {{100.0f, 0.0f, 50.0f}, {.col = 20, .row = 40}, false},
        {{-2.0f, 0.0f, 1.0f}, {.col = 0, .row = 0}, true},      // less than a cell below 0 truncates to 0
        {{-3.75f, 0.0f, 1.0f}, {.col = 0, .row = -1}, false},   // one and a half cells below 0
        {{8.75f, 0.0f, 43.75f}, {.col = 17, .row = 3}, true},
        {{1e30f, 0.0f, -1e30f}, {.col = INT32_MIN, .row = INT32_MAX}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(format_grid_pos(c.cell));
        EXPECT_EQ(t.world_to_cell(c.world), c.cell);
        EXPECT_EQ(t.is_on_map(t.world_to_cell(c.world)), c.on_map);
    }

    // On a cell boundary the two multiplication orders part: 40 * 2.5 * 0.01 is 1,
    // while (2.5 * 0.01) * 40 falls just short of it.
    EXPECT_EQ(t.world_to_cell({2.5f, 0.0f, 5.0f}), (GridPos{.col = 2, .row = 1}));
    EXPECT_EQ(t.world_to_cell_scaled_first({2.5f, 0.0f, 5.0f}), (GridPos{.col = 1, .row = 0}));
    // Away from a boundary both orders agree: 3 / 2.5 = 1.2 and 6 / 2.5 = 2.4 give row 1, column
    // 2.
    EXPECT_EQ(t.world_to_cell_scaled_first({3.0f, 0.0f, 6.0f}), (GridPos{.col = 2, .row = 1}));
}

TEST_F(TerrainTest, GridPosText)
{
    // The text puts the row first, the reverse of the order in the struct.
    EXPECT_EQ(format_grid_pos(GridPos{.col = 17, .row = 3}), "[3, 17]");
    EXPECT_EQ(Terrain::format_grid_pos(GridPos{.col = -1, .row = -1}), "[-1, -1]");
}

TEST_F(TerrainTest, PathRequestStartClearsThePathfindingLayer)
{
    Terrain& t = start();
    t.change_map(0);
    t.pathfinding_layer.set_value(3, 4, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
    // The terrain listens to the hub itself, and the layer is already clear when publish returns.
    // White is the colour of an unpainted cell.
    event_hub.publish(Event::PATH_REQUEST_STARTED);
    EXPECT_EQ(t.pathfinding_layer.get_value(3, 4), glm::vec4(1.0f));
    EXPECT_EQ(t.pathfinding_layer.get_row_count(), 40);
}

TEST_F(TerrainTest, MapChangeClearsAnalysisLayersButKeepsTheirSwitches)
{
    Terrain& t = start({{"a.json", map_text(10, 10)}});
    t.change_map(0);
    t.occupancy_layer.set_enabled(true);
    // Cell (2, 2) exists in both maps, so a value that survived the change would be seen below.
    t.occupancy_layer.set_value(2, 2, 0.7f);
    t.pathfinding_layer.set_value(2, 2, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));

    int analyses = 0;
    t.openness_analysis = [&] { ++analyses; };
    // Adds 10 where the openness analysis adds 1, so the total tells which of them ran: both
    // together would give 11.
    t.visibility_analysis = [&] { analyses += 10; };
    t.openness_layer.set_enabled(true);

    t.change_map(1);
    EXPECT_TRUE(t.occupancy_layer.is_enabled());
    EXPECT_FALSE(t.seek_layer.is_enabled());
    EXPECT_EQ(t.occupancy_layer.get_row_count(), 40);
    EXPECT_EQ(t.occupancy_layer.get_value(2, 2), 0.0f);
    EXPECT_EQ(t.pathfinding_layer.get_value(2, 2), glm::vec4(1.0f));
    EXPECT_EQ(analyses, 1); // only the enabled openness layer is recomputed
}

TEST_F(TerrainTest, EmptyTerrainDrawsNothing)
{
    Terrain t(event_hub);
    // The terrain was not initialized, so its layers have no size and report -1; drawing must cope
    // with that even when a layer is enabled.
    EXPECT_EQ(t.walls_layer.get_row_count(), -1);
    EXPECT_EQ(t.seek_layer.get_column_count(), -1);
    t.walls_layer.set_enabled(true);
    RecordingRenderer r;
    t.draw(r);
    EXPECT_TRUE(r.pending_instances().empty());
}

TEST_F(TerrainTest, DrawEmitsEnabledLayersInOrder)
{
    Terrain& t = start({{"a.json", map_text(40, 40, [](int r, int c) { return r == 0 && c == 1; })}});
    t.change_map(0);

    RecordingRenderer walls_only;
    t.draw(walls_only);
    const auto& cells = walls_only.pending_instances();
    ASSERT_EQ(cells.size(), 1600u);
    EXPECT_EQ(cells[0].position, glm::vec3(1.25f, -9.0e-5f, 1.25f));
    EXPECT_EQ(cells[0].color, glm::vec4(1, 1, 1, 1));
    EXPECT_EQ(cells[1].color, glm::vec4(0, 0, 0, 1)); // row 0, column 1 is a wall
    // Cells come row by row, so the index is row * 40 + column, and 40 is row 1, column 0, one
    // cell further along x.
    EXPECT_EQ(cells[40].position, glm::vec3(3.75f, -9.0e-5f, 1.25f)); // rows outer, columns inner

    t.pathfinding_layer.set_enabled(true);
    // Painted after change_map, since a change of map clears this layer. Only cells that differ
    // from pure white are drawn, which is why the layer adds two instances and not 1600.
    t.pathfinding_layer.set_value(5, 5, glm::vec4(1, 1, 1, 0.5f));   // not exactly White: drawn
    t.pathfinding_layer.set_value(6, 6, glm::vec4(0, 0, 1, 1));
    // Used only to switch the layers on; the order here differs from the drawing order, in which
    // Seek comes before Fog of War.
    CellLayer<float>* float_layers[] = {&t.openness_layer,      &t.total_visibility_layer, &t.cell_visibility_layer,
                                        &t.occupancy_layer,     &t.agent_vision_layer,     &t.fog_of_war_layer,
                                        &t.seek_layer};
    for (CellLayer<float>* layer : float_layers) {
        layer->set_enabled(true);
    }
    t.occupancy_layer.set_value(0, 0, -0.5f);
    t.seek_layer.set_value(0, 0, 1.0f);
    t.tile_type_layer.set_enabled(true);

    RecordingRenderer all;
    t.draw(all);
    const auto& out = all.pending_instances();
    ASSERT_EQ(out.size(), 1600u * 9 + 2); // walls, seven float layers, tile types, two path cells

    // Layer order by height: walls, pathfinding, five analysis layers, Seek, Fog of War, Tile Type.
    const float heights[] = {-9.0e-5f, -8.0e-5f, -7.0e-5f, -6.0e-5f, -5.0e-5f, -4.0e-5f,
                             -3.0e-5f, -1.0e-5f, -2.0e-5f, -7.5e-5f};
    // Steps to the first cell of each layer: 0, 1600, 1602, 3202 and so on, ending at 1600 + 2 + 8
    // * 1600 = 14402, the full count.
    size_t index = 0;
    for (float height : heights) {
        ASSERT_LT(index, out.size());
        EXPECT_EQ(out[index].position.y, height);
        index += height == -8.0e-5f ? 2 : 1600;
    }
    EXPECT_EQ(index, out.size());

    // The painted alpha of 0.5 does not survive: path cells are drawn with 0.9.
    EXPECT_EQ(out[1600].color, glm::vec4(1, 1, 1, 0.9f));
    EXPECT_EQ(out[1600].position, glm::vec3(13.75f, -8.0e-5f, 13.75f));
    EXPECT_EQ(out[1601].color, glm::vec4(0, 0, 1, 0.9f));
    EXPECT_EQ(out[1602].color, glm::vec4(0, 1, 1, 0.0f));                  // openness 0: transparent
    // Skips the walls, the two path cells and three float layers. The sign picks the colour and
    // the size the alpha: 0.5 * 0.9 = 0.45.
    EXPECT_EQ(out[1602 + 3 * 1600].color, glm::vec4(0, 0, 1, 0.45f));      // occupancy -0.5
    EXPECT_EQ(out[1602 + 3 * 1600 + 1].color, glm::vec4(1, 0, 0, 0.0f));   // occupancy 0 takes the >= 0 colour
    EXPECT_EQ(out[1602 + 5 * 1600].color, glm::vec4(1, 0, 0, 0.9f));       // seek 1
    EXPECT_EQ(out.back().color, glm::vec4(0.0f));                            // NO_TILE is transparent
}

TEST_F(TerrainTest, TileTypeColoursOnTheBuiltInMap)
{
    Terrain& t = start();
    t.change_map(0);
    RecordingRenderer r;
    t.draw(r);
    const auto& cells = r.pending_instances();
    // Walls and tile types at 1600 each: selecting the built-in map turns its tile type layer on
    // by itself. The offset 1600 below skips the walls.
    ASSERT_EQ(cells.size(), 3200u);
    EXPECT_EQ(cells[1600 + 37 * 40 + 17].color, glm::vec4(0, 0, 1, 1));            // closed blue door
    EXPECT_EQ(cells[1600 + 36 * 40 + 14].color, glm::vec4(218 / 255.0f, 165 / 255.0f, 32 / 255.0f, 1)); // yellow plate
    EXPECT_EQ(cells[1600 + 37 * 40 + 17].position.y, -7.5e-5f);
}

TEST_F(TerrainTest, ProjectDrawMeshesDrawsTheTerrain)
{
    start().change_map(0);
    auto recording = std::make_unique<RecordingRenderer>();
    // The program's renderer takes ownership, so this plain pointer is kept for reading the frames
    // and is invalid after the reset below.
    RecordingRenderer* frames = recording.get();
    renderer = std::move(recording);
    renderer->render(&scene);
    EXPECT_EQ(frames->last_frame().cells.size(), 3200u);
    renderer.reset();
}

TEST(CellLayerTest, ResizeFillAndVisitInStorageOrder)
{
    CellLayer<float> layer("Numbers", -1.0f);
    EXPECT_EQ(layer.get_name(), "Numbers");
    EXPECT_FALSE(layer.is_enabled());
    layer.resize(2, 3, 7.0f);
    EXPECT_EQ(layer.get_value(1, 2), 7.0f);
    float next = 0.0f;
    // Numbers the six cells in the order of the visit. With three columns, (0, 2) gets 2 and (1,
    // 0) gets 1 * 3 + 0 = 3, so rows are the outer loop.
    layer.for_each_value([&](float& v) { v = next++; });
    EXPECT_EQ(layer.get_value(0, 2), 2.0f);
    EXPECT_EQ(layer.get_value(1, 0), 3.0f);

    CellLayer<bool> walls("Walls", 0.0f);
    walls.resize(2, 2, false);
    // The visitor takes a real bool&, which std::vector<bool> with its packed bits could not give,
    // so a bool layer needs storage of a different kind.
    walls.for_each_value([](bool& v) { v = true; });
    EXPECT_TRUE(walls.get_value(1, 1));
}

} // namespace

namespace {

TEST(TerrainContentTest, TheBuiltInMapIsNumberSeven)
{
    TestWorld test;
    std::unique_ptr<Terrain>& terrain = test.world.terrain;
    terrain = std::make_unique<Terrain>(test.world.events);
    ASSERT_TRUE(terrain->initialize(std::filesystem::path(TESSALY_CONTENT_DIR) / "Maps"));
    // Seven map files and the built-in map make eight. Adding or removing a file in the content
    // folder moves the built-in map's number and breaks this test.
    EXPECT_EQ(terrain->get_map_count(), 8);
    ASSERT_TRUE(terrain->change_map(7));
    EXPECT_EQ(terrain->tile_type_layer.get_value(37, 17), BLUE_DOOR_CLOSED);
    ASSERT_TRUE(terrain->change_map(1));
    EXPECT_EQ(terrain->get_row_count(), 40);
    // A map from a file has no doors or plates, so selecting one after the built-in map turns the
    // tile type layer off again.
    EXPECT_FALSE(terrain->tile_type_layer.is_enabled());
}

} // namespace
