#pragma once

#include "engine/core/math.h"
#include "platform/gles/renderer.h"
#include "platform/session/session.h"

namespace lapmon::frontend {

// The session's world over the whole of a drawable of this many pixels, with the advert card over
// it while an advert shows.
void DrawFrame(gles::Renderer& renderer, session::Session& session, engine::Vec2 drawable);

}  // namespace lapmon::frontend
