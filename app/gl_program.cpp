/*
 * Turns a vertex and a pixel shader file into a linked GL program, or returns 0 with the reason in
 * error. stage is set before each step, so after a failure it names the step that failed, and
 * describe_program_failure() joins it with the error text. A GL context must be current. On
 * success stage is NONE and the caller owns the returned program.
 */
#include "gl_program.h"

#include <exception>
#include <vector>

#include "rendering/shader_file.h"

namespace {

// Strips the end only. The zero bytes matter because the log buffers below are filled with them:
// without this an empty log would not compare as empty, and the fallback message would never be
// used.
std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '\0')) {
        text.pop_back();
    }
    return text;
}

GLuint compile(GLenum type, const std::vector<char>& source, std::string& error)
{
    const GLuint shader = glCreateShader(type);
    const GLchar* text = source.data();
    // The length is passed explicitly because the source is a plain run of bytes that need not end
    // in a zero.
    const GLint length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) {
        return shader;
    }
    GLint log_length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &log_length);
    // At least one byte, so GL has room for its terminator even when it reports no log.
    std::string log(static_cast<size_t>(log_length > 0 ? log_length : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = trimmed(log);
    if (error.empty()) {
        error = "the GLSL compiler gave no reason";
    }
    glDeleteShader(shader);
    return 0;
}

} // namespace

GLuint build_program(const ProgramFiles& files, ProgramStage& stage, std::string& error)
{
    std::vector<char> vertex_source;
    std::vector<char> pixel_source;
    try {
        // read_shader() reports failure by throwing, so stage has to be set before each call for
        // the handler to leave the right one behind.
        stage = ProgramStage::READ_VERTEX;
        vertex_source = read_shader(files.vertex_path);
        stage = ProgramStage::READ_PIXEL;
        pixel_source = read_shader(files.pixel_path);
    } catch (const std::exception& e) {
        error = e.what();
        return 0;
    }

    stage = ProgramStage::COMPILE_VERTEX;
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertex_source, error);
    if (!vertex) {
        return 0;
    }
    stage = ProgramStage::COMPILE_PIXEL;
    const GLuint pixel = compile(GL_FRAGMENT_SHADER, pixel_source, error);
    if (!pixel) {
        // The vertex shader has already compiled and no program holds it yet, so it is released
        // here.
        glDeleteShader(vertex);
        return 0;
    }

    stage = ProgramStage::LINK;
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, pixel);
    glLinkProgram(program);
    // GL only marks an attached shader for deletion and frees it along with the program, so both
    // can be given up before the link result is known.
    glDeleteShader(vertex);
    glDeleteShader(pixel);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint log_length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &log_length);
        std::string log(static_cast<size_t>(log_length > 0 ? log_length : 1), '\0');
        glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = trimmed(log);
        if (error.empty()) {
            error = "the GLSL linker gave no reason";
        }
        glDeleteProgram(program);
        return 0;
    }
    stage = ProgramStage::NONE;
    return program;
}

std::string describe_program_failure(ProgramStage stage, const std::string& error)
{
    switch (stage) {
    case ProgramStage::READ_VERTEX:
        return "vertex shader file: " + error;
    case ProgramStage::READ_PIXEL:
        return "pixel shader file: " + error;
    case ProgramStage::COMPILE_VERTEX:
        return "vertex shader: " + error;
    case ProgramStage::COMPILE_PIXEL:
        return "pixel shader: " + error;
    case ProgramStage::LINK:
        return "shader link: " + error;
    case ProgramStage::NONE:
        break;
    }
    // Reached for NONE, where there is no step to name and the text is returned as it is.
    return error;
}
