#pragma once
#include <glm/vec3.hpp>

// What the planner needs of the agent that carries its plan out.
class PlanExecutor {
public:
    virtual ~PlanExecutor() = default;
    // Walks to the world position of the plan step just taken.
    virtual void move_to(const glm::vec3& target) = 0;
    // True while the planner, not a human, steers the agent.
    virtual bool has_htn_control() const = 0;
};
