#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "path_testing/path_test_records.h"

// The results document of a run: an array with one object per test file run,
// pretty-printed with four-space indentation. "Failed", "Visual Tests" and
// "Passed" appear only when they hold cases.
std::string format_results(const std::vector<TestResult>& results);

// Writes format_results to `path`; false after a log line when the file
// cannot be opened or written, or when the results hold text that is not
// valid UTF-8 (nothing is written then).
bool write_results_file(const std::filesystem::path& path, const std::vector<TestResult>& results);

// `folder` / run name + "_" + time stamp + ".json". The run name comes from a
// test file, so path separators and control characters in it become "_" and
// the file always lands in `folder`.
std::filesystem::path results_file_path(const std::filesystem::path& folder, std::string_view run_name);
