#pragma once
#include <cstdint>
#include <memory>

#include "files/serialization_system.h"
#include "project_table/program_context.h"
#include "scaffold/world_systems.h"
#include "world/world.h"

// A process context of the test's own and one world in it, empty until the
// test creates the systems it needs (create_systems() makes the ones every
// project has, as a project's start does, without reading maps).
struct TestWorld {
    explicit TestWorld(uint64_t seed = 0, SerializationSystem folders = SerializationSystem())
        : world(std::move(folders), seed)
    {
    }
    ~TestWorld()
    {
        destroy_world_systems(world, false);
    }

    void create_systems(bool with_pather = true) { create_world_systems(world, with_pather); }
    ProcessContext& process() { return program.get(); }

    ProgramContext program; // first: outlives the world
    World world;
};
