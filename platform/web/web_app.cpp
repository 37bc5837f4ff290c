#include "platform/web/web_app.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"
#include "engine/services/application.h"
#include "engine/ui/canvas.h"
#include "platform/frontend/draw_frame.h"
#include "platform/frontend/key_text.h"
#include "platform/frontend/window_mapping.h"
#include "platform/frontend/pointer_router.h"
#include "platform/frontend/services.h"
#include "platform/gles/render_error.h"
#include "platform/gles/renderer.h"
#include "platform/session/dump.h"
#include "platform/session/message.h"
#include "platform/session/page_query.h"
#include "platform/session/session.h"
#include "platform/web/indexeddb_store.h"
#include "platform/web/web_audio_out.h"
#include "platform/web/web_services.h"

// The page's side of the run (library.js).
extern "C" {
// A line on the page: one that stops the game stays, one that it plays on after fades.
void lapmon_page_message(const char* text, bool fades);
void lapmon_page_first_frame();
// The screen's safe insets in CSS pixels: left, bottom, right, top.
void lapmon_page_safe_insets(float* out);
// One line of the engine's log on the browser's console, at the console level of its own.
void lapmon_page_log(int level, const char* text);
// Opens the save in the background and then calls lapmon_save_opened(app), however it went.
void lapmon_save_open(const char* name, void* app);
// Offers the run recorded so far as a download.
void lapmon_download_replay(const char* text, int length);
}

namespace lapmon::web {
namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kDefaultSaveName = "lapmon";
constexpr const char* kReplayDownload = "lapmon-replay.jsonl, downloaded";
// A frame that took longer (a tab in the background, a debugger) counts as this much game time.
constexpr float kLongestFrameSeconds = 0.1f;

using WebServices = frontend::Services<WebAudioOut, WebHaptics, WebBrowser>;

void ShowOnPage(std::string line, bool fades = false) {
    while (!line.empty() && line.back() == '\n') line.pop_back();
    lapmon_page_message(line.c_str(), fades);
}

class WebApp {
public:
    explicit WebApp(Options options) : options_(std::move(options)) {}

    // Once the save is open: the session, the renderer, the input and the frames.
    void Begin() {
        std::ostringstream errors;
        int status = session::RunReportingInputErrors(errors, [&] {
            try {
                Build();
                return 0;
            } catch (const gles::RenderError& e) {
                session::ReportError(errors, e);
                return 1;
            }
        });
        if (status != 0) {
            ShowOnPage(errors.str());
            return;
        }
        Listen();
        lastFrame_ = emscripten_get_now();
        emscripten_set_main_loop_arg([](void* self) { static_cast<WebApp*>(self)->Frame(); }, this, 0, false);
    }

    std::string Dump() { return session_ ? session::DumpState(session_->engine()) : "null"; }

    // Where the name stands on the page, in CSS pixels, as JSON: {"x", "y"} or {"error"}.
    std::string Where(const std::string& name, bool asDropTarget) {
        if (!session_) return nlohmann::json{{"error", "the game has not started"}}.dump();
        session::ScriptCommand command{0, "where", {name}, {}};
        try {
            engine::Vec2 screen = session_->driver().PointOf(command, name, asDropTarget);
            engine::Vec2 page = frontend::ScreenToWindow(screen, cssSize_, drawable_, GameViewport(), ScreenSize());
            return nlohmann::json{{"x", page.x}, {"y", page.y}}.dump();
        } catch (const session::ScriptError& e) {
            return nlohmann::json{{"error", e.what()}}.dump();
        }
    }

private:
    void Build() {
        std::istringstream noScript;
        inputs_ = session::ReadSessionInputs(options_, noScript);
        std::unique_ptr<engine::Prefs> store = options_.memory ? engine::Prefs::InMemory() : OpenIndexedDbStore();
        session_ = std::make_unique<session::Session>(
            inputs_, std::cout, session::Storage{std::move(store), std::make_unique<ConsoleAnalytics>()});
        // The run is kept in memory; "Save Replay" hands it to the page as a download.
        session_->Record(session::ReplayInMemory(recording_), [](const std::string& recording) {
            lapmon_download_replay(recording.data(), static_cast<int>(recording.size()));
            return engine::ReplayKeeper::Kept{true, kReplayDownload};
        });
        pointer_ = std::make_unique<frontend::PointerRouter>(session_->adverts());
        CreateContext();
        FitCanvas();
        renderer_ = std::make_unique<gles::Renderer>(inputs_.data.content, inputs_.data.styles,
                                                     "/fonts/DejaVuSans-Bold.ttf");
    }

