#include "project_table/program_context.h"

#include "files/serialization_system.h"
#include "music/midi_sequencer.h"
#include "music/music_generator.h"
#include "music/music_inputs.h"
#include "planning/htn_planner.h"

// Here, where every member is complete.
ProcessContext::~ProcessContext() = default;

ProgramContext::ProgramContext() : previous(find_context())
{
    make_context_current(&process);
}

ProgramContext::~ProgramContext()
{
    // The project and its world go first: its agents detach themselves from the planner.
    if (process.engine) {
        process.engine->end_project();
    }
    process.renderer.reset();
    process.midi_sequencer.reset();
    process.music_generator.reset();
    process.music_inputs.reset();
    process.planner.reset();
    process.engine.reset();
    process.serialization.reset();
    make_context_current(previous);
}
