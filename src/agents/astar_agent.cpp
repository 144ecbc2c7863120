/*
 * Turns a goal into waypoints and moves the agent along them. request_path() copies the goal and
 * settings into the query and makes the first pather call; while the request is unfinished,
 * update() repeats that call and the agent stands still. After that, in WALK mode, update() moves
 * toward the front waypoint and erases it on arrival, so the path shrinks as it is used. A map
 * change drops both the request and the path.
 */
#include "agents/astar_agent.h"

#include <cmath>
#include <cstdio>

#include <glm/geometric.hpp>

#include "engine/event_hub.h"
#include "engine/process_context.h"
#include "engine/state_digest.h"
#include "pathfinding/astar_pather.h"
#include "rendering/renderer.h"
#include "world/terrain.h"
#include "world/world.h"

AStarAgent::AStarAgent(World& world, uint64_t id) : Agent(world, pathing_agent_type, id)
{
    // Goes through the setter so that weight_text is filled from the start.
    set_weight(settings.weight);
    // Method 0 joins the world's set that next_method() cycles through.
    world.available_methods.insert(0);
    // The agent may be removed before the project ends.
    map_change = world.events.subscribe_scoped(Event::MAP_CHANGED, [this] { on_map_change(); });
}

void AStarAgent::request_path(const glm::vec3& goal, bool notify, bool may_wait_for_table)
{
    const Terrain* terrain = world.terrain.get();
    if (!terrain || !terrain->is_on_map(terrain->world_to_cell(goal))) {
        return;
    }
    // A new request abandons whatever was going on.
    query.path.clear();
    request_in_progress = false;
    query.start = position;
    query.goal = goal;
    query.new_request = true;
    query.may_wait_for_table = may_wait_for_table;
    // A copy, so settings changed later reach the next request and not a search under way.
    query.settings = settings;
    // Teleporting needs no search and publishes no events: the stored goal is enough for update().
    if (movement_mode == TELEPORT) {
        return;
    }
    if (notify) {
        world.events.publish(Event::PATH_REQUEST_STARTED);
    }
    run_request_step();
}

void AStarAgent::run_request_step()
{
    // Waiting for tables built in the background is not searching: neither
    // the search events nor the time of the request see it.
    AStarPather* pather = world.pather.get();
    waiting_for_table = pather && pather->awaiting_table(query);
    if (waiting_for_table) {
        request_in_progress = true;
        return;
    }
    world.events.publish(Event::PATH_SEARCH_STARTED);
    // Without a pather the request still ends, as Impossible, and the started and finished events
    // stay paired.
    const PathOutcome outcome = pather ? pather->find_path(query) : PathOutcome::Impossible;
    world.events.publish(Event::PATH_SEARCH_FINISHED);
    if (outcome == PathOutcome::InProgress) {
        request_in_progress = true;
    } else {
        request_in_progress = false;
        world.events.publish(Event::PATH_REQUEST_FINISHED);
    }
}

void AStarAgent::update(float dt)
{
    const Terrain* terrain = world.terrain.get();
    if (movement_mode == TELEPORT) {
        if (terrain) {
            set_position(terrain->cell_to_world(terrain->world_to_cell(query.goal)));
        }
        return;
    }
    if (request_in_progress) {
        // A request that waited for its tables has not started searching yet.
        if (!waiting_for_table) {
            query.new_request = false;
        }
        run_request_step();
        return;
    }
    if (movement_mode != WALK || query.path.empty() || !terrain || terrain->get_column_count() <= 0) {
        return;
    }

    const glm::vec3 d = query.path.front() - position;
    const float l = glm::dot(d, d);
    // l is a squared length, so the limit of 0.1 means about 0.32 world units. Dropping a waypoint
    // uses up the whole update; the move toward the next one begins with the following update.
    if (!(l > 0.1f)) {
        query.path.erase(query.path.begin());
        return;
    }
    // More columns make a shorter step: speed 800 with dt 0.01 moves 0.2 units on 40 columns and
    // 0.1 on 80.
    const float step = dt * movement_speed / static_cast<float>(terrain->get_column_count());
    // Comparing squares finds a waypoint closer than one step, which is then reached exactly
    // instead of overshot. Otherwise d is scaled to the length of the step.
    const glm::vec3 move = l < step * step ? d : d * (step / std::sqrt(l));
    set_position(position + move);
    yaw = std::atan2(d.x, d.z);
    transform_dirty = true;
}

void AStarAgent::draw_debug()
{
    Renderer* renderer = context().renderer.get();
    if (!renderer) {
        return;
    }
    const float cell_size = world.terrain ? world.terrain->get_cell_size() : 1.0f;
    // Starts at 1 because each arrow joins two neighbours; a path of fewer than two points draws
    // nothing.
    for (size_t i = 1; i < query.path.size(); ++i) {
        renderer->draw_arrow(query.path[i], query.path[i - 1], cell_size);
    }
}

void AStarAgent::digest(StateDigest& digest) const
{
    Agent::digest(digest);
    digest.add(settings.method);
    digest.add(settings.heuristic);
    digest.add(settings.weight);
    digest.add(settings.smoothing);
    digest.add(settings.rubberbanding);
    digest.add(settings.single_step);
    digest.add(settings.debug_coloring);
    digest.add(movement_mode);
    digest.add(request_in_progress);
    digest.add(waiting_for_table);
    digest.add(query.goal);
    digest.add(static_cast<uint64_t>(query.path.size()));
    for (const glm::vec3& point : query.path) {
        digest.add(point);
    }
}

// Runs on MAP_CHANGED through the subscription made in the constructor: waypoints found on the old
// map may not fit the new one.
void AStarAgent::on_map_change()
{
    request_in_progress = false;
    query.path.clear();
}

void AStarAgent::next_heuristic()
{
    // The leading :: picks the free function; the plain name would find this member, which takes
    // no argument.
    settings.heuristic = ::next_heuristic(settings.heuristic);
}

std::string AStarAgent::get_heuristic_text() const
{
    return std::string(heuristic_name(settings.heuristic));
}

void AStarAgent::next_method()
{
    settings.method = ::next_method(world.available_methods, settings.method);
    // A request still waiting for its method's tables is given up, and their build with it.
    AStarPather* pather = world.pather.get();
    // The request is dropped, not restarted with the new method; that takes another request_path()
    // call.
    if (request_in_progress && pather && pather->is_building()) {
        pather->cancel_table_build();
        request_in_progress = false;
    }
}

std::string AStarAgent::get_method_text() const
{
    return std::string(method_name(settings.method));
}

void AStarAgent::set_weight(float value)
{
    settings.weight = value;
    char text[32];
    // Three significant digits: 1.2345 becomes "1.23".
    std::snprintf(text, sizeof text, "%.3g", static_cast<double>(value));
    weight_text = text;
}

void AStarAgent::set_settings(const PathSettings& new_settings)
{
    settings = new_settings;
    // Repeats the weight assignment for the sake of weight_text, which the plain copy leaves
    // stale.
    set_weight(new_settings.weight);
}

void AStarAgent::next_movement_mode()
{
    movement_mode = (movement_mode + 1) % 3;
}

std::string AStarAgent::get_movement_mode_text() const
{
    // Guards the array index; a value outside 0 to 2 gives an empty text.
    if (movement_mode < 0 || movement_mode >= static_cast<int32_t>(movement_mode_names.size())) {
        return {};
    }
    return std::string(movement_mode_names[static_cast<size_t>(movement_mode)]);
}
