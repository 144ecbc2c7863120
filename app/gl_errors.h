#pragma once
#include <string>

#include <epoxy/gl.h>

// Empties the GL error queue and returns the first error as signed decimal text, or "" when none.
inline std::string take_gl_error()
{
    const GLenum first = glGetError();
    while (glGetError() != GL_NO_ERROR) {
    }
    return first == GL_NO_ERROR ? std::string() : std::to_string(static_cast<int>(first));
}
