/*
 * Checks two text formatters against exact strings: the one-sentence summary of a test run and the
 * report of a speed test. Both are called directly with made-up numbers, so no world, agent or
 * file is needed.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "path_testing/path_tester.h"

namespace {

TEST(PathTestSummaryTest, ThreeGrammaticalForms)
{
    struct Row {
        uint64_t passed, failed, visual;
        const char* text;
    };
    // The leading total is passed plus failed. Screenshots stay out of it, so 9, 3 and 4 give "Out
    // of 12".
    const Row rows[] = {
        {10, 2, 0, "Out of 12 tests: 10 passed and 2 failed"},
        {9, 3, 4, "Out of 12 tests: 9 passed, 3 failed, and 4 additional screenshots were generated for validation"},
        {0, 3, 2, "Out of 3 tests: 3 failed and 2 additional screenshots were generated for validation"},
        {5, 0, 1, "Out of 5 tests: 5 passed and 1 additional screenshots were generated for validation"},
        {7, 0, 0, "Out of 7 tests: 7 passed"},
        {0, 4, 0, "Out of 4 tests: 4 failed"},
        {0, 0, 2, "Out of 0 tests: 2 additional screenshots were generated for validation"},
        {0, 0, 0, "Out of 0 tests: "},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(summarize_run(row.passed, row.failed, row.visual), row.text);
    }
}

TEST(SpeedReportTest, HeaderAndLeftAlignedPassLines)
{
    std::vector<int64_t> times(1000, 250);
    times[6] = 1234;   // pass 7
    times[999] = 17;   // pass 1000
    // The average comes from the total passed in, 251000 / 1000 = 251; the listed times themselves
    // add up to 250751.
    const std::string report = format_speed_report(times, 17, 251000);

    std::istringstream lines(report);
    std::vector<std::string> read;
    for (std::string line; std::getline(lines, line);) {
        read.push_back(line);
    }
    ASSERT_EQ(read.size(), 4u + 1000u);
    EXPECT_EQ(read[0], "Fastest: 17 microseconds");
    EXPECT_EQ(read[1], "Average: 251 microseconds");
    EXPECT_EQ(read[2], "");
    EXPECT_EQ(read[3], "Test #    Microseconds");
    // The label is padded to ten characters: eight spaces after "1:", five after "1000:".
    EXPECT_EQ(read[4], "1:        250");
    EXPECT_EQ(read[10], "7:        1234");
    EXPECT_EQ(read[1003], "1000:     17");
    EXPECT_EQ(report.back(), '\n');
}

} // namespace