    void CreateContext() {
        EmscriptenWebGLContextAttributes attributes;
        emscripten_webgl_init_context_attributes(&attributes);
        attributes.majorVersion = 2;
        attributes.minorVersion = 0;
        attributes.alpha = false;
        attributes.depth = true;
        // As the desktop window: no samples, the renderer smooths the outlines itself. Its copy
        // of a multisampled page canvas would make the browser resolve the canvas in mid-frame,
        // after which headless Chromium at times showed none of the frames.
        attributes.antialias = false;
        EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
        if (context <= 0) throw gles::RenderError("this browser gives the page no WebGL2 context");
        emscripten_webgl_make_context_current(context);
    }

    // The canvas fills the page; its pixels follow its size on the screen at the display's density.
    void FitCanvas() {
        double width = 0, height = 0;
        emscripten_get_element_css_size(kCanvas, &width, &height);
        double density = emscripten_get_device_pixel_ratio();
        cssSize_ = {static_cast<float>(width), static_cast<float>(height)};
        engine::Vec2 drawable{std::max(1.0f, std::round(static_cast<float>(width * density))),
                              std::max(1.0f, std::round(static_cast<float>(height * density)))};
        if (drawable.x == drawable_.x && drawable.y == drawable_.y) return;
        drawable_ = drawable;
        session_->SetScreenShape(drawable);
        emscripten_set_canvas_element_size(kCanvas, static_cast<int>(drawable.x), static_cast<int>(drawable.y));
        insetsStale_ = true;
    }

    // A phone's notch, rounded corners and home bar, as the page reads them, keep the anchored
    // widgets inward; the page changes them only as it is resized or turned.
    void FitSafeInsets() {
        if (!insetsStale_) return;
        insetsStale_ = false;
        float sides[4] = {};
        lapmon_page_safe_insets(sides);
        session_->SetSafeInsets({sides[0], sides[1], sides[2], sides[3]}, cssSize_);
    }

    static EM_BOOL OnReshape(int, const void*, void* data) {
        static_cast<WebApp*>(data)->insetsStale_ = true;
        return false;
    }

    gles::Viewport GameViewport() const { return frontend::WholeDrawable(drawable_); }
    engine::Vec2 ScreenSize() const { return session_->engine().input().screenSize(); }
    engine::Vec2 Screen(long x, long y) const {
        return frontend::WindowToScreen({static_cast<float>(x), static_cast<float>(y)}, cssSize_, drawable_,
                                        GameViewport(), ScreenSize());
    }

