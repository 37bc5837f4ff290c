/*
 * Starts SDL video, opens a window with an OpenGL ES 3.0 context and maps window points to the
 * engine's screen. An SdlVideo must exist before a GameWindow is made and outlive it, because its
 * destructor shuts SDL down. In the frame loop, Present shows the drawing and WaitForNextFrame
 * then holds the pace, measured from `frameStart_`.
 */
#include "platform/desktop/game_window.h"

#include <cstdlib>
#include <string>

#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "platform/frontend/window_mapping.h"
#include "platform/gles/gl.h"

namespace lapmon::desktop {
namespace {

std::string Reason() { return SDL_GetError(); }

// No samples on the window: the renderer smooths the edges that need it itself, which is cheaper.
void AskForGles3() {
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before either.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

}  // namespace

SdlVideo::SdlVideo(bool invisibleWillDo) {
    // The renderer calls the GLES library directly, so the context must come through EGL.
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // Without this SDL also sends a mouse event for each touch, and one tap would arrive twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // Probing for a display that is not there only fills the terminal with the probes' errors.
    if ((!asked || !*asked) && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        if (!invisibleWillDo) throw WindowError("no display to open a window on");
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) throw WindowError("no video device (" + Reason() + ")");
    std::string driver = SDL_GetCurrentVideoDriver();
    // SDL may have settled on an invisible driver by itself; that passes only if the caller
    // accepts it or the environment variable names it.
    if ((driver == "offscreen" || driver == "dummy") && !invisibleWillDo && !(asked && driver == asked)) {
        // A constructor that throws never gets its destructor run, so SDL is shut down by hand.
        SDL_Quit();
        throw WindowError("no display to open a window on");
    }
}

SdlVideo::~SdlVideo() { SDL_Quit(); }

GameWindow::GameWindow(std::optional<WindowSize> size) {
    AskForGles3();
    WindowSize shape = size.value_or(kDefaultWindowSize);
    window_ = SDL_CreateWindow("Lapmon", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, shape.width, shape.height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    // A window without a context is destroyed here, as the destructor will not run; the null then
    // sends both failures to the one throw below.
    if (window_ && !(context_ = SDL_GL_CreateContext(window_))) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (!window_)
        throw WindowError("no window with an OpenGL ES 3.0 context (" + Reason() +
                          "); Mesa's libgl1-mesa-dri provides one");
    SDL_GL_MakeCurrent(window_, context_);
    SDL_GL_SetSwapInterval(1);
    SDL_StartTextInput();  // keyboard text for the game's text entries
    frameStart_ = SDL_GetPerformanceCounter();
}

GameWindow::~GameWindow() {
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
}

engine::Vec2 GameWindow::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// On a high-density display this can exceed windowSize, for example 800 pixels for 400 window
// units.
engine::Vec2 GameWindow::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

engine::Vec2 GameWindow::ToScreen(engine::Vec2 windowPoint) const {
    engine::Vec2 drawable = drawableSize();
    // Before an Input exists, the reference screen size stands in.
    engine::Vec2 screen =
        engine::Input::HasCurrent() ? engine::Input::Current().screenSize() : engine::Input::kReferenceScreenSize;
    return frontend::WindowToScreen(windowPoint, windowSize(), drawable,
                                    frontend::WholeDrawable(drawable), screen);
}

void GameWindow::Present() { SDL_GL_SwapWindow(window_); }

void GameWindow::WaitForNextFrame(int framesPerSecond) {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const double frame = 1.0 / framesPerSecond;
    double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart_) / frequency;
    // At 60 frames a second a frame lasts 16.7 ms; with 10 ms spent, the remaining 6.7 is cut to a
    // 6 ms sleep. A late frame does not sleep.
    if (spent < frame) SDL_Delay(static_cast<Uint32>((frame - spent) * 1000));
    // Timing restarts after the sleep, so later frames do not hurry to make up for a late one.
    frameStart_ = SDL_GetPerformanceCounter();
}

}  // namespace lapmon::desktop
