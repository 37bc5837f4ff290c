/*
 * Gathers the session's world, the letterboxed viewport and the advert's state into one Render
 * call.
 */
#include "platform/frontend/draw_frame.h"

#include "engine/ui/canvas.h"
#include "platform/frontend/letterbox.h"

namespace lapmon::frontend {

void DrawFrame(gles::Renderer& renderer, session::Session& session, engine::Vec2 drawable) {
    gles::Overlay overlay;
    engine::SimulatedAdNetwork& adverts = session.adverts();
    // The seconds left are set only while an advert shows; otherwise the overlay keeps its
    // default.
    if (adverts.IsShowing()) overlay.advertSecondsLeft = adverts.SecondsLeft();
    overlay.advertCountdownSeconds = engine::SimulatedAdNetwork::kCountdownSeconds;
    renderer.Render(session.engine().world(), drawable, Letterbox(drawable, engine::Canvas::kReferenceResolution),
                    overlay);
}

}  // namespace lapmon::frontend
