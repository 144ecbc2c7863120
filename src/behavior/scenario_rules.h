#pragma once
#include <string_view>

#include <glm/vec3.hpp>

#include "behavior/tree_lists.h"

class Agent;
class BehaviorAgent;

// The flame, plant and water scenario's fixed numbers and names.
namespace scenario {
inline constexpr std::string_view flame_type = "FlameAgent";
inline constexpr std::string_view plant_type = "PlantAgent";

inline constexpr float flame_growth_seconds = 5.0f;
inline constexpr glm::vec3 flame_spawn_color{1.0f, 0.55f, 0.1f};
inline constexpr glm::vec3 flame_full_color{1.0f, 0.16f, 0.0f};
inline constexpr float plant_water_seconds = 10.0f;
inline constexpr glm::vec3 plant_spawn_color{0.27f, 0.8f, 0.0f};
inline constexpr float spawn_area_low = 1.0f;
inline constexpr float spawn_area_high = 99.0f;
inline constexpr float flame_min_distance = 20.0f;
inline constexpr float plant_min_distance = 5.0f;
inline constexpr float spawned_speed = 100.0f;
inline constexpr glm::vec3 water_color{0.9f, 0.98f, 1.0f};
} // namespace scenario

struct World;

// The other agent's board and tree, or null for agents of other kinds.
BehaviorAgent* as_behavior_agent(Agent* agent);

// Whether `agent` is still in the agent system's list. Only then may a
// reference kept from an earlier update be followed.
bool is_listed(const World& world, const Agent* agent);

// The number of listed agents with the given type name.
int32_t count_agents_of_type(const World& world, std::string_view type_name);

// Draws a candidate point in the spawn area (z first, then x); when no agent
// is closer than `min_distance`, creates a behavior agent of `type_name`
// running `tree` there, with `color` and the spawned speed. False when the
// point was too close.
bool spawn_behavior_agent(World& world, std::string_view type_name, TreeType tree, float min_distance, const glm::vec3& color);
