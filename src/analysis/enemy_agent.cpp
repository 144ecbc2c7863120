/*
 * Decides what the hunter does, while the inherited update() does the walking. Each think() marks
 * the cells in view in the seek layer, normalizes the layer, and then either reacts to a sighting
 * or advances the state machine. In that layer a negative value means in view now and a positive
 * one means belief that the target is there, so the marking must come before the target's cell is
 * read. States hand over through the waypoint list: a chase or an investigation ends once
 * query.path is empty.
 */
#include "analysis/enemy_agent.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

#include "agents/agent_system.h"
#include "analysis/facing.h"
#include "analysis/line_of_sight.h"
#include "analysis/propagation.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/state_digest.h"
#include "world/terrain.h"
#include "world/world.h"

namespace {

// Default stream formatting, without trailing zeros: 180.0f becomes "180" and 2.5f becomes "2.5".
std::string stream_text(float value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

float distance_3d(const glm::vec3& a, const glm::vec3& b)
{
    const glm::vec3 d = b - a;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

} // namespace

EnemyAgent::EnemyAgent(World& world, uint64_t id) : AStarAgent(world, id)
{
    // Assigning the defaults to themselves fills the two texts.
    set_fov(fov);
    set_view_distance(view_distance);
}

void EnemyAgent::set_fov(float degrees)
{
    fov = degrees;
    fov_text = stream_text(degrees);
}

void EnemyAgent::set_view_distance(float cells)
{
    view_distance = cells;
    view_distance_text = stream_text(cells);
}

// Returns true only when a sighting in a new cell has started a new chase path; otherwise the
// state machine runs and the result is false.
bool EnemyAgent::think()
{
    if (!world.terrain || !target) {
        return false;
    }
    Terrain& map = *world.terrain;
    CellLayer<float>& seek = map.seek_layer;

    // Both marks are negative, as the in_view test below requires; a wandering enemy just leaves
    // the weaker one.
    mark_vision(seek, fov, view_distance, state == WANDERING ? -0.25f : -0.5f);
    normalize(*world.terrain, seek);

    // Advances before the sighting check, so last_sighting_time includes the current update.
    hunt_time += world.delta_time;
    const GridPos seen_at = map.world_to_cell(target->get_position());
    const bool in_view = map.is_on_map(seen_at) && seek.get_value(seen_at) < 0.0f;
    // Counts only the change from out of view to in view; a target watched over many updates is
    // one sighting.
    if (in_view && !target_in_view) {
        ++sighting_count;
        last_sighting_time = hunt_time;
    }
    target_in_view = in_view;
    if (in_view) {
        if (state != CHASING) {
            state = CHASING;
            // Starting a chase discards every positive belief but keeps the negative vision marks.
            seek.for_each_value([](float& value) { value = std::min(value, 0.0f); });
        }
        const GridPos cell = map.world_to_cell_scaled_first(target->get_position());
        // A new path is requested only when the target is seen in another cell than last time, not
        // on every update of the chase.
        if (cell != last_seen_cell && map.is_on_map(cell)) {
            set_movement_speed(chasing_speed);
            last_seen_cell = cell;
            // All belief moves to the one cell where the target was seen, which gets 1.0 in place
            // of its vision mark.
            seek.for_each_value([](float& value) { value = value > 0.0f ? 0.0f : value; });
            seek.set_value(cell, 1.0f);
            request_path(target->get_position(), false);
            drop_first_waypoint();
            return true;
        }
    }

    // Also while the target stays in view in the same cell: the chase then
    // ends with its path, as every chase does.
    switch (state) {
    case SEARCHING:
        set_movement_speed(searching_speed);
        // If the request yields no waypoints, INVESTIGATING finds the path empty on the next
        // think() and goes back to SEARCHING.
        if (move_to_most_likely(seek)) {
            state = INVESTIGATING;
        } else {
            state = WANDERING;
            // A timer already running restarts at 0, and one at 0 takes this update's time. The
            // WANDERING case itself first runs on the next think().
            wander_timer = wander_timer > 0.0f ? 0.0f : wander_timer + world.delta_time;
        }
        break;
    case CHASING:
        if (query.path.empty()) {
            state = SEARCHING;
        }
        break;
    case INVESTIGATING:
        set_movement_speed(searching_speed);
        if (query.path.empty()) {
            state = SEARCHING;
        }
        break;
    // Only a sighting leaves this state. With a delta_time of 0.25 and the timer at 0, two updates
    // raise it to 0.5 and the third picks a goal; if a path is still being walked then, the timer
    // starts over.
    case WANDERING:
        if (wander_timer > 0.4f) {
            wander_timer = 0.0f;
            if (query.path.empty()) {
                wander();
                wander_timer = world.delta_time;
            }
        } else {
            wander_timer += world.delta_time;
        }
        break;
    default:
        break;
    }
    return false;
}

void EnemyAgent::mark_vision(CellLayer<float>& layer, float fov_degrees, float distance_in_cells, float mark)
{
    const Terrain& map = *world.terrain;
    const SightGrid& grid = sight_grids.of(map);
    const int32_t rows = grid.get_row_count();
    const int32_t cols = grid.get_column_count();
    // Runs before the off-map return below, so an enemy off the map still forgets what it saw
    // last.
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t col = 0; col < cols; ++col) {
            if (!grid.is_blocked(row, col) && layer.get_value(row, col) < 0.0f) {
                layer.set_value(row, col, 0.0f);
            }
        }
    }

