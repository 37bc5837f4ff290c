/*
 * Settles for each press whether the advert card or the game's feed receives it, and keeps the
 * matching release on the same side.
 */
#include "platform/frontend/pointer_router.h"

#include "platform/gles/advert_card.h"

namespace lapmon::frontend {

void PointerRouter::TouchDown(int64_t finger, engine::Vec2 at) {
    // A finger ignored here does not take over when the first one lifts; it has to come down
    // again.
    if (finger_) return;
    finger_ = finger;
    Pointer(true, at);
}

void PointerRouter::TouchMove(int64_t finger, engine::Vec2 at) {
    if (finger_ == finger) feed_.Move(at);
}

void PointerRouter::TouchUp(int64_t finger, engine::Vec2 at) {
    if (finger_ != finger) return;
    finger_.reset();
    Pointer(false, at);
}

void PointerRouter::Pointer(bool down, engine::Vec2 at) {
    if (down && adverts_.IsShowing()) {
        if (gles::HitsAdvertClose(at)) adverts_.Close();
        // Set even when the press closed the advert, since the release would otherwise reach a
        // game that saw no press.
        swallowed_ = true;
    } else if (down) {
        feed_.Press(at);
    } else if (swallowed_) {
        swallowed_ = false;
    } else {
        feed_.Release(at);
    }
}

}  // namespace lapmon::frontend
