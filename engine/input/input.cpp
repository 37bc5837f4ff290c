/*
 * Keeps the latest input sample beside the previous pointer state, reached through one shared
 * pointer that the caller sets and may clear with null. Insets are checked against the screen size
 * held at that moment, so the size comes first.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/log.h"

namespace engine {
namespace {
Input* currentInput = nullptr;
}  // namespace

Input& Input::Current() {
    if (!currentInput) throw std::logic_error("no current Input: the frame loop or the test must set one");
    return *currentInput;
}

bool Input::HasCurrent() { return currentInput != nullptr; }

void Input::SetCurrent(Input* input) { currentInput = input; }

void Input::Sample(const RawInput& raw) {
    // Must precede the next line, or the previous state would be lost.
    wasDown_ = down_;
    down_ = raw.pointerDown;
    pointerPosition_ = raw.pointerPosition;
    spacePressed_ = raw.spacePressed;
    typed_ = raw.typedText;
    erased_ = raw.erasedCharacters < 0 ? 0 : raw.erasedCharacters;
}

void Input::SetScreenSize(Vec2 size) {
    // Written as a negation so that NaN is refused too; the old size then stays.
    if (!(size.x > 0 && size.y > 0)) {
        Log::Error("screen size refused: " + std::to_string(size.x) + " x " + std::to_string(size.y) +
                   " (both sides must be positive)");
        return;
    }
    screenSize_ = size;
}

void Input::SetSafeInsets(ScreenInsets insets) {
    // Negative, infinite or NaN insets become 0.
    auto clean = [](float inset) { return std::isfinite(inset) ? std::max(inset, 0.0f) : 0.0f; };
    insets = {clean(insets.left), clean(insets.bottom), clean(insets.right), clean(insets.top)};
    // A phone's insets never meet; insets that would leave nothing are ignored.
    if (insets.left + insets.right >= screenSize_.x - 1 || insets.bottom + insets.top >= screenSize_.y - 1) insets = {};
    safeInsets_ = insets;
}

}  // namespace engine
