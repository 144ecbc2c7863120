#pragma once

struct World;

// The systems every project has, created and destroyed in the one order all
// projects share: terrain, agent system, interface, then (when asked) the
// pather; destroyed from the pather back to the terrain.
void create_world_systems(World& world, bool with_pather);
// `log`: the terrain's "    Shutting Down Terrain System..." line, as a project's shutdown shows it.
void destroy_world_systems(World& world, bool log);
