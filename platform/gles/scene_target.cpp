/*
 * Renders into an offscreen colour and depth texture, then copies both onto another framebuffer
 * with one triangle. Bind comes first and the scene is drawn after it. Bind leaves its own
 * framebuffer and viewport set, so the caller has to bind the destination and set its viewport
 * before DrawOver, or the textures would be read while being drawn into.
 */
#include "platform/gles/scene_target.h"

namespace lapmon::gles {
namespace {

// One triangle over the whole viewport, its corners from the vertex's number.
const char* kVertexShader = R"(#version 300 es
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1)) - 1.0;
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";
const char* kFragmentShader = R"(#version 300 es
precision highp float;
in vec2 vUv;
uniform sampler2D uColor;
uniform highp sampler2D uDepth;
out vec4 fragColor;
void main() {
    fragColor = texture(uColor, vUv);
    gl_FragDepth = texture(uDepth, vUv).r;
}
)";

void Filter(GLint filter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

// The program keeps its sampler units, so they are set once: colour on 0 and depth on 1, as
// DrawOver binds them.
SceneTarget::SceneTarget() : composite_("scene composite", kVertexShader, kFragmentShader) {
    composite_.Use();
    glUniform1i(composite_.Uniform("uColor"), 0);
    glUniform1i(composite_.Uniform("uDepth"), 1);
    glGenVertexArrays(1, &vao_);
}

SceneTarget::~SceneTarget() {
    Release();
    glDeleteVertexArrays(1, &vao_);
}

// GL ignores the name 0 when deleting, so this also works before the first Bind.
void SceneTarget::Release() {
    glDeleteTextures(2, textures_);
    glDeleteFramebuffers(1, &framebuffer_);
    framebuffer_ = 0;
    textures_[0] = textures_[1] = 0;
}

void SceneTarget::Bind(int width, int height) {
    if (width != width_ || height != height_) {
        Release();
        width_ = width;
        height_ = height;
        glGenFramebuffers(1, &framebuffer_);
        glGenTextures(2, textures_);
        glBindTexture(GL_TEXTURE_2D, textures_[0]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        Filter(GL_LINEAR);
        glBindTexture(GL_TEXTURE_2D, textures_[1]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     nullptr);
        // OpenGL ES 3 does not filter depth textures linearly without a comparison mode, and a
        // blended depth would lie between the near and the far surface.
        Filter(GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures_[0], 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, textures_[1], 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width, height);
}

void SceneTarget::DrawOver() const {
    composite_.Use();
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, textures_[1]);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures_[0]);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    // GL writes depth only while the depth test is on, so the test stays enabled but passes
    // everything.
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace lapmon::gles
