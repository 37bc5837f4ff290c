/*
 * Runs one windowed session from SDL start-up to exit status. Run brings up video, or falls back
 * to a headless run, then reads the session's inputs and opens the window. RunInWindow builds the
 * services, session and renderer, runs a replay or script first, and then either writes the
 * screenshot or enters the Play loop. There EventPump passes SDL's events to a PointerRouter,
 * whose input drives one session frame, followed by sound, drawing and pacing.
 */
#include "platform/desktop/desktop_app.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <iostream>
#include <optional>
#include <sstream>

#include "platform/desktop/desktop_services.h"
#include "platform/desktop/game_window.h"
#include "platform/desktop/sdl_audio_out.h"
#include "platform/frontend/draw_frame.h"
#include "platform/frontend/pointer_router.h"
#include "platform/frontend/services.h"
#include "platform/gles/render_error.h"
#include "platform/gles/renderer.h"
#include "platform/gles/screenshot.h"
#include "platform/session/dump.h"
#include "platform/session/headless_run.h"
#include "platform/session/session.h"

namespace lapmon::desktop {
namespace {

constexpr int kDefaultFrameRate = 60;
// A frame that took longer (a dragged window, a debugger) counts as this much game time.
constexpr float kLongestFrameSeconds = 0.1f;

using DesktopServices = frontend::Services<SdlAudioOut, LoggedHaptics, SystemBrowser>;

// Turns the window's events into the game's pointer and keys; false once the window is closed.
class EventPump {
public:
    EventPump(GameWindow& window, session::Session& session) : window_(window), pointer_(session.adverts()) {}

    // Drains SDL's queue before the frame takes its input. A quit event stops the draining at
    // once, so events behind it are not handled.
    bool Poll() {
        for (SDL_Event event; SDL_PollEvent(&event);)
            if (!Handle(event)) return false;
        return true;
    }
    engine::RawInput Next() { return pointer_.Next(); }

private:
    bool Handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT: return false;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches arrive on their own as finger events.
                if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
                if (event.type == SDL_MOUSEBUTTONDOWN)
                    pointer_.MouseDown(Screen(event.button.x, event.button.y));
                else
                    pointer_.MouseUp(Screen(event.button.x, event.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (event.motion.which != SDL_TOUCH_MOUSEID) pointer_.MouseMove(Screen(event.motion.x, event.motion.y));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: Finger(event.tfinger, event.type); break;
            case SDL_KEYDOWN:
                // Key repeats are dropped for space, so holding it counts as one press, while a
                // held backspace goes on erasing.
                if (event.key.keysym.sym == SDLK_SPACE && !event.key.repeat) pointer_.PressSpace();
                if (event.key.keysym.sym == SDLK_BACKSPACE) pointer_.Erase();
                break;
            // SDL sends these only while text input is on, which the GameWindow constructor sees
            // to.
            case SDL_TEXTINPUT: pointer_.Type(event.text.text); break;
            default: break;
        }
        return true;
    }

    void Finger(const SDL_TouchFingerEvent& finger, Uint32 type) {
        engine::Vec2 size = window_.windowSize();
        // SDL gives finger positions as fractions of the window, so they are scaled to window
        // units first: 0.25 across a window 400 units wide is 100.
        engine::Vec2 at = window_.ToScreen({finger.x * size.x, finger.y * size.y});
        if (type == SDL_FINGERDOWN)
            pointer_.TouchDown(finger.fingerId, at);
        else if (type == SDL_FINGERMOTION)
            pointer_.TouchMove(finger.fingerId, at);
        else
            pointer_.TouchUp(finger.fingerId, at);
    }

    engine::Vec2 Screen(int x, int y) const { return window_.ToScreen({static_cast<float>(x), static_cast<float>(y)}); }

