#pragma once
#include <filesystem>

class BehaviorTreeBuilder;

// Logs every tree read by `builder` as an indented outline, one node per
// line (nodes below level 20 at the indentation of level 20, with their
// depth shown), each followed by the problems of its shape: a tree no file
// defines, a composite or decorator without children, a decorator with
// children it never runs, a leaf with children. Returns the number of problems.
int outline_trees(const BehaviorTreeBuilder& builder);

// Reads a tree folder as Project One would and outlines it; true when the
// folder would start the project and no problem was found.
bool check_tree_folder(const std::filesystem::path& folder);
