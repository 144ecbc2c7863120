#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Reads a whole text file into `text`. Empty when it was read; otherwise why
// not (it cannot be opened, is not a regular file, or is larger than
// `max_bytes`, which keeps a wrong file from filling memory).
std::string read_text_file(const std::filesystem::path& path, std::string& text, size_t max_bytes);

// The lines of `text`, split at '\n', each without a trailing '\r'. A final
// line break ends the last line rather than starting an empty one.
std::vector<std::string_view> split_lines(std::string_view text);

// `text` in double quotes for a message: bytes outside printable ASCII as
// \xNN, cut after `max_chars` characters with "..." added.
std::string quoted(std::string_view text, size_t max_chars = 40);

// A count written in decimal digits only (no sign, no blanks), as read from a
// text file; false when `token` is not one or exceeds `max`.
bool parse_count(std::string_view token, int64_t max, int64_t& value);

// The whitespace-separated fields of a line (blanks and tabs).
std::vector<std::string_view> split_fields(std::string_view line);
