#pragma once

#include "engine/ui/rect_transform.h"
#include "engine/ui/style_sheet.h"
#include "platform/gles/canvas_renderer.h"

namespace lapmon::gles {

// The simulated advert network's full-screen card, on the reference canvas (origin bottom-left).
// Its close control ends the advert early, without a reward; it is drawn in the game's kit.
engine::Rect AdvertCloseControl();
bool HitsAdvertClose(engine::Vec2 canvasPoint);
void DrawAdvertCard(CanvasRenderer& canvas, const engine::StyleSheet& styles, float secondsLeft,
                    float countdownSeconds);

}  // namespace lapmon::gles
