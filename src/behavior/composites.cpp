/*
 * Decides which children to tick in an update and when their results end the composite itself. The
 * outcome is read from get_result() straight after child->tick(). C_ParallelSequencer ticks the
 * whole list, while the other three tick one child per update and keep its index between updates.
 * That index is set in on_enter(), so entry has to come before the first update.
 */
#include "behavior/composites.h"

#include <algorithm>

#include "behavior/behavior_agent.h"
#include "engine/random.h"
#include "world/world.h"

void C_ParallelSequencer::on_update(float dt)
{
    if (!has_children_or_fail()) {
        return;
    }
    bool all_finished = true;
    bool failed = false;
    for (auto& child : children) {
        child->tick(dt);
        if (child->get_result() == FAILURE) {
            failed = true;
        } else if (child->get_status() == RUNNING && child->get_result() != SUCCESS) {
            all_finished = false;
        }
    }
    // Failure is tested first because a failed child does not clear all_finished: with results
    // FAILURE and SUCCESS both flags are true, and the node must fail.
    if (failed) {
        complete(FAILURE);
    } else if (all_finished) {
        complete(SUCCESS);
    }
}

void C_RandomSelector::on_enter()
{
    BehaviorNode::on_enter();
    if (has_children_or_fail()) {
        choose_child();
    }
}

void C_RandomSelector::choose_child()
{
    const bool any_ready =
        std::any_of(children.begin(), children.end(), [](const auto& child) { return child->get_status() == READY; });
    // Without a READY child the draw below would loop forever; an empty list also stops here,
    // before size() - 1 can wrap.
    if (!any_ready) {
        complete(FAILURE);
        return;
    }
    const auto last = static_cast<int32_t>(children.size() - 1);
    do {
        chosen = static_cast<size_t>(random_int(agent->get_world().random, 0, last));
    } while (children[chosen]->get_status() != READY);
}

void C_RandomSelector::on_update(float dt)
{
    if (!has_children_or_fail()) {
        return;
    }
    BehaviorNode& child = *children[chosen];
    child.tick(dt);
    if (child.get_result() == SUCCESS) {
        complete(SUCCESS);
    } else if (child.get_result() == FAILURE) {
        const bool all_failed = std::all_of(children.begin(), children.end(),
                                            [](const auto& c) { return c->get_result() == FAILURE; });
        if (all_failed) {
            complete(FAILURE);
        } else {
            choose_child();
        }
    }
}

void C_Selector::on_enter()
{
    current = 0;
    BehaviorNode::on_enter();
}

void C_Selector::on_update(float dt)
{
    if (!has_children_or_fail()) {
        return;
    }
    BehaviorNode& child = *children[current];
    child.tick(dt);
    if (child.get_result() == SUCCESS) {
        complete(SUCCESS);
    } else if (child.get_result() == FAILURE) {
        // With three children, failures move current from 0 to 1, 2 and 3, and the third one fails
        // the node; current is then out of range until on_enter() resets it.
        if (++current == children.size()) {
            complete(FAILURE);
        }
    }
}

void C_Sequencer::on_enter()
{
    current = 0;
    BehaviorNode::on_enter();
}

void C_Sequencer::on_update(float dt)
{
    if (!has_children_or_fail()) {
        return;
    }
    BehaviorNode& child = *children[current];
    child.tick(dt);
    if (child.get_result() == FAILURE) {
        complete(FAILURE);
    } else if (child.get_result() == SUCCESS) {
        if (++current == children.size()) {
            complete(SUCCESS);
        }
    }
}
