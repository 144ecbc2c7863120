#pragma once
#include <cstdint>

#include "behavior/behavior_node.h"

// Waits a random 1 to 2 seconds, then runs its child and passes the child's
// progress on as its own.
class D_Delay : public BaseNode<D_Delay> {
public:
    void on_enter() override;
    void on_update(float dt) override;
    float get_remaining() const { return remaining; }

private:
    float remaining = 0.0f;
};

// Inverts its child's outcome and returns to READY on exit, so a parent that
// ticks it again runs the child again from the start.
class D_InvertedRepeater : public BaseNode<D_InvertedRepeater> {
public:
    void on_update(float dt) override;
    void on_exit() override;
};

// Succeeds once its child has succeeded four runs in a row.
class D_RepeatFourTimes : public BaseNode<D_RepeatFourTimes> {
public:
    void on_enter() override;
    void on_update(float dt) override;

private:
    int32_t successes = 0;
};

// Restarts its child in every update until it succeeds; never fails.
class D_RepeatUntilSuccess : public BaseNode<D_RepeatUntilSuccess> {
public:
    void on_update(float dt) override;
};
