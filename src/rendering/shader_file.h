#pragma once
#include <string>
#include <vector>

// Reads a shader program file whole (a regular file only). Throws
// std::runtime_error with "read_shader: open" when it cannot be opened or read,
// "read_shader: open: it is a named pipe, not a regular file" (or another
// kind), or "read_shader: the file is empty" ("... holds only white space").
// A relative path is taken from the current directory.
std::vector<char> read_shader(const std::string& path);
