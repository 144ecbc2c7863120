#include "engine/startup.h"
#include "files/serialization_system.h"
#include "rendering/null_renderer.h"

int main()
{
    StartupSteps steps;
    steps.check_processor = processor_supports_vector_maths;
    steps.create_renderer = [] { return std::make_unique<NullRenderer>(); };
    steps.start_serialization = [] {
        serialization = std::make_unique<SerializationSystem>();
        return serialization->initialize();
    };
    steps.wait_for_key = wait_for_key_if_interactive;
    return run_program(steps);
}
