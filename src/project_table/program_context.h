#pragma once
#include "engine/process_context.h"

// Creates the process context, makes it current and, when it goes, ends the
// running project and destroys everything in the context in the order the
// program's shutdown does. The program, the headless processes and the tests
// each hold one; nothing of a previous one survives it.
class ProgramContext {
public:
    ProgramContext();
    ~ProgramContext();
    ProgramContext(const ProgramContext&) = delete;
    ProgramContext& operator=(const ProgramContext&) = delete;

    ProcessContext& get() { return process; }

private:
    ProcessContext* previous;
    ProcessContext process;
};
