#pragma once
#include <functional>
#include <vector>

// A uniform pattern number in [0, 3].
using PatternDraw = std::function<int()>;

// The next pattern after `history` (the chosen patterns so far, oldest first):
// draws until a pattern breaks none of the repetition rules (no third time in
// a row, no x y x y, no x x y y, no 0 or 3 twice in a row, ...), at most seven
// times; the seventh draw is taken as it is.
int ChooseNextPattern(const std::vector<int>& history, const PatternDraw& draw);
int ChooseNextPattern(const std::vector<int>& history);