    GameWindow& window_;
    frontend::PointerRouter pointer_;
};

// Frames at the pace the game asks for, on real time, until the window closes or the game quits.
void Play(GameWindow& window, gles::Renderer& renderer, session::Session& session, DesktopServices& services) {
    EventPump events(window, session);
    Uint64 last = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    while (events.Poll() && !session.quitRequested()) {
        Uint64 now = SDL_GetPerformanceCounter();
        // Time beyond the limit is dropped, not carried over, because `last` still moves to `now`:
        // after a stall of 2 seconds the game advances 0.1 and the next frame is measured afresh.
        float delta = std::min(static_cast<float>(static_cast<double>(now - last) / frequency), kLongestFrameSeconds);
        last = now;
        // The window can be resized between frames, so its shape is passed on before the frame
        // that uses it.
        session.SetScreenShape(window.drawableSize());
        session.Frame(delta, events.Next());
        // Mixing after the session's frame lets sounds started in that frame go into this batch.
        services.audio.Pump();
        frontend::DrawFrame(renderer, session, window.drawableSize());
        window.Present();
        int rate = services.application.targetFrameRate();
        // WaitForNextFrame divides by the rate, so zero or a negative rate is replaced by 60 here.
        window.WaitForNextFrame(rate >= 1 ? rate : kDefaultFrameRate);
    }
}

int RunInWindow(GameWindow& window, const Options& options, const session::SessionInputs& inputs, std::ostream& out,
                std::ostream& err) {
    DesktopServices services(options.screenshot.empty());
    session::Session session(options, inputs, out);
    gles::Renderer renderer(inputs.data.content, inputs.data.styles);
    // The screenshot shows the trails that the script's frames left.
    if (!options.screenshot.empty()) session.SetAfterFrame([&] { renderer.RememberTrails(session.engine().world()); });
    // Stays 0 unless a replay runs, so that it cannot raise the exit status below.
    int replayed = 0;
    if (inputs.replay)
        replayed = session.RunReplay(options.until, err);
    else if (!options.scriptFile.empty() || !options.screenshot.empty())
        session.RunScript();
    if (!options.screenshot.empty()) {
        // Nothing is presented between this draw and the screenshot, since a buffer swap leaves
        // the back buffer's contents undefined.
        frontend::DrawFrame(renderer, session, window.drawableSize());
        engine::Vec2 drawable = window.drawableSize();
        gles::WriteScreenshot(options.screenshot, 0, 0, static_cast<int>(drawable.x), static_cast<int>(drawable.y));
    } else if (!session.quitRequested()) {
        // Reached after a replay or script as well, so the player can carry on from where it ended
        // unless it quit the game.
        Play(window, renderer, session, services);
    }
    if (options.dumpAtExit) out << session::DumpState(session.engine()) << '\n';
    // The higher status wins: a replay result of 1 with a Finish result of 0 returns 1. Finish is
    // called whatever the replay returned.
    return std::max(replayed, session.Finish(err));
}

// A session played by hand records itself beside its save, so that a report of a fault can bring
// the run that showed it.
Options WithSessionRecording(Options options) {
    // Any one of a script, a screenshot or a replay means the run is not by hand. A record path
    // already given is kept, and a memory run gets none here.
    bool byHand = options.scriptFile.empty() && options.screenshot.empty() && options.replayFile.empty();
    if (byHand && options.recordPath.empty() && !options.memory)
        options.recordPath =
            session::NewSessionRecording(options.savePath.empty() ? DefaultSavePath() : options.savePath);
    return options;
}

}  // namespace

int Run(const Options& options, std::istream& in, std::ostream& out, std::ostream& err) {
    // Declared outside the try so that SDL stays up until the window and session below are gone;
    // the optional lets its construction, which may throw, happen inside.
    std::optional<SdlVideo> video;
    try {
        video.emplace(!options.screenshot.empty());
    } catch (const WindowError& e) {
        // A headless run draws nothing to capture, so a screenshot run fails with status 1 where
        // other runs carry on without a window.
        if (!options.screenshot.empty()) {
            err << "lapmon: --screenshot needs a window, and " << e.what() << '\n';
            return 1;
        }
        err << "lapmon: " << e.what() << "; playing headless\n";
        return session::RunHeadless(options, in, out, err);
    }
    // Without a script the window is played by hand: standard input holds no commands.
    std::istringstream noScript;
    std::istream& script = options.scriptFile.empty() ? static_cast<std::istream&>(noScript) : in;
    return session::RunReportingInputErrors(err, [&] {
        // The recording path has to be settled before the inputs are read and the session is
        // built, as both take these options.
        const Options played = WithSessionRecording(options);
        session::SessionInputs inputs = session::ReadSessionInputs(played, script);
        try {
            // A replay opens the window at the size held in its inputs, overriding the size
            // option. The window outlives RunInWindow's renderer, so the GL context still exists
            // when the renderer is destroyed.
            GameWindow window(inputs.replay ? std::optional<WindowSize>(inputs.screen) : played.size);
            return RunInWindow(window, played, inputs, out, err);
        } catch (const WindowError& e) {
            session::ReportError(err, e);
        } catch (const gles::RenderError& e) {
            session::ReportError(err, e);
        }
        // Window and renderer failures end here with status 1; other exceptions pass through to
        // RunReportingInputErrors.
        return 1;
    });
}

}  // namespace lapmon::desktop
