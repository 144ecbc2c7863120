#pragma once
#include <string>

#include <epoxy/gl.h>

// Compiles and links a vertex and a pixel shader read from GLSL files with
// read_shader. On failure returns 0, the failing stage in `stage` and the
// reason (read error or compiler log) in `error`.
struct ProgramFiles {
    std::string vertex_path;
    std::string pixel_path;
};

enum class ProgramStage { NONE, READ_VERTEX, COMPILE_VERTEX, READ_PIXEL, COMPILE_PIXEL, LINK };

GLuint build_program(const ProgramFiles& files, ProgramStage& stage, std::string& error);

// One line of "what went wrong" for a failed build (for the owners' log lines).
std::string describe_program_failure(ProgramStage stage, const std::string& error);
