#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// Every tree an agent may be given; one tree file defines each.
enum class TreeType : int32_t {
    Example,
    Flame,
    FlameSpawner,
    Idle,
    Plant,
    PlantSpawner,
    Water,
    Water_PrioritizeFlames,
    Water_PrioritizePlants,
    Water_RandomPriority,
    Invalid, // ends the list; never matches a file
};

inline constexpr int32_t tree_type_count = static_cast<int32_t>(TreeType::Invalid); // without Invalid

// The names, Invalid last.
extern const std::array<std::string_view, tree_type_count + 1> tree_names;

std::string_view tree_name(TreeType type);
// Exact, case-sensitive match among the real entries (never Invalid).
std::optional<TreeType> find_tree_type(std::string_view name);
