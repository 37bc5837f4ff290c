#pragma once

#include <stdexcept>

namespace lapmon::gles {

// The renderer cannot start or go on: no context, a shader that does not build, a missing font.
class RenderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace lapmon::gles
