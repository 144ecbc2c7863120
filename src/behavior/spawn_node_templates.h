#pragma once
#include <cstdint>

#include "behavior/behavior_agent.h"
#include "behavior/behavior_node.h"
#include "behavior/blackboard.h"

// The flame and plant spawners' guard and repeater differ only in the board
// key that holds their spawn count.

// Runs its child; when the child succeeds, fails anyway if the count is 0.
template <class Self, const BlackboardKey& count_key>
class SpawnCountGuard : public BaseNode<Self> {
public:
    void on_update(float dt) override
    {
        BehaviorNode* child = this->first_child_or_fail();
        if (!child) {
            return;
        }
        child->tick(dt);
        if (child->get_result() == SUCCESS) {
            const int32_t count = this->agent->get_blackboard().template get_value<int32_t>(count_key);
            this->complete(count == 0 ? FAILURE : SUCCESS);
        } else if (child->get_result() == FAILURE) {
            this->complete(FAILURE);
        }
    }
};

// Runs its child to completion the count's number of times within one update;
// the first failing run fails it.
template <class Self, const BlackboardKey& count_key>
class SpawnParallelRepeater : public BaseNode<Self> {
public:
    void on_enter() override
    {
        repeat_count = this->agent->get_blackboard().template get_value<int32_t>(count_key);
        BehaviorNode::on_enter();
    }

    void on_update(float dt) override
    {
        BehaviorNode* child = this->first_child_or_fail();
        if (!child) {
            return;
        }
        for (int32_t run = 0; run < repeat_count; ++run) {
            child->set_status(READY);
            child->on_enter();
            if (child->get_status() == RUNNING) {
                child->on_update(dt);
            }
            if (child->get_status() == EXITING) {
                child->on_exit();
            }
            if (child->get_result() == FAILURE) {
                this->complete(FAILURE);
                return;
            }
        }
        this->complete(SUCCESS);
    }

    int32_t get_repeat_count() const { return repeat_count; }

private:
    int32_t repeat_count = 0;
};
