#pragma once
#include <string>

// The output folder's prefix + time stamp + ".png"; two screenshots in the
// same second get different repeat counters.
std::string screenshot_path(const std::string& prefix);
