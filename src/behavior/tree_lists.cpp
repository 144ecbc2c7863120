/*
 * Converts between tree types and names through one array indexed by the enum value, so the array
 * must keep the order of TreeType.
 */
#include "behavior/tree_lists.h"

const std::array<std::string_view, tree_type_count + 1> tree_names{
    "Example",
    "Flame",
    "FlameSpawner",
    "Idle",
    "Plant",
    "PlantSpawner",
    "Water",
    "Water_PrioritizeFlames",
    "Water_PrioritizePlants",
    "Water_RandomPriority",
    "Invalid",
};

std::string_view tree_name(TreeType type)
{
    return tree_names[static_cast<size_t>(type)];
}

std::optional<TreeType> find_tree_type(std::string_view name)
{
    // The loop ends before the last entry, so the name "Invalid" finds nothing.
    for (int32_t i = 0; i < tree_type_count; ++i) {
        if (tree_names[static_cast<size_t>(i)] == name) {
            return static_cast<TreeType>(i);
        }
    }
    return std::nullopt;
}
