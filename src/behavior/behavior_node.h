#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class BehaviorAgent;

enum NodeState : int32_t {
    READY = 0,   // entered the next time it is ticked
    RUNNING = 1, // updated each time it is ticked
    EXITING = 2, // completed; exited the next time the tick reaches its exit check
    EXITED = 3,  // exited; ticking changes nothing until someone sets it READY
};

enum NodeOutcome : int32_t {
    IN_PROGRESS = 0,
    SUCCESS = 1,
    FAILURE = 2,
};

// One node of an agent's behavior tree. The agent ticks the root once per
// step; composites and decorators tick their children from their own update.
// A node owns its children; destroying it destroys the whole subtree.
class BehaviorNode {
public:
    virtual ~BehaviorNode();
    BehaviorNode& operator=(const BehaviorNode&) = delete;

    // A new node of the same class with the same fields. Only prototypes are
    // cloned, and they have no children, so the clone starts childless.
    virtual std::unique_ptr<BehaviorNode> clone() const = 0;
    // Status RUNNING, result IN_PROGRESS, then every child READY and IN_PROGRESS.
    virtual void on_enter();
    virtual void on_update(float dt);
    // Status EXITED.
    virtual void on_exit();

    // Enter when READY, then update when RUNNING, then exit when EXITING;
    // each check sees the status the previous step left.
    void tick(float dt);

    NodeState get_status() const { return status; }
    void set_status(NodeState state) { status = state; }
    NodeOutcome get_result() const { return result; }
    void set_result(NodeOutcome outcome) { result = outcome; }

    BehaviorAgent* get_agent() const { return agent; }
    void set_agent(BehaviorAgent* owner) { agent = owner; }
    BehaviorNode* get_parent() const { return parent; }
    const std::vector<std::unique_ptr<BehaviorNode>>& get_children() const { return children; }
    // Appends `child`, which becomes this node's.
    BehaviorNode& add_child(std::unique_ptr<BehaviorNode> child);

    const std::string& get_display_name() const { return display_name; }
    std::string_view get_name() const { return name; }
    std::string_view get_type_name() const { return type_name; }
    // Both names refer to the node list entry, which outlives every node.
    void set_names(std::string_view node_name);

protected:
    BehaviorNode() = default;
    // Copies every field but the children (prototypes have none).
    BehaviorNode(const BehaviorNode& other);

    // Status EXITING with `outcome`.
    void complete(NodeOutcome outcome)
    {
        status = EXITING;
        result = outcome;
    }
    // The child a decorator runs, or null after completing this node with
    // FAILURE: a composite or decorator without children comes from a
    // malformed tree file and is reported once.
    BehaviorNode* first_child_or_fail();
    // True when there is a child; otherwise completes with FAILURE (reported once).
    bool has_children_or_fail();
    // Ticks the first child and takes over its status and result (the tail of
    // decorators that pass their child's progress on as their own).
    void tick_first_child_as_own(float dt);

    BehaviorAgent* agent = nullptr;
    NodeState status = READY;
    NodeOutcome result = IN_PROGRESS;
    BehaviorNode* parent = nullptr;
    std::vector<std::unique_ptr<BehaviorNode>> children;
    std::string display_name;
    std::string_view name;
    std::string_view type_name;

private:
    bool reported_childless = false;
};

// Supplies clone() for the concrete class T.
template <class T>
class BaseNode : public BehaviorNode {
public:
    std::unique_ptr<BehaviorNode> clone() const override { return std::make_unique<T>(static_cast<const T&>(*this)); }
};
