#pragma once
#include <string>
#include <vector>

// The Moving AI benchmark mode: "--movingai" as the first argument, then its options.
inline constexpr const char* moving_ai_usage_text = R"(Benchmark maps:
       tessaly_path_tests --movingai MAP [--scenarios FILE] [--method NAME]...
                          [--limit N] [--repeat N] [--csv FILE]

  --movingai MAP     run the scenarios of a Moving AI benchmark map (a .map
                     file) with the search methods and check every path's
                     length against the scenario's optimal length; no working
                     folders are needed
  --scenarios FILE   the scenario file (.scen); MAP followed by ".scen" when
                     left out
  --method NAME      a method of the program ("A*", "Floyd-Warshall", "JPS+",
                     "Goal Bounding", "JPS+ Goal Bounding") or "all" (the
                     default); may be given more than once
  --limit N          only the first N scenarios of the file
  --repeat N         search each scenario N times and keep the fastest time
  --csv FILE         write every search (method, scenario, bucket, optimal,
                     length, microseconds, nodes) to FILE (a file or a
                     character device such as /dev/null; checked before the
                     searches, and refused with the reason when its folder is
                     missing or it cannot be written, is a folder or a named
                     pipe)

Map letters: '.', 'G' and 'S' (swamp) are open; '@', 'O' and 'T' are walls;
a map with 'W' (water, passable only from water) is refused, since the search
methods know open cells and walls alone.

It prints one row per method: searches per second, nodes per search, the
processor time that builds the method's tables (the first request on the map,
from a cell to itself; "-" for A*, which has none), their memory, the lengths
that differ from the optimal ones (by more than 0.001 x max(1, optimal / 100)
and, in a "version 1.0" file, which writes two decimals, by more than half a
hundredth; a search that finds no path counts too) and the paths that break
the benchmark's rules (diagonal sqrt(2), no corner cutting). A scenario whose
start or goal is a wall is named and skipped. Standard output carries the
rows and the summary lines alone; each differing length, broken rule and
skipped scenario is named on standard error, with the program's narration.
Exit status 0 when no length differs and no path breaks a rule, 1 otherwise,
2 on bad usage, a damaged map or scenario file, no scenario to run, or a CSV
file that cannot be written.)";

// Runs the mode with the arguments that follow "--movingai"; the exit status.
int run_moving_ai_mode(const std::vector<std::string>& arguments);
