#include <gtest/gtest.h>

#include "music/pattern_choice.h"
#include "project_table/program_context.h"

namespace {

// Hands out the scripted draws in order and counts them.
struct ScriptedDraws {
    std::vector<int> values;
    size_t used = 0;
    int operator()() { return values.at(used++); }
};

TEST(PatternChoiceTest, RejectsRepetitionsAndTakesTheSeventhDrawRegardless)
{
    struct Case {
        std::vector<int> history; // oldest first
        std::vector<int> draws;
        int chosen;
        size_t draws_used;
    };
    const Case cases[] = {
        {{}, {0}, 0, 1},                      // no history: anything goes
        {{1, 1}, {1, 2}, 2, 2},               // a third time in a row
        {{2, 3}, {3, 1}, 1, 2},               // 3 never twice in a row
        {{0}, {0, 2}, 2, 2},                  // 0 never twice in a row
        {{1, 2, 1}, {2, 0}, 0, 2},            // x y x y
        {{1, 1, 2}, {2, 0}, 0, 2},            // x x y y
        {{2, 0, 2, 1}, {2, 3}, 3, 2},         // a = h1 and a = h3
        {{3, 3, 0, 2}, {2, 1}, 1, 2},         // a = h0 and h2 = h3
        {{0, 1, 2}, {1}, 1, 1},               // 1 after 2, 1: accepted
        {{1, 1}, {1, 1, 1, 1, 1, 1, 1}, 1, 7}, // the seventh draw is taken as it is
        {{3, 0, 1, 2, 3}, {3, 3, 3, 3, 3, 3, 3, 2}, 3, 7},
    };
    for (const Case& c : cases) {
        ScriptedDraws draws{c.draws};
        EXPECT_EQ(ChooseNextPattern(c.history, std::ref(draws)), c.chosen) << testing::PrintToString(c.history);
        EXPECT_EQ(draws.used, c.draws_used) << testing::PrintToString(c.history);
    }
}

TEST(PatternChoiceTest, RandomChoicesStayInRange)
{
    const ProgramContext program; // the process generator the draws come from
    for (int i = 0; i < 200; ++i) {
        const int chosen = ChooseNextPattern({1, 2, 1});
        EXPECT_GE(chosen, 0);
        EXPECT_LE(chosen, 3);
    }
}

} // namespace
