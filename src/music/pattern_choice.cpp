#include "music/pattern_choice.h"

#include "engine/process_context.h"
#include "engine/random.h"

namespace {

constexpr int kMaxDraws = 7;

bool Repeats(int a, int h0, int h1, int h2, int h3)
{
    return (a == h0 && a == h1) ||          // a third time in a row
           (a == h1 && h0 == h2) ||         // x y x y
           (a == h0 && h1 == h2) ||         // x x y y
           (a == h1 && a == h3) ||
           (a == h0 && h2 == h3) ||
           ((a == 0 || a == 3) && a == h0); // 0 and 3 never twice in a row
}

} // namespace

int ChooseNextPattern(const std::vector<int>& history, const PatternDraw& draw)
{
    // h[0] is the newest; places before the start of the history count as -1.
    int h[4] = {-1, -1, -1, -1};
    for (size_t i = 0; i < 4 && i < history.size(); ++i) {
        h[i] = history[history.size() - 1 - i];
    }
    int a = draw();
    for (int draws = 1; draws < kMaxDraws && Repeats(a, h[0], h[1], h[2], h[3]); ++draws) {
        a = draw();
    }
    return a;
}

int ChooseNextPattern(const std::vector<int>& history)
{
    return ChooseNextPattern(history, [] { return random_int(context().random, 0, 3); });
}