    const float radius = cell_spacing(map) * distance_in_cells;
    // The factor is pi / 360, which turns the full angle in degrees into half of it in radians. A
    // field of 180 degrees gives a cosine of about 0, the half-plane ahead; 90 degrees gives about
    // 0.707.
    const float half = std::cos(fov_degrees * 0.008726646f);
    const GridPos from = map.world_to_cell_scaled_first(position);
    if (!map.is_on_map(from)) {
        return;
    }
    const glm::vec2 facing = facing_direction(*this);
    SightFrom sight(grid, from.row, from.col);
    for (int32_t row = rows - 1; row >= 0; --row) {
        for (int32_t col = 0; col < cols; ++col) {
            if (grid.is_blocked(row, col)) {
                continue;
            }
            const glm::vec3 centre = map.cell_to_world(row, col);
            const glm::vec2 to_cell = unit_in_ground_plane(centre.x - position.x, centre.z - position.z);
            // The radius works in all directions and the cone has no range limit, so
            // distance_in_cells does not shorten the view ahead. Both still need a clear line of
            // sight.
            const bool in_view = distance_3d(position, centre) < radius || to_cell.x * facing.x + to_cell.y * facing.y > half;
            if (in_view && sight.sees(row, col)) {
                layer.set_value(row, col, mark);
            }
        }
    }
}

// Collects every open cell that shares the highest value, then takes the one nearest in a straight
// line, not by path length.
bool EnemyAgent::move_to_most_likely(const CellLayer<float>& layer)
{
    const Terrain& map = *world.terrain;
    float best = 0.0f;
    std::vector<glm::vec3> candidates;
    for (int32_t row = map.get_row_count() - 1; row >= 0; --row) {
        for (int32_t col = 0; col < map.get_column_count(); ++col) {
            if (map.is_blocked(row, col)) {
                continue;
            }
            const float value = layer.get_value(row, col);
            if (value > best) {
                // A higher value throws away the earlier ties: 0, 0.5, 0.2, 0.5 ends with the two
                // cells at 0.5.
                candidates.assign(1, map.cell_to_world(row, col));
                best = value;
            } else if (value == best) {
                candidates.push_back(map.cell_to_world(row, col));
            }
        }
    }
    // Cells of value 0 tie with the initial best and get collected too, so this test, not an empty
    // list, tells that there is no belief.
    if (!(best > 0.0f)) {
        return false;
    }
    glm::vec3 goal = candidates.front();
    float nearest = distance_3d(position, goal);
    for (const glm::vec3& candidate : candidates) {
        const float distance = distance_3d(position, candidate);
        if (distance < nearest) {
            nearest = distance;
            goal = candidate;
        }
    }
    request_path(goal, true);
    return true;
}

void EnemyAgent::wander()
{
    const Terrain& map = *world.terrain;
    const GridPos at = map.world_to_cell_scaled_first(position);
    const int32_t row_low = std::max(at.row - 5, 0);
    // The upper bounds may equal the row or column count, one past the last cell. From row 38 of
    // 40 the window is 33 to 40, and is_on_map() rejects row 40 in both loops below.
    const int32_t row_high = std::min(at.row + 5, map.get_row_count());
    const int32_t col_low = std::max(at.col - 5, 0);
    const int32_t col_high = std::min(at.col + 5, map.get_column_count());

    // Drawing until an open cell turns up would never end in a window
    // without one (a wall may have appeared around the enemy).
    bool any_open = false;
    for (int32_t row = row_low; row <= row_high && !any_open; ++row) {
        for (int32_t col = col_low; col <= col_high && !any_open; ++col) {
            any_open = map.is_on_map(row, col) && !map.is_blocked(row, col);
        }
    }
    if (!any_open) {
        return;
    }

    GridPos cell;
    do {
        cell.row = random_int(world.random, row_low, row_high);
        cell.col = random_int(world.random, col_low, col_high);
    } while (!map.is_on_map(cell) || map.is_blocked(cell));
    request_path(map.cell_to_world(cell), false);
    drop_first_waypoint();
}

void EnemyAgent::move_to(const glm::vec3& goal)
{
    request_path(goal, false);
    drop_first_waypoint();
}

void EnemyAgent::drop_first_waypoint()
{
    // The path can be empty after a request, and erasing from an empty vector is undefined.
    if (!query.path.empty()) {
        query.path.erase(query.path.begin());
    }
}

EnemyAgent* create_enemy_agent(AgentSystem& system)
{
    const uint64_t id = system.take_id(pathing_agent_type);
    log_line("Creating enemy agent " + std::to_string(id));
    // The system keeps ownership; the returned pointer is valid only until the agent is removed.
    return system.adopt(std::make_unique<EnemyAgent>(system.get_world(), id));
}

void EnemyAgent::digest(StateDigest& digest) const
{
    AStarAgent::digest(digest);
    digest.add(state);
    digest.add(fov);
    digest.add(view_distance);
    // A missing target still adds a value, 0, so the number of values stays the same.
    digest.add(target ? target->get_id() : uint64_t(0));
    digest.add(last_seen_cell.row);
    digest.add(last_seen_cell.col);
    digest.add(wander_timer);
    digest.add(target_in_view);
    digest.add(sighting_count);
    digest.add(last_sighting_time);
    digest.add(hunt_time);
}
