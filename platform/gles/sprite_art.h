#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/core/content.h"

namespace lapmon::gles {

// A square premultiplied RGBA picture, bottom row first.
struct Picture {
    int size = 0;
    std::vector<std::uint8_t> rgba;
};

// The flat pictures the game names, drawn procedurally: the icons "coin", "runner" (white, for
// tinting), "advert" and "book", the kit's white marks "play", "close", "swords" and "fast", the
// settings icons "gear", "sound" and "vibration" (white), the flags "flag/EN", "flag/FR" and
// "flag/DE", and those of offer_art.h. Nothing for a name it does not know; the species pictures
// are their models' (creature_portraits.h).
std::optional<Picture> DrawPicture(const std::string& name);

}  // namespace lapmon::gles
