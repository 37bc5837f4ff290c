#pragma once

#include <cstdint>
#include <vector>

#include "platform/gles/gl.h"

namespace lapmon::gles {

// A colour and depth framebuffer to draw into off the window, in a colour format of choice: a
// window's has alpha, a browser page's canvas none. Needs a current OpenGL ES 3 context.
class RenderTarget {
public:
    RenderTarget(int width, int height, GLenum colourFormat = GL_RGBA8);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    bool complete() const;
    void Bind() const;
    // Waits until the picture is done.
    void Finish() const;
    // Its pixels as RGBA, rows from the bottom up.
    std::vector<std::uint8_t> Pixels() const;

private:
    void Attach(GLuint renderbuffer, GLenum format, GLenum attachment) const;

    int width_, height_;
    GLuint framebuffer_ = 0, renderbuffers_[2] = {};
};

}  // namespace lapmon::gles
