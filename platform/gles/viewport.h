#pragma once

namespace lapmon::gles {

// A rectangle of the window's drawable, in pixels from its bottom-left.
struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
};

}  // namespace lapmon::gles
