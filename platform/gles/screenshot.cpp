#include "platform/gles/screenshot.h"

#include <stb/stb_image_write.h>

#include <cstdint>
#include <vector>

#include "platform/gles/gl.h"
#include "platform/gles/render_error.h"

namespace lapmon::gles {

void WriteScreenshot(const std::string& path, int x, int y, int width, int height) {
    std::vector<std::uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (glGetError() != GL_NO_ERROR) throw RenderError("the window's pixels cannot be read for " + path);
    // What the window shows is opaque, whatever blending left in the alpha channel.
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    // GL's rows run bottom to top; a PNG's top to bottom.
    stbi_flip_vertically_on_write(1);
    if (!stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4))
        throw RenderError(path + ": the screenshot cannot be written");
}

}  // namespace lapmon::gles
