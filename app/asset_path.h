#pragma once
#include <string>

// A file in the working Assets folder (the one the folder search found; the
// current directory's Assets before the search has run).
std::string asset_path(const char* file_name);
