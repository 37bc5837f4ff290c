#pragma once

#include <deque>

#include "engine/input/input.h"

namespace lapmon::frontend {

// Turns the window's pointer events into one RawInput a frame. The engine samples once a frame,
// so a press and its release that fall into the same frame are handed over in turn, one a frame:
// a quick click is never lost.
class PointerFeed {
public:
    void Press(engine::Vec2 at);
    void Move(engine::Vec2 to);
    void Release(engine::Vec2 at);
    void PressSpace() { space_ = true; }

    // The next frame's input.
    engine::RawInput Next();

private:
    struct State {
        bool down;
        engine::Vec2 at;
    };
    void Change(bool down, engine::Vec2 at);

    std::deque<State> pending_;
    State current_{false, {}};
    bool space_ = false;
};

}  // namespace lapmon::frontend
