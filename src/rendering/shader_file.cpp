#include "rendering/shader_file.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "rendering/regular_file.h"

std::vector<char> read_shader(const std::string& path)
{
    std::string text;
    OpenProblem problem;
    if (!read_regular_file(path, text, problem)) {
        // A missing or unreadable file keeps the plain text; another kind of entry says what it is.
        throw std::runtime_error(problem.error != 0 ? "read_shader: open" : "read_shader: open: " + problem.reason);
    }
    if (std::all_of(text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); })) {
        // The GLSL compiler refuses such a source without saying why.
        throw std::runtime_error(text.empty() ? "read_shader: the file is empty"
                                              : "read_shader: the file holds only white space");
    }
    return std::vector<char>(text.begin(), text.end());
}
