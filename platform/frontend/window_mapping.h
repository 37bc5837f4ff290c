#pragma once

#include "engine/core/math.h"
#include "platform/gles/renderer.h"

namespace lapmon::frontend {

// The game fills the drawable, whatever its shape: the canvas grows to it.
gles::Viewport WholeDrawable(engine::Vec2 drawable);

// A window point (window units from the top-left, y down, as SDL reports it) in the engine's
// screen: `screen` pixels over the game's viewport, from its bottom-left, y up. The drawable may
// have more pixels than the window has units (high-density displays).
engine::Vec2 WindowToScreen(engine::Vec2 point, engine::Vec2 windowSize, engine::Vec2 drawable,
                            const gles::Viewport& game, engine::Vec2 screen);
// The way back: where a point of the engine's screen lies in the window.
engine::Vec2 ScreenToWindow(engine::Vec2 point, engine::Vec2 windowSize, engine::Vec2 drawable,
                            const gles::Viewport& game, engine::Vec2 screen);

}  // namespace lapmon::frontend
