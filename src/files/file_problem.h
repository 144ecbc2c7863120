#pragma once
#include <filesystem>
#include <string>
#include <system_error>

// Why a file-system operation on `path` failed, in words: the error's own
// text, except for a symbolic link whose target is missing, which is named as
// such ("it is a symbolic link to <target>, which does not exist") since the
// system's "No such file or directory" or "File exists" would mislead there.
std::string describe_file_error(const std::filesystem::path& path, const std::error_code& error);

// Empty when `path` can be opened for reading; otherwise why it cannot.
std::string read_problem(const std::filesystem::path& path);
