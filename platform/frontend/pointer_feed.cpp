/*
 * Queues changes between down and up and hands out one per Next call, together with the space,
 * text and erasures gathered since the last call.
 */
#include "platform/frontend/pointer_feed.h"

#include "engine/ui/input_field.h"

namespace lapmon::frontend {

void PointerFeed::Change(bool down, engine::Vec2 at) {
    // Compared with the newest queued state, since current_ may lag several changes behind.
    bool wasDown = pending_.empty() ? current_.down : pending_.back().down;
    if (down == wasDown) {
        Move(at);
        return;
    }
    pending_.push_back({down, at});
}

void PointerFeed::Press(engine::Vec2 at) { Change(true, at); }
void PointerFeed::Release(engine::Vec2 at) { Change(false, at); }

// A move updates the newest state, so that only the latest position of a frame counts.
void PointerFeed::Move(engine::Vec2 to) {
    if (pending_.empty())
        current_.at = to;
    else
        pending_.back().at = to;
}

engine::RawInput PointerFeed::Next() {
    // With nothing queued the last state is repeated, so a held pointer stays down.
    if (!pending_.empty()) {
        current_ = pending_.front();
        pending_.pop_front();
    }
    engine::RawInput raw{current_.down, current_.at, space_, std::move(typed_), erased_};
    space_ = false;
    // A moved-from string has unspecified contents, so it is emptied before more text is added.
    typed_.clear();
    erased_ = 0;
    return raw;
}

// Backspaces eat unsent text first: typing "ab" and erasing three times sends no text and one
// erasure.
void PointerFeed::Erase() {
    if (typed_.empty()) {
        ++erased_;
        return;
    }
    engine::EraseLastCharacter(typed_);
}

}  // namespace lapmon::frontend
