/*
 * Checks the time tracker's text, the nanosecond clock and the random helpers. The clock tests put
 * a ManualCounter, built from a frequency and a start count, into the ProgramContext before any
 * time is read, so elapsed time is exactly what advance adds. The random tests use
 * default-constructed generators, so the engine's sequence repeats from run to run.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/counter.h"
#include "engine/random.h"
#include "engine/time_tracker.h"
#include "project_table/program_context.h"

namespace {

TEST(TimeTrackerTest, ShowsWholeMicrosecondsWithTheMicroSign)
{
    ManualCounter counter(1'000'000'000ull, 5'000);
    ProgramContext program;
    program.get().counter = &counter;
    TimeTracker tracker;
    tracker.start();
    counter.advance(1'000'000);
    tracker.stop();
    tracker.start();
    counter.advance(234'567);
    tracker.stop();
    // The two runs add up: 1'000'000 + 234'567 counts at 10^9 a second are 1234.567 microseconds,
    // and the fraction is cut off, not rounded.
    EXPECT_EQ(tracker.get_text(), "1234 \xC2\xB5s");

    tracker.reset();
    EXPECT_EQ(tracker.get_text(), "1234 \xC2\xB5s"); // unchanged until the next stop
    tracker.start();
    counter.advance(2'000);
    tracker.stop();
    // Without the reset the sum would show 1236.
    EXPECT_EQ(tracker.get_text(), "2 \xC2\xB5s");
}

TEST(TimeTrackerTest, MonotonicNanosecondsConvertsLargeCountsWithoutOverflow)
{
    // 3 * 10^15 counts at 3 MHz would overflow count * 10^9 in 64 bits.
    ManualCounter counter(3'000'000, 3'000'000'000'000'000ull + 1'500'000);
    ProgramContext program;
    program.get().counter = &counter;
    // 3 * 10^15 counts at 3 * 10^6 a second are 10^9 seconds; the extra 1'500'000 counts are half
    // a second.
    EXPECT_EQ(monotonic_nanoseconds(), 1'000'000'000'000'000'000ll + 500'000'000ll);
}

TEST(RandomTest, RandomIntCoversTheClosedRangeInEitherOrder)
{
    std::mt19937_64 generator;
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) {
        const int a = random_int(generator, 5, 2);
        const int b = random_int(generator, 2, 5);
        ASSERT_GE(a, 2);
        ASSERT_LE(a, 5);
        ASSERT_GE(b, 2);
        ASSERT_LE(b, 5);
        seen.insert(a);
        seen.insert(b);
        ASSERT_EQ(random_int(generator, 3, 3), 3);
    }
    // With 800 draws over four values, a missing value means that an end of the range cannot be
    // reached.
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4, 5}));
}

TEST(RandomTest, RandomFloatStaysInTheHalfOpenRange)
{
    std::mt19937_64 generator;
    for (int i = 0; i < 1000; ++i) {
        const float value = random_float(generator, -2.0f, 3.0f);
        ASSERT_GE(value, -2.0f);
        ASSERT_LT(value, 3.0f);
    }
}

} // namespace
