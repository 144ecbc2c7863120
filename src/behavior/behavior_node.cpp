#include "behavior/behavior_node.h"

#include "behavior/behavior_agent.h"
#include "engine/log.h"

BehaviorNode::~BehaviorNode()
{
    // Trees are as deep as their files make them, so the subtree is taken
    // apart with a list of pending nodes rather than by recursion: each node
    // is destroyed after its children have been moved to the list, in the
    // order the recursion would start them (pre-order, children in order).
    std::vector<std::unique_ptr<BehaviorNode>> pending;
    pending.reserve(children.size());
    pending.insert(pending.end(), std::make_move_iterator(children.rbegin()), std::make_move_iterator(children.rend()));
    children.clear();
    while (!pending.empty()) {
        std::unique_ptr<BehaviorNode> node = std::move(pending.back());
        pending.pop_back();
        pending.insert(pending.end(), std::make_move_iterator(node->children.rbegin()),
                       std::make_move_iterator(node->children.rend()));
        node->children.clear();
    }
}

BehaviorNode::BehaviorNode(const BehaviorNode& other)
    : agent(other.agent), status(other.status), result(other.result), parent(other.parent),
      display_name(other.display_name), name(other.name), type_name(other.type_name)
{
}

void BehaviorNode::on_enter()
{
    status = RUNNING;
    result = IN_PROGRESS;
    for (auto& child : children) {
        child->status = READY;
    }
    for (auto& child : children) {
        child->result = IN_PROGRESS;
    }
}

void BehaviorNode::on_update(float)
{
}

void BehaviorNode::on_exit()
{
    status = EXITED;
}

void BehaviorNode::tick(float dt)
{
    if (status == READY) {
        on_enter();
    }
    if (status == RUNNING) {
        on_update(dt);
    }
    if (status == EXITING) {
        on_exit();
    }
}

BehaviorNode& BehaviorNode::add_child(std::unique_ptr<BehaviorNode> child)
{
    child->parent = this;
    children.push_back(std::move(child));
    return *children.back();
}

void BehaviorNode::set_names(std::string_view node_name)
{
    name = node_name;
    type_name = node_name;
    display_name.assign(node_name);
}

bool BehaviorNode::has_children_or_fail()
{
    if (!children.empty()) {
        return true;
    }
    if (!reported_childless) {
        reported_childless = true;
        const std::string owner = agent ? " of " + agent->get_display_name() : std::string();
        log_line("Behavior node " + display_name + owner + " has no child to run; it fails");
    }
    complete(FAILURE);
    return false;
}

BehaviorNode* BehaviorNode::first_child_or_fail()
{
    return has_children_or_fail() ? children.front().get() : nullptr;
}

void BehaviorNode::tick_first_child_as_own(float dt)
{
    BehaviorNode* child = first_child_or_fail();
    if (!child) {
        return;
    }
    child->tick(dt);
    status = child->status;
    result = child->result;
}
