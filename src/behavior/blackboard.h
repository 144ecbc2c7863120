#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <glm/vec3.hpp>

class Agent;

// One name of the board. Every access goes through the shared constants
// below, so the board compares keys by the constant's address.
struct BlackboardKey {
    std::string_view text;
};

namespace board_keys {
inline constexpr BlackboardKey num_flame_sparks_to_spawn{"NumFlameSparksToSpawn"};
inline constexpr BlackboardKey num_plant_sprouts_to_spawn{"NumPlantSproutsToSpawn"};
inline constexpr BlackboardKey current_flame_count{"CurrentFlameCount"};
inline constexpr BlackboardKey seconds_until_full_flame_size{"SecondsUntilFullFlameSize"};
inline constexpr BlackboardKey seconds_until_dehydration{"SecondsUntilDehydration"};
inline constexpr BlackboardKey current_target{"CurrentTarget"};
inline constexpr BlackboardKey target_water_source{"TargetWaterSource"};
inline constexpr BlackboardKey has_water{"HasWater"};
inline constexpr BlackboardKey click_position{"Click Position"};
} // namespace board_keys

// An agent's own store of typed values, shared by the nodes of its tree and
// read by other agents' nodes. Values survive restarts of the tree.
class Blackboard {
public:
    using Value = std::variant<int32_t, float, glm::vec3, Agent*, bool>;
    static constexpr size_t key_count = 9;

    // Room for every key up front: a tree's first writes allocate nothing.
    Blackboard() { entries.reserve(key_count); }

    // Named in the report of a read before any write.
    void set_owner_name(std::string name) { owner_name = std::move(name); }

    // Inserts or overwrites; the stored type becomes the type of `value`.
    template <class T>
    void set_value(const BlackboardKey& key, T value)
    {
        if (Value* found = find(key)) {
            *found = Value(std::in_place_type<T>, value);
        } else {
            entries.emplace_back(&key, Value(std::in_place_type<T>, value));
        }
    }

    // The value of `key`. A key that no node wrote yet is reported once and
    // reads as T's zero value; a key holding another type throws
    // std::bad_variant_access.
    template <class T>
    T get_value(const BlackboardKey& key)
    {
        if (const Value* found = find(key)) {
            return std::get<T>(*found);
        }
        report_missing(key);
        return T{};
    }

    // False when the key is absent, true when it holds a T; a key holding
    // another type throws std::bad_variant_access.
    template <class T>
    bool has_value(const BlackboardKey& key) const
    {
        const Value* found = find(key);
        if (!found) {
            return false;
        }
        if (!std::holds_alternative<T>(*found)) {
            throw std::bad_variant_access();
        }
        return true;
    }

    // Every key written so far with its value, in the order of first writing.
    const std::vector<std::pair<const BlackboardKey*, Value>>& get_entries() const { return entries; }

private:
    Value* find(const BlackboardKey& key);
    const Value* find(const BlackboardKey& key) const;
    void report_missing(const BlackboardKey& key);

    // At most nine keys exist: a short list beats hashing.
    std::vector<std::pair<const BlackboardKey*, Value>> entries;
    std::vector<const BlackboardKey*> reported;
    std::string owner_name;
};
