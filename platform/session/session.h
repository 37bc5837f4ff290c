#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/services/analytics.h"
#include "engine/services/application.h"
#include "engine/services/audio_out.h"
#include "engine/services/browser.h"
#include "engine/services/haptics.h"
#include "engine/services/replay_keeper.h"
#include "engine/services/simulated_ad_network.h"
#include "engine/store/prefs.h"
#include "game/scenes/game_data.h"
#include "platform/session/driver.h"
#include "platform/session/options.h"
#include "platform/session/replay.h"
#include "platform/session/script.h"

namespace lapmon::session {

// What a run starts from, read and checked before the store is touched, so that a refused input
// writes nothing.
struct SessionInputs {
    std::vector<std::pair<std::string, engine::Prefs::Value>> prefs;
    // The script of --script; a console's lines are read as the run goes (see RunConsole).
    std::vector<ScriptCommand> commands;
    int scene = 0;
    engine::SimulatedAdNetwork::Mode adverts = engine::SimulatedAdNetwork::Mode::Ready;
    // The screen's shape the scene starts on: the window's, or the one a headless run pretends.
    WindowSize screen = kDefaultWindowSize;
    GameData data;
    // What a replay needs of the start, and where the run is recorded (empty: nowhere).
    std::optional<unsigned long long> seed;
    std::string sceneName, ads;
    std::string recordPath;
    // The run that --replay plays again: its start gave every value above.
    std::shared_ptr<const Replay> replay;
};

// Reads the prefs file, the script of --script (standard input is `in`), the start scene, the
// content and the services' configuration, and seeds the random generator; for --replay, the
// recording's start instead of the options.
SessionInputs ReadSessionInputs(const Options& options, std::istream& in);

// Recording stand-ins for the services a platform has not installed, so that a headless run
// needs none of the machine's devices.
class HeadlessServices {
private:
    template <class Service, class StandIn>
    struct Slot {
        StandIn standIn;
        std::optional<typename Service::Scope> scope;
        Slot() {
            if (!Service::HasCurrent()) scope.emplace(standIn);
        }
    };

    Slot<engine::AudioOut, engine::AudioOutRecorder> audio_;
    Slot<engine::Haptics, engine::HapticsRecorder> haptics_;
    Slot<engine::Browser, engine::BrowserRecorder> browser_;
    Slot<engine::Application, engine::Application> application_;
};

// Where a run keeps its save and its analytics; each front end chooses its media.
struct Storage {
    std::unique_ptr<engine::Prefs> store;
    std::unique_ptr<engine::AnalyticsSink> analytics;
};

// The save file the options name (or the default one) with the analytics file beside it, or
// both in memory for `--memory`. Throws StoreError when the save cannot be used.
Storage OpenFileStorage(const Options& options);
// The store in memory as the recording found it, for playing it again.
Storage ReplayStorage(const Replay& replay);

// The engine over the store the options choose, with the services root, the game's scenes, the
// start scene loaded and the prefs written, and a script driver over it. Headless and windowed
// runs share it.
class Session {
public:
    // `inputs` must outlive the session: the scene builders read its content.
    Session(const SessionInputs& inputs, std::ostream& out, Storage storage);
    Session(const Options& options, const SessionInputs& inputs, std::ostream& out)
        : Session(inputs, out, inputs.replay ? ReplayStorage(*inputs.replay) : OpenFileStorage(options)) {}

    engine::Engine& engine() { return engine_; }
    ScriptDriver& driver() { return driver_; }
    engine::SimulatedAdNetwork& adverts() { return adNetwork_; }

    // One frame: the advert network runs on real time and hands over its events, then the engine
    // steps, with no pointer while an advert covers the screen.
    void Frame(float realDeltaSeconds, const engine::RawInput& raw);
    // The canvas grows to the shape of the screen (drawable pixels or window units alike); the
    // engine's screen is the canvas in use, in canvas pixels.
    void SetScreenShape(engine::Vec2 shape);
    // The phone's safe insets, in the same units as `shape` (a browser's env(safe-area-inset-*)
    // over its size in CSS pixels): the interface keeps inside.
    void SetSafeInsets(engine::ScreenInsets insets, engine::Vec2 shape);
    // Called after every frame that Frame steps.
    void SetAfterFrame(std::function<void()> afterFrame) { afterFrame_ = std::move(afterFrame); }
    // The first frame starts the scene's components, so the script begins on a started scene.
    void RunScript();
    // Commands typed at a console, after the same first frame: each line runs as it arrives, and
    // one that cannot run is said on one line and skipped, where a script would stop.
    void RunConsole(std::istream& in);
    // Records the run from its first frame into `output`; `keep` is where "Save Replay" puts a
    // copy of it so far (the desktop: beside the recording's file; the browser: a download).
    using ReplayKeep = std::function<engine::ReplayKeeper::Kept(const std::string& recording)>;
    void Record(std::unique_ptr<ReplayOutput> output, ReplayKeep keep);
    // Plays the frames of inputs.replay, up to `until` frames, checking each frame's checksum:
    // returns 0, or 1 after saying on `err` at which frame the game went another way.
    int RunReplay(std::optional<long> until, std::ostream& err);
    // What the frame left in the store, the random draws and the objects alive, folded together:
    // the same inputs give the same checksums.
    uint32_t Checksum();
    bool quitRequested() const { return engine::Application::Current().quitRequested(); }
    // Commits the last frame; a save that could not be written is reported on `err`. Returns the
    // exit status: 0, or 1 when changes are lost.
    int Finish(std::ostream& err);

private:
    const SessionInputs& inputs_;
    HeadlessServices standIns_;
    engine::SimulatedAdNetwork adNetwork_;
    engine::AdNetwork::Scope adScope_{adNetwork_};
    std::unique_ptr<engine::Prefs> store_;
    std::unique_ptr<engine::AnalyticsSink> analytics_;
    engine::AnalyticsSink::Scope analyticsScope_;
    engine::Engine engine_;
    ScriptDriver driver_;
    std::function<void()> afterFrame_;
    engine::Vec2 screenShape_;
    bool started_ = false;
    uint64_t drawsAtStart_ = 0;
    std::unique_ptr<ReplayRecorder> recorder_;
    ReplayKeep keep_;
    std::vector<std::string> actions_;  // since the last frame, for the recording
    // The debug window's "Save Replay" keeps a copy of the recording beside it.
    struct Keeper final : engine::ReplayKeeper {
        Session* session;
        explicit Keeper(Session* s) : session(s) {}
        Kept KeepReplay() override;
    } keeper_{this};
    engine::ReplayKeeper::Scope keeperScope_{keeper_};

    void Act(const std::string& action);
};

// One line on `err`, as every refusal is.
void ReportError(std::ostream& err, const std::exception& error);
// Runs `run`; an error the user's input caused becomes one line on `err` and status 2.
int RunReportingInputErrors(std::ostream& err, const std::function<int()>& run);

}  // namespace lapmon::session
