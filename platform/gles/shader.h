#pragma once

#include <string>

#include "platform/gles/gl.h"
#include "platform/gles/render_error.h"

namespace lapmon::gles {

// A linked vertex and fragment shader pair; throws RenderError with the driver's log.
class ShaderProgram {
public:
    ShaderProgram(const std::string& name, const char* vertexSource, const char* fragmentSource);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    void Use() const { glUseProgram(program_); }
    GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }

private:
    GLuint program_ = 0;
};

}  // namespace lapmon::gles
