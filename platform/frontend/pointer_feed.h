#pragma once

#include <deque>
#include <string>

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
    // Keyboard text for the focused entry; backspaces count only until the next typed text, so
    // both reach the entry in the order they came.
    void Type(const char* utf8) { typed_ += utf8; }
    void Erase();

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
    std::string typed_;
    int erased_ = 0;
};

}  // namespace lapmon::frontend
