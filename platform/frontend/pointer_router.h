#pragma once

#include <cstdint>
#include <optional>

#include "engine/input/input.h"
#include "engine/services/simulated_ad_network.h"
#include "platform/frontend/pointer_feed.h"

namespace lapmon::frontend {

// A window's mouse and touches on their way to the game as its one pointer. The first finger
// down is the pointer until it lifts; other fingers are ignored. While the advert card shows, a
// press goes to its close control and nowhere else, and the game never sees that press come up.
class PointerRouter {
public:
    explicit PointerRouter(engine::SimulatedAdNetwork& adverts) : adverts_(adverts) {}

    void MouseDown(engine::Vec2 at) { Pointer(true, at); }
    void MouseMove(engine::Vec2 at) { feed_.Move(at); }
    void MouseUp(engine::Vec2 at) { Pointer(false, at); }
    void TouchDown(int64_t finger, engine::Vec2 at);
    void TouchMove(int64_t finger, engine::Vec2 at);
    // A touch that ends or is cancelled.
    void TouchUp(int64_t finger, engine::Vec2 at);
    void PressSpace() { feed_.PressSpace(); }
    // Keyboard text and backspaces for the focused entry.
    void Type(const char* utf8) { feed_.Type(utf8); }
    void Erase() { feed_.Erase(); }

    // The next frame's input.
    engine::RawInput Next() { return feed_.Next(); }

private:
    void Pointer(bool down, engine::Vec2 at);

    engine::SimulatedAdNetwork& adverts_;
    PointerFeed feed_;
    std::optional<int64_t> finger_;
    bool swallowed_ = false;
};

}  // namespace lapmon::frontend
