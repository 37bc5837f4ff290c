/*
 * Fills the overlay from the session's simulated ad network and renders the world beneath it; the
 * seconds left are set only while an advert shows, otherwise keeping the overlay's default.
 */
#include "platform/frontend/draw_frame.h"

#include "engine/ui/canvas.h"
#include "platform/frontend/window_mapping.h"

namespace lapmon::frontend {

void DrawFrame(gles::Renderer& renderer, session::Session& session, engine::Vec2 drawable) {
    gles::Overlay overlay;
    engine::SimulatedAdNetwork& adverts = session.adverts();
    if (adverts.IsShowing()) overlay.advertSecondsLeft = adverts.SecondsLeft();
    overlay.advertCountdownSeconds = engine::SimulatedAdNetwork::kCountdownSeconds;
    renderer.Render(session.engine().world(), WholeDrawable(drawable),
                    overlay);
}

}  // namespace lapmon::frontend
