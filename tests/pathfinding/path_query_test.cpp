/*
 * Pins the numbers, names and defaults that path queries are built on. Outcome values and lookups
 * are compared with literals, so renumbering a method or heuristic fails here. The tests share no
 * state and can run in any order.
 */
#include <gtest/gtest.h>

#include "pathfinding/path_query.h"

namespace {

TEST(PathQueryTest, NewSettingsAreThoseOfANewPathingAgent)
{
    const PathSettings s;
    EXPECT_EQ(s.method, 0);
    EXPECT_EQ(s.heuristic, 0);
    EXPECT_EQ(s.weight, 1.0f);
    EXPECT_FALSE(s.smoothing);
    EXPECT_FALSE(s.rubberbanding);
    EXPECT_TRUE(s.single_step);
    EXPECT_TRUE(s.debug_coloring);
    EXPECT_EQ(int(PathOutcome::InProgress), 0);
    EXPECT_EQ(int(PathOutcome::Complete), 1);
    EXPECT_EQ(int(PathOutcome::Impossible), 2);
}

TEST(PathQueryTest, NamesAndLookups)
{
    EXPECT_EQ(method_name(2), "JPS+");
    EXPECT_EQ(heuristic_name(3), "Euclidean");
    EXPECT_EQ(heuristic_name(4), "Invalid");
    EXPECT_EQ(heuristic_name(-1), "Invalid");
    EXPECT_EQ(method_name(17), "Invalid");

    EXPECT_EQ(method_index("Goal Bounding"), 3);
    EXPECT_EQ(method_name(5), "JPS+ Goal Bounding"); // past "Invalid" at 4
    EXPECT_EQ(method_name(4), "Invalid");
    EXPECT_EQ(method_index("JPS+ Goal Bounding"), 5);
    // 4 is both the index of "Invalid" and the answer for an unknown name, so a result of 4 means
    // "not found".
    EXPECT_EQ(method_index("Invalid"), 4);
    // Lookups are case-sensitive.
    EXPECT_EQ(method_index("jps+"), 4);
    EXPECT_EQ(heuristic_index("Manhattan"), 2);
    EXPECT_EQ(heuristic_index("manhattan"), 4);
    EXPECT_EQ(heuristic_index("Invalid"), 4);
    EXPECT_EQ(method_index(""), 4);
}

TEST(PathQueryTest, NextMethodAndNextHeuristicCycle)
{
    std::set<int32_t> methods = {0};
    EXPECT_EQ(next_method(methods, 0), 0);
    methods = {0, 2};
    EXPECT_EQ(next_method(methods, 0), 2);
    EXPECT_EQ(next_method(methods, 2), 0);
    // Method 1 is not in the set, so the next larger member, 2, is chosen.
    EXPECT_EQ(next_method(methods, 1), 2);

    EXPECT_EQ(next_heuristic(0), 1);
    EXPECT_EQ(next_heuristic(3), 0);
    // An index past the last heuristic restarts at 0.
    EXPECT_EQ(next_heuristic(7), 0);
}

} // namespace
