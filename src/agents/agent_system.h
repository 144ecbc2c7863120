#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "agents/agent.h"
#include "agents/astar_agent.h"
#include "agents/camera_agent.h"

// Owns every agent of the running project: creates them by kind with ids
// counted per type name, updates them once per engine update, removes the
// ones scheduled for removal after the pass, and draws them.
class AgentSystem {
public:
    explicit AgentSystem(World& world) : world(world) {}
    AgentSystem(const AgentSystem&) = delete;
    AgentSystem& operator=(const AgentSystem&) = delete;

    bool initialize();
    void shutdown();

    // A path-following agent, numbered with every other "A* Agent".
    AStarAgent* create_pathing_agent();

    // Schedules removal at the end of the current (or next) update; the camera
    // is never removed, and scheduling twice changes nothing.
    void destroy_agent(Agent* agent);

    // Every agent but the camera, in creation order.
    const std::vector<std::unique_ptr<Agent>>& get_all_agents() const { return agents; }
    // The agents of one type name, in creation order.
    const std::vector<Agent*>& get_agents_of_type(const std::string& type_name) const;
    CameraAgent* get_camera() const { return camera.get(); }

    // Updates every agent, including those created during the pass, then
    // carries out the scheduled removals.
    void update(float dt);
    // Each agent's model in its colour through the renderer.
    void draw();

    // The run whose agents these are; every agent is created for it.
    World& get_world() const { return world; }

    // The creators of each agent kind go through these two: take the next id
    // of the kind's type name, log, construct, then adopt the agent.
    uint64_t take_id(const std::string& type_name) { return counters[type_name]++; }
    template <class T>
    T* adopt(std::unique_ptr<T> agent)
    {
        T* raw = agent.get();
        agents_by_type[raw->get_type()].push_back(raw);
        agents.push_back(std::move(agent));
        return raw;
    }

private:
    World& world;
    std::unique_ptr<CameraAgent> camera;
    std::vector<std::unique_ptr<Agent>> agents;
    std::map<std::string, std::vector<Agent*>> agents_by_type;
    std::map<std::string, uint64_t> counters;
    std::vector<size_t> pending_removals;
};
