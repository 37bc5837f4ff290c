/*
 * Feeds pointer samples and screen sizes to Input and checks what it reports. Press and release
 * come from comparing one sample with the one before, so Sample is called once for each frame.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

TEST(Input, PointerEdgesLastOneFrameAndSpaceOnlyTheFrameItWasReported) {
    struct Frame {
        bool down, space;
        bool pressed, held, released;
    };
    // Covers idle, press with space, hold, release, idle, and a new press. In the third frame the
    // pointer is still down, so it is held but no longer pressed.
    const std::vector<Frame> frames = {
        {false, false, false, false, false}, {true, true, true, true, false},
        {true, false, false, true, false},   {false, false, false, false, true},
        {false, false, false, false, false}, {true, false, true, true, false},
    };
    Input input;
    for (size_t i = 0; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        input.Sample({f.down, {10.0f * i, 20.0f}, f.space});
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_EQ(input.pointerPressedThisFrame(), f.pressed);
        EXPECT_EQ(input.pointerHeld(), f.held);
        EXPECT_EQ(input.pointerReleasedThisFrame(), f.released);
        EXPECT_EQ(input.spacePressedThisFrame(), f.space);
        EXPECT_EQ(input.pointerPosition(), (Vec2{10.0f * i, 20.0f}));
    }
}

TEST(Input, ScreenSizeDefaultsToTheReferenceCanvasAndRefusesEmptySizes) {
    std::vector<std::string> errors;
    // Collects errors only; the previous sink returns before the checks, as this one refers to a
    // local list.
    auto previous = Log::SetSink([&errors](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error) errors.emplace_back(text);
    });
    Input input;
    EXPECT_EQ(input.screenSize(), (Vec2{1080, 1920}));
    input.SetScreenSize({540, 960});
    // Each refused size logs one error and leaves 540 by 960 in place.
    input.SetScreenSize({0, 960});
    input.SetScreenSize({540, -1});
    Log::SetSink(previous);
    EXPECT_EQ(input.screenSize(), (Vec2{540, 960}));
    EXPECT_EQ(errors.size(), 2u);
}

}  // namespace
}  // namespace engine
