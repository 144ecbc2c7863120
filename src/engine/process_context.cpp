#include "engine/process_context.h"

#include <cassert>

namespace {
// The one process-wide pointer, as immediate-mode interface libraries keep their context.
ProcessContext* current_context = nullptr;
} // namespace

ProcessContext& context()
{
    assert(current_context && "no ProgramContext is alive");
    return *current_context;
}

ProcessContext* find_context()
{
    return current_context;
}

void make_context_current(ProcessContext* context)
{
    current_context = context;
}
