#pragma once

#include <SDL2/SDL.h>

#include <optional>
#include <stdexcept>

#include "engine/core/math.h"
#include "platform/session/options.h"

namespace lapmon::desktop {

// No video device, or no window or OpenGL ES 3 context on it; the message says which and why.
class WindowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// SDL's video and events for the run's life. A driver that shows nothing (offscreen, dummy)
// counts as no video device unless it was asked for by name or `invisibleWillDo`.
class SdlVideo {
public:
    explicit SdlVideo(bool invisibleWillDo);
    ~SdlVideo();
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;
};

// The game's window with an OpenGL ES 3.0 context current on it: portrait, resizable, the
// game laid out for whatever shape it has.
class GameWindow {
public:
    // In window units; the default when not given.
    explicit GameWindow(std::optional<WindowSize> size = std::nullopt);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // In window units (what SDL reports events in) and in drawable pixels.
    engine::Vec2 windowSize() const;
    engine::Vec2 drawableSize() const;
    // A window point (y down) as a point of the engine's screen (y up, canvas pixels).
    engine::Vec2 ToScreen(engine::Vec2 windowPoint) const;

    void Present();
    // Sleeps out what is left of this frame's share of a second.
    void WaitForNextFrame(int framesPerSecond);

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    Uint64 frameStart_ = 0;
};

}  // namespace lapmon::desktop
