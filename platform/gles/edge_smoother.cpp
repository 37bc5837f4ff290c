#include "platform/gles/edge_smoother.h"

#include <algorithm>

namespace lapmon::gles {
namespace {

// One triangle that covers the viewport.
const char* kVertexShader = R"(#version 300 es
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Brightness at the four diagonal corners of the pixel gives the edge's direction; two taps
// along it blur the edge where the contrast is high.
const char* kFragmentShader = R"(#version 300 es
precision mediump float;
uniform sampler2D uPicture;
uniform vec2 uTexel;
uniform vec2 uOrigin;
uniform vec2 uCopied;
out vec4 fragColor;
const vec3 kLuma = vec3(0.299, 0.587, 0.114);
// Taps stay on the copied pixels: the storage past them holds nothing of this frame.
vec3 Tap(vec2 uv) { return texture(uPicture, clamp(uv, 0.5 * uTexel, (uCopied - 0.5) * uTexel)).rgb; }
float Luma(vec2 uv) { return dot(Tap(uv), kLuma); }
void main() {
    vec2 uv = (gl_FragCoord.xy - uOrigin) * uTexel;
    vec3 m = Tap(uv);
    float lNW = Luma(uv + vec2(-0.5, -0.5) * uTexel);
    float lNE = Luma(uv + vec2(0.5, -0.5) * uTexel);
    float lSW = Luma(uv + vec2(-0.5, 0.5) * uTexel);
    float lSE = Luma(uv + vec2(0.5, 0.5) * uTexel);
    float lMin = min(min(lNW, lNE), min(lSW, lSE));
    float lMax = max(max(lNW, lNE), max(lSW, lSE));
    vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
    float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 0.0078125);
    dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), -4.0, 4.0) * uTexel;
    vec3 blurred = 0.5 * (Tap(uv - dir * 0.1667) + Tap(uv + dir * 0.1667));
    float contrast = lMax - lMin;
    fragColor = vec4(contrast < max(0.03, lMax * 0.1) ? m : blurred, 1.0);
}
)";

// The widest reach of the blur, in pixels: the copy takes this much around the region.
constexpr int kReach = 3;

}  // namespace

EdgeSmoother::EdgeSmoother() : shader_("edge smoothing", kVertexShader, kFragmentShader) {
    texelAt_ = shader_.Uniform("uTexel");
    originAt_ = shader_.Uniform("uOrigin");
    copiedAt_ = shader_.Uniform("uCopied");
    shader_.Use();
    glUniform1i(shader_.Uniform("uPicture"), 0);
    glGenTextures(1, &texture_);
    glGenVertexArrays(1, &vao_);
}

EdgeSmoother::~EdgeSmoother() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteTextures(1, &texture_);
}

// Storage grows in steps to the largest copy asked for. Colour only: a copy into a format with
// alpha is refused from a framebuffer without it, as a browser's page canvas is.
void EdgeSmoother::Fit(int width, int height) {
    if (width <= width_ && height <= height_) return;
    constexpr int kStep = 128;
    width_ = std::max(width_, (width + kStep - 1) / kStep * kStep);
    height_ = std::max(height_, (height + kStep - 1) / kStep * kStep);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width_, height_, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void EdgeSmoother::Smooth(Viewport region, Viewport bounds) {
    if (region.width <= 0 || region.height <= 0) return;
    int x0 = std::max(bounds.x, region.x - kReach), y0 = std::max(bounds.y, region.y - kReach);
    int x1 = std::min(bounds.x + bounds.width, region.x + region.width + kReach);
    int y1 = std::min(bounds.y + bounds.height, region.y + region.height + kReach);
    Fit(x1 - x0, y1 - y0);
    GLint drawn = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawn);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(drawn));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x0, y0, x1 - x0, y1 - y0);

    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glViewport(region.x, region.y, region.width, region.height);
    shader_.Use();
    glUniform2f(texelAt_, 1.0f / static_cast<float>(width_), 1.0f / static_cast<float>(height_));
    glUniform2f(originAt_, static_cast<float>(x0), static_cast<float>(y0));
    glUniform2f(copiedAt_, static_cast<float>(x1 - x0), static_cast<float>(y1 - y0));
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glViewport(bounds.x, bounds.y, bounds.width, bounds.height);
}

}  // namespace lapmon::gles