    // The canvas covers the page from its top-left corner, so client coordinates are canvas ones.
    // Handled events go no further: no mouse events made up from touches, no scrolling or zooming.
    void Listen() {
        emscripten_set_touchstart_callback(kCanvas, this, true, &WebApp::OnTouch);
        emscripten_set_touchmove_callback(kCanvas, this, true, &WebApp::OnTouch);
        emscripten_set_touchend_callback(kCanvas, this, true, &WebApp::OnTouch);
        emscripten_set_touchcancel_callback(kCanvas, this, true, &WebApp::OnTouch);
        emscripten_set_mousedown_callback(kCanvas, this, true, &WebApp::OnMouse);
        emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebApp::OnMouse);
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebApp::OnMouse);
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebApp::OnKey);
        emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false,
                                       [](int type, const EmscriptenUiEvent* event, void* data) {
                                           return OnReshape(type, event, data);
                                       });
        emscripten_set_orientationchange_callback(
            this, false, [](int type, const EmscriptenOrientationChangeEvent* event, void* data) {
                return OnReshape(type, event, data);
            });
    }

    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* data) {
        auto* self = static_cast<WebApp*>(data);
        for (int i = 0; i < event->numTouches; ++i) {
            const EmscriptenTouchPoint& touch = event->touches[i];
            if (!touch.isChanged) continue;
            engine::Vec2 at = self->Screen(touch.clientX, touch.clientY);
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART)
                self->pointer_->TouchDown(touch.identifier, at);
            else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE)
                self->pointer_->TouchMove(touch.identifier, at);
            else
                self->pointer_->TouchUp(touch.identifier, at);
        }
        return true;
    }

    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* data) {
        auto* self = static_cast<WebApp*>(data);
        engine::Vec2 at = self->Screen(event->clientX, event->clientY);
        if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
            self->pointer_->MouseMove(at);
            return false;
        }
        if (event->button != 0) return false;
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN)
            self->pointer_->MouseDown(at);
        else
            self->pointer_->MouseUp(at);
        return true;
    }

    // Space as on the desktop, and keyboard text for a focused entry; backspace erases.
    // Shortcuts stay the browser's.
    static EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* event, void* data) {
        frontend::PointerRouter& pointer = *static_cast<WebApp*>(data)->pointer_;
        const std::string code = event->code;
        if (code == "Space" && !event->repeat) pointer.PressSpace();
        if (code == "Backspace") {
            pointer.Erase();
            return true;
        }
        if (!frontend::KeyTypesText(event->key, event->ctrlKey, event->altKey, event->metaKey))
            return code == "Space";
        pointer.Type(event->key);
        return true;
    }

    void Frame() {
        FitCanvas();
        FitSafeInsets();
        double now = emscripten_get_now();
        float delta = std::min(static_cast<float>((now - lastFrame_) / 1000), kLongestFrameSeconds);
        lastFrame_ = now;
        session_->Frame(delta, pointer_->Next());
        services_.audio.Pump();
        frontend::DrawFrame(*renderer_, *session_, drawable_);
        if (!drewFirstFrame_) lapmon_page_first_frame();
        drewFirstFrame_ = true;
        // A page cannot close its own tab, so quitting only says so; the game plays on, saved.
        if (session_->quitRequested() && !toldOfQuit_) {
            ShowOnPage(std::string("lapmon: a browser game cannot quit; close the tab to end it") +
                           (options_.memory ? "" : " (the game is saved)"),
                       true);
            toldOfQuit_ = true;
        }
    }

    Options options_;
    WebServices services_;
    session::SessionInputs inputs_;
    std::string recording_;  // before session_, which writes into it
    std::unique_ptr<session::Session> session_;
    std::unique_ptr<frontend::PointerRouter> pointer_;
    std::unique_ptr<gles::Renderer> renderer_;
    engine::Vec2 cssSize_{1, 1}, drawable_{0, 0};
    double lastFrame_ = 0;
    bool insetsStale_ = true;
    bool drewFirstFrame_ = false;
    bool toldOfQuit_ = false;
};

// The page's one game, for its whole life.
WebApp* theApp = nullptr;

}  // namespace

void Start(const std::vector<std::pair<std::string, std::string>>& query) {
    engine::Log::SetThreshold(engine::LogLevel::Debug);
    engine::Log::SetSink([](engine::LogLevel level, std::string_view text) {
        lapmon_page_log(static_cast<int>(level), std::string(text).c_str());
    });
    Options options;
    try {
        PageQuery page = ParsePageQuery(query);
        options = page.options;
        if (!page.ignored.empty()) {
            std::string names;
            for (const std::string& name : page.ignored) names += (names.empty() ? "" : ", ") + Echo(name);
            engine::Log::Info("lapmon: left out of the address as not the game's: " + names);
        }
    } catch (const UsageError& e) {
        ShowOnPage("This link cannot start the game: " + OneLine(e.what()));
        return;
    }
    theApp = new WebApp(options);
    if (options.memory)
        theApp->Begin();
    else
        lapmon_save_open(options.savePath.empty() ? kDefaultSaveName : options.savePath.c_str(), theApp);
}

}  // namespace lapmon::web

// The page's calls into the game: the save is open, a stop, a request to quit, and what a test
// reads of the game's state.
extern "C" {
EMSCRIPTEN_KEEPALIVE void lapmon_save_opened(void* app) { static_cast<lapmon::web::WebApp*>(app)->Begin(); }

// Another tab took the save: no frame runs after this one, so nothing more is written.
EMSCRIPTEN_KEEPALIVE void lapmon_stop() { emscripten_pause_main_loop(); }

// As the game's own quit control asks.
EMSCRIPTEN_KEEPALIVE void lapmon_quit() {
    if (engine::Application::HasCurrent()) engine::Application::Current().Quit();
}

EMSCRIPTEN_KEEPALIVE const char* lapmon_dump() {
    static std::string text;
    text = lapmon::web::theApp ? lapmon::web::theApp->Dump() : "null";
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* lapmon_where(const char* name, bool asDropTarget) {
    static std::string text;
    text = lapmon::web::theApp ? lapmon::web::theApp->Where(name, asDropTarget) : R"({"error":"no game"})";
    return text.c_str();
}
}
