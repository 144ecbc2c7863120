/*
 * Ticks a node's first child and turns its result into the node's own, after a delay, inverted or
 * after repetition. A repeat sets the child back to READY, so that the next tick starts it afresh.
 * The timer and the counter are set in on_enter().
 */
#include "behavior/decorators.h"

#include "behavior/behavior_agent.h"
#include "engine/random.h"
#include "world/world.h"

void D_Delay::on_enter()
{
    remaining = random_float(agent->get_world().random, 1.0f, 2.0f);
    BehaviorNode::on_enter();
}

void D_Delay::on_update(float dt)
{
    remaining -= dt;
    // Zero still waits: a draw of 1.0 with dt 0.25 runs the child in the fifth update, at -0.25.
    if (remaining >= 0.0f) {
        return;
    }
    tick_first_child_as_own(dt);
}

void D_InvertedRepeater::on_update(float dt)
{
    BehaviorNode* child = first_child_or_fail();
    if (!child) {
        return;
    }
    child->tick(dt);
    if (child->get_result() == SUCCESS) {
        complete(FAILURE);
    } else if (child->get_result() == FAILURE) {
        complete(SUCCESS);
    }
}

void D_InvertedRepeater::on_exit()
{
    // Only the status is reset; the result is left for the parent to read.
    status = READY;
}

void D_RepeatFourTimes::on_enter()
{
    successes = 0;
    BehaviorNode::on_enter();
}

void D_RepeatFourTimes::on_update(float dt)
{
    BehaviorNode* child = first_child_or_fail();
    if (!child) {
        return;
    }
    child->tick(dt);
    if (child->get_result() == SUCCESS) {
        // Successes one to three make the child READY again; the fourth ends the node.
        if (++successes == 4) {
            complete(SUCCESS);
        } else {
            child->set_status(READY);
        }
    } else if (child->get_result() == FAILURE) {
        complete(FAILURE);
    }
}

void D_RepeatUntilSuccess::on_update(float dt)
{
    BehaviorNode* child = first_child_or_fail();
    if (!child) {
        return;
    }
    child->tick(dt);
    if (child->get_result() == SUCCESS) {
        complete(SUCCESS);
    } else {
        child->set_status(READY);
    }
}
