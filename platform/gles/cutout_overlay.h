#pragma once

#include "game/board/cutout_mask.h"
#include "platform/gles/sprite_batch.h"

namespace lapmon::gles {

// The overlay's rectangle in its colour, except inside its opening: a rectangle with rounded
// corners, clipped to the overlay. Both are taken as upright on the canvas.
void DrawCutout(SpriteBatch& batch, const CutoutMask& overlay);

}  // namespace lapmon::gles
