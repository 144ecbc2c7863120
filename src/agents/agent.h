#pragma once
#include <cstdint>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

class StateDigest;
struct World;

// Everything that stands or moves on the grid. Whoever changes the position,
// scale or orientation marks the transform dirty (the setters here do).
class Agent {
public:
    // The speed of the moving kinds by default, about 8.7 cells per second on any map.
    static constexpr float default_movement_speed = 869.56525f;

    Agent(World& world, std::string type_name, uint64_t id) : world(world), type_name(std::move(type_name)), id(id) {}
    virtual ~Agent() = default;
    Agent(const Agent&) = delete;
    Agent& operator=(const Agent&) = delete;

    virtual void set_position(const glm::vec3& new_position);
    virtual void update(float dt);
    virtual void draw_debug();
    // Adds what the agent is and does now to a digest of its world; each kind
    // adds its own state after its base's.
    virtual void digest(StateDigest& digest) const;

    const glm::vec3& get_position() const { return position; }
    const glm::vec3& get_scale() const { return scale; }
    void set_scale(const glm::vec3& new_scale);
    float get_pitch() const { return pitch; }
    float get_yaw() const { return yaw; }
    float get_roll() const { return roll; }
    void set_pitch(float radians);
    void set_yaw(float radians);
    void set_roll(float radians);
    const glm::vec3& get_color() const { return color; }
    void set_color(const glm::vec3& new_color) { color = new_color; }
    float get_movement_speed() const { return movement_speed; }
    void set_movement_speed(float speed) { movement_speed = speed; }
    const std::string& get_type() const { return type_name; }
    uint64_t get_id() const { return id; }
    // The run the agent belongs to.
    World& get_world() const { return world; }

    bool is_transform_dirty() const { return transform_dirty; }
    void mark_transform_dirty() { transform_dirty = true; }

    // Roll about z first, then pitch about x, then yaw about y.
    glm::quat get_orientation() const;
    // (0, 0, 1) turned by the orientation; +z with all angles 0.
    glm::vec3 get_forward_vector() const;

    // Scale (in cells, times the cell size), then orientation, then
    // translation; rebuilt only when the transform is dirty.
    const glm::mat4& get_world_matrix();

protected:
    World& world;
    glm::vec3 position{0.0f};
    bool transform_dirty = true;
    glm::vec3 scale{3.0f};
    float pitch = 0.0f;
    float yaw = 0.0f;
    float roll = 0.0f;
    glm::mat4 world_matrix{1.0f};
    glm::vec3 color{0.7f};
    std::string type_name;
    uint64_t id;
    float movement_speed = default_movement_speed;
};
