#pragma once
#include <string>
#include <vector>

// Reads a shader program file whole. Throws std::runtime_error with one of
// "read_shader: open", "read_shader: length", "read_shader: seek" or
// "read_shader: read". The path is relative to the current directory.
std::vector<char> read_shader(const std::string& path);
