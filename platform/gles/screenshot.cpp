#include "platform/gles/screenshot.h"

#include <stb/stb_image_write.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gles/gl.h"
#include "platform/gles/render_error.h"

namespace lapmon::gles {
namespace {

// The window's pixels as it shows them: a multisampled window resolved first, since reading it
// directly may give a single sample's unsmoothed edges.
std::vector<std::uint8_t> ResolvedPixels(int x, int y, int width, int height) {
    GLuint framebuffer = 0, colour = 0;
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    while (glGetError() != GL_NO_ERROR) {
    }
    glBlitFramebuffer(x, y, x + width, y + height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // A window whose format differs from the target's cannot be resolved so; it is read as it is.
    bool resolved = glGetError() == GL_NO_ERROR;
    if (resolved) glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    std::vector<std::uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(resolved ? 0 : x, resolved ? 0 : y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    GLenum error = glGetError();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(1, &colour);
    glDeleteFramebuffers(1, &framebuffer);
    if (error != GL_NO_ERROR)
        throw RenderError("the window's pixels cannot be read (GL error " + std::to_string(error) + ")");
    return pixels;
}

}  // namespace

void WriteScreenshot(const std::string& path, int x, int y, int width, int height) {
    std::vector<std::uint8_t> pixels = ResolvedPixels(x, y, width, height);
    // GL's rows run bottom to top; a PNG's top to bottom.
    stbi_flip_vertically_on_write(1);
    if (!stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4))
        throw RenderError(path + ": the screenshot cannot be written");
}

}  // namespace lapmon::gles
