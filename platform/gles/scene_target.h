#pragma once

#include "platform/gles/gl.h"
#include "platform/gles/shader.h"

namespace lapmon::gles {

// A lower-resolution picture of the 3D scene with its depth, laid over the whole viewport
// afterwards: the colour smoothly enlarged, the depth written as it was, so that what is drawn
// next at full resolution is still hidden by nearer meshes. Needs a current OpenGL ES 3 context.
class SceneTarget {
public:
    SceneTarget();
    ~SceneTarget();
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    // Makes it this size, if it is not, and draws into the whole of it from now on.
    void Bind(int width, int height);
    // Covers the bound framebuffer's viewport with the picture and its depth.
    void DrawOver() const;

private:
    void Release();

    ShaderProgram composite_;
    GLuint framebuffer_ = 0, textures_[2] = {}, vao_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace lapmon::gles
