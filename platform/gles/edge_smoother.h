#pragma once

#include "platform/gles/gl.h"
#include "platform/gles/shader.h"
#include "platform/gles/viewport.h"

namespace lapmon::gles {

// Smooths the stair-stepped outlines in one region of the bound framebuffer after it was drawn:
// the region is copied aside and drawn back blurred along the edges it finds by their contrast
// in brightness, and kept where it finds none. Far cheaper than multisampling on a software
// driver, and only the region is paid for. Needs a current OpenGL ES 3 context.
class EdgeSmoother {
public:
    EdgeSmoother();
    ~EdgeSmoother();
    EdgeSmoother(const EdgeSmoother&) = delete;
    EdgeSmoother& operator=(const EdgeSmoother&) = delete;

    // `region` inside `bounds` (the game's viewport), in the drawable's pixels; leaves the
    // viewport on `bounds`, blending and depth testing off.
    void Smooth(Viewport region, Viewport bounds);

private:
    void Fit(int width, int height);

    ShaderProgram shader_;
    GLint texelAt_ = -1, originAt_ = -1, copiedAt_ = -1;
    GLuint texture_ = 0, vao_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace lapmon::gles
