/*
 * Chooses the counter that serves as the process's clock and converts its readings to nanoseconds.
 */
#include "engine/counter.h"

#include <chrono>

#include "engine/process_context.h"

uint64_t SteadyCounter::frequency() const
{
    return 1'000'000'000ull;
}

uint64_t SteadyCounter::now() const
{
    auto t = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(t).count());
}

Counter& system_counter()
{
    static SteadyCounter steady; // stateless: it only reads the clock
    ProcessContext* process = find_context();
    return process && process->counter ? *process->counter : steady;
}

int64_t monotonic_nanoseconds()
{
    const Counter& c = system_counter();
    const uint64_t count = c.now();
    const uint64_t freq = c.frequency();
    // Whole seconds and remainder are scaled apart to keep the products small: 25,000,000 counts
    // at 10,000,000 per second give 2 s plus 500,000,000 ns. The frequency must not be zero.
    return static_cast<int64_t>((count / freq) * 1'000'000'000ull + (count % freq) * 1'000'000'000ull / freq);
}
