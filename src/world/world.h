#pragma once
#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "engine/event_hub.h"
#include "engine/time_tracker.h"
#include "files/serialization_system.h"
#include "world/terrain.h"

class AgentSystem;
class UISystem;
class AStarPather;
class PathTester;
class BehaviorTreeBuilder;

// The moments at which work done on a worker thread (a background table
// build, a look at the tree folder) was handed over to the run: a moment is
// an update and the how-many-th look for finished work within it. A replay
// plans them from a recording: the work is then taken (waited for) at
// exactly those moments and at no other.
struct HandOverMoments {
    // The moment of a look for finished work during `update`.
    uint64_t next_moment(uint64_t update)
    {
        if (update != looks_update) {
            looks_update = update;
            looks = 0;
        }
        return update << 16 | (looks++ & 0xffff);
    }

    std::vector<uint64_t> done;
    bool replaying = false;
    std::vector<uint64_t> planned;
    size_t next = 0;

private:
    uint64_t looks_update = ~uint64_t(0);
    uint64_t looks = 0;
};

// Everything that belongs to one run of one project. The project's scaffold
// owns its world and hands it, or the part a system needs, by reference; a
// new run is a new world, so two can live side by side and one can be run
// again from its seed, its inputs and its time steps. Nothing here reads the
// wall clock except the time trackers, whose texts are shown and never
// decide anything.
//
// The systems are created by the scaffold in the order every project shares
// (terrain, agents, interface, pather) and the project's own (path tester,
// tree builder); the destructor (project_table/world_lifetime.cpp, where
// every member is complete) ends them in reverse.
struct World {
    World(SerializationSystem folders, uint64_t seed);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    SerializationSystem folders;
    uint64_t seed;
    std::mt19937_64 random;
    EventHub events;
    // Length of the update being performed, in seconds.
    float delta_time = 0.0f;
    // Updates performed so far.
    uint64_t update_count = 0;

    TimeTracker pathing_time;
    TimeTracker final_pathing_time;
    TimeTracker analysis_time;
    // The search methods the pather offers (their indices in the method table).
    std::set<int32_t> available_methods;
    // When background table builds and looks at Project One's tree folder were taken.
    HandOverMoments table_hand_overs;
    HandOverMoments tree_hand_overs;

    std::unique_ptr<Terrain> terrain;
    std::unique_ptr<AgentSystem> agents;
    std::unique_ptr<UISystem> ui;
    std::unique_ptr<AStarPather> pather;
    std::unique_ptr<PathTester> path_tester;
    std::unique_ptr<BehaviorTreeBuilder> behavior_tree_builder;
};
