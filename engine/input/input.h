#pragma once

#include <string>

#include "engine/core/math.h"

namespace engine {

// What the platform hands in once per frame. Positions are screen pixels, origin at the
// bottom-left, y up.
struct RawInput {
    bool pointerDown = false;  // the mouse button or the first touch is down now
    Vec2 pointerPosition;
    bool spacePressed = false;  // Space went down since the last frame
    std::string typedText;      // text typed since the last frame, UTF-8
    int erasedCharacters = 0;   // backspace presses since the last frame, before the typed text
};

// How far in from each edge of the screen the phone keeps its own things (a notch, rounded
// corners, a home bar), in screen pixels.
struct ScreenInsets {
    float left = 0, bottom = 0, right = 0, top = 0;
    friend bool operator==(ScreenInsets, ScreenInsets) = default;
};

// The frame's pointer and key state, derived from one RawInput per frame. A press and release
// that both fall between two samples are not seen; the platform samples often enough for touch.
class Input {
public:
    static constexpr Vec2 kReferenceScreenSize{1080, 1920};

    static Input& Current();
    static bool HasCurrent();
    static void SetCurrent(Input* input);

    void Sample(const RawInput& raw);

    // The last position the platform reported; kept while the pointer is up.
    Vec2 pointerPosition() const { return pointerPosition_; }
    bool pointerPressedThisFrame() const { return down_ && !wasDown_; }
    bool pointerHeld() const { return down_; }
    bool pointerReleasedThisFrame() const { return !down_ && wasDown_; }
    bool spacePressedThisFrame() const { return spacePressed_; }
    const std::string& typedThisFrame() const { return typed_; }
    int erasedThisFrame() const { return erased_; }

    Vec2 screenSize() const { return screenSize_; }
    // Both sides must be positive; anything else is refused with a logged error.
    void SetScreenSize(Vec2 size);
    ScreenInsets safeInsets() const { return safeInsets_; }
    // Negative or non-finite insets count as 0; together they leave at least a pixel each way.
    void SetSafeInsets(ScreenInsets insets);

private:
    Vec2 pointerPosition_;
    bool down_ = false;
    bool wasDown_ = false;
    bool spacePressed_ = false;
    std::string typed_;
    int erased_ = 0;
    Vec2 screenSize_ = kReferenceScreenSize;
    ScreenInsets safeInsets_;
};

}  // namespace engine
