#pragma once
#include <cstddef>
#include <cstdint>

#include "behavior/behavior_node.h"

// Ticks every child in every update; fails as soon as one fails, succeeds
// once none is still running.
class C_ParallelSequencer : public BaseNode<C_ParallelSequencer> {
public:
    void on_update(float dt) override;
};

// Runs children in random order, each at most once per run, until one succeeds.
class C_RandomSelector : public BaseNode<C_RandomSelector> {
public:
    void on_enter() override;
    void on_update(float dt) override;
    size_t get_chosen_index() const { return chosen; }

private:
    // Draws until a READY child comes up; with none READY, completes with FAILURE.
    void choose_child();
    size_t chosen = SIZE_MAX;
};

// Runs children in order until one succeeds; one child completing per update.
class C_Selector : public BaseNode<C_Selector> {
public:
    void on_enter() override;
    void on_update(float dt) override;

private:
    size_t current = 0;
};

// Runs children in order until one fails; one child completing per update.
class C_Sequencer : public BaseNode<C_Sequencer> {
public:
    void on_enter() override;
    void on_update(float dt) override;

private:
    size_t current = 0;
};
