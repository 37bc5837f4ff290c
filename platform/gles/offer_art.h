#pragma once

#include <optional>
#include <string>

#include "platform/gles/sprite_art.h"

namespace lapmon::gles {

// The first minutes' pictures: "hand", a pointing hand whose fingertip is the picture's centre,
// and "sun". Nothing for another name.
std::optional<Picture> DrawOfferPicture(const std::string& name);

}  // namespace lapmon::gles
