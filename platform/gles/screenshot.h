#pragma once

#include <string>

namespace lapmon::gles {

// Writes the pixels of the current framebuffer's rectangle as a PNG; throws RenderError naming
// the file when it cannot be written.
void WriteScreenshot(const std::string& path, int x, int y, int width, int height);

}  // namespace lapmon::gles
