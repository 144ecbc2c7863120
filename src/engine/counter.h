#pragma once
#include <cstdint>

// The monotonic high-resolution counter behind the frame timer and the time
// trackers. Tests inject a counter they drive by hand.
class Counter {
public:
    virtual ~Counter() = default;
    virtual uint64_t frequency() const = 0;
    virtual uint64_t now() const = 0;
};

// std::chrono::steady_clock in nanoseconds.
class SteadyCounter final : public Counter {
public:
    uint64_t frequency() const override;
    uint64_t now() const override;
};

// A counter that only moves when told to.
class ManualCounter final : public Counter {
public:
    explicit ManualCounter(uint64_t frequency = 10'000'000, uint64_t start = 0)
        : freq(frequency), value(start) {}
    uint64_t frequency() const override { return freq; }
    uint64_t now() const override { return value; }
    void advance(uint64_t counts) { value += counts; }
    void set(uint64_t counts) { value = counts; }

private:
    uint64_t freq;
    uint64_t value;
};

// The counter every clock reading in the process goes through: the current
// context's when it has one (tests drive their own), else the steady clock.
Counter& system_counter();

// Nanoseconds from the process counter, without overflowing for large counts.
int64_t monotonic_nanoseconds();
