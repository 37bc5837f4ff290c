#include "platform/gles/screenshot.h"

#include <stb/stb_image_write.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gles/gl.h"
#include "platform/gles/render_error.h"

namespace lapmon::gles {
namespace {

// The window has no samples, so its pixels are read as they are shown.
std::vector<std::uint8_t> WindowPixels(int x, int y, int width, int height) {
    std::vector<std::uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    while (glGetError() != GL_NO_ERROR) {
    }
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        throw RenderError("the window's pixels cannot be read (GL error " + std::to_string(error) + ")");
    return pixels;
}

}  // namespace

void WriteScreenshot(const std::string& path, int x, int y, int width, int height) {
    std::vector<std::uint8_t> pixels = WindowPixels(x, y, width, height);
    // GL's rows run bottom to top; a PNG's top to bottom.
    stbi_flip_vertically_on_write(1);
    if (!stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4))
        throw RenderError(path + ": the screenshot cannot be written");
}

}  // namespace lapmon::gles
