/*
 * Moves a label's number toward its target frame by frame. RollTo only sets up the roll; Update
 * advances it and calls Write when the rounded number changes.
 */
#include "engine/ui/rolling_number.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/text.h"

namespace engine {

void RollingNumber::Show(std::int64_t value) {
    from_ = to_ = shown_ = value;
    seconds_ = elapsed_ = 0;
    Write();
}

void RollingNumber::RollTo(std::int64_t value, float seconds) {
    if (value == to_) return;
    if (seconds <= 0) return Show(value);
    // Starting from the number on show keeps a roll redirected midway from jumping.
    from_ = shown_;
    to_ = value;
    elapsed_ = 0;
    seconds_ = seconds;
}

void RollingNumber::Update() {
    if (shown_ == to_) return;
    elapsed_ += world().time().deltaTime;
    float t = std::min(1.0f, elapsed_ / seconds_);
    double span = static_cast<double>(to_ - from_);
    // From 100 to 200, t = 0.25 gives 125; the end takes to_ itself, free of rounding.
    std::int64_t now = t >= 1 ? to_ : from_ + static_cast<std::int64_t>(std::llround(span * t));
    if (now == shown_) return;  // a slow roll stays on a value for frames: written once
    shown_ = now;
    Write();
}

void RollingNumber::Write() {
    if (Text* label = GetComponent<Text>()) label->SetText(format(shown_));
}

}  // namespace engine
