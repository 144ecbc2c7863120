#pragma once
#include <memory>
#include <random>

#include "engine/engine.h"
#include "engine/input.h"
#include "rendering/renderer.h"

class Counter;
class SerializationSystem;
class HTNPlanner;
class MusicGenerator;
class MusicInputs;
class MidiSequencer;
struct OpenedMap;

// What there is once per process: the main loop's engine with the running
// project, the window's renderer, the keyboard and mouse, the working folders
// found at start-up, and what the puzzle keeps across project switches (its
// planner, the music generator and inputs, the MIDI sequencer). One context
// is current at a time, as an immediate-mode interface library keeps its own;
// ProgramContext (project_table/program_context.h) creates it, makes it
// current and destroys it, in one place. Everything that belongs to one run
// of a project lives in its World instead.
struct ProcessContext {
    ProcessContext() = default;
    ~ProcessContext(); // in project_table/program_context.cpp, where every member is complete
    ProcessContext(const ProcessContext&) = delete;
    ProcessContext& operator=(const ProcessContext&) = delete;

    // The clock every reading goes through; null: the steady clock. Tests drive their own.
    Counter* counter = nullptr;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Renderer> renderer;
    InputSystem input;
    std::unique_ptr<SerializationSystem> serialization;
    // The generator of what outlives a run (the music's choices); seeded at start-up.
    std::mt19937_64 random;
    // The map named on the command line, if any; Project Two opens it.
    std::shared_ptr<const OpenedMap> opened_map;

    std::unique_ptr<HTNPlanner> planner;
    std::unique_ptr<MusicGenerator> music_generator;
    std::unique_ptr<MusicInputs> music_inputs;
    std::unique_ptr<MidiSequencer> midi_sequencer;
};

// The current context; only valid while a ProgramContext lives.
ProcessContext& context();
// Null while no ProgramContext lives.
ProcessContext* find_context();
// Used by ProgramContext alone.
void make_context_current(ProcessContext* context);
