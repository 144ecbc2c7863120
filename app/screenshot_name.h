#pragma once
#include <string>

// "Output/" + prefix + local time ("%F-%H-%M-%S") + "_" + repeat counter + ".png".
// The counter restarts at 0 for every new prefix-and-second and counts up while
// they repeat, so two screenshots in the same second get different names.
std::string screenshot_path(const std::string& prefix);
