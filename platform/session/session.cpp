/*
 * Sets up a run of the game from its options, drives it frame by frame and reports how it ended.
 * ReadSessionInputs reads and checks the replay, prefs, script and game data, and the Session
 * constructor builds the world from them. Scripts, the console and replays all reach
 * Session::Frame, which steps adverts, then the engine, then the recorder. A recorded run and its
 * replay share that path and the Checksum that compares them. Finish commits the store and gives
 * the exit status.
 */
#include "platform/session/session.h"

#include <algorithm>
#include <istream>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "game/scenes/board_scene.h"
#include "game/scenes/scenes.h"
#include "game/scenes/services_panel.h"
#include "game/services/qn_manager.h"
#include "platform/session/dump.h"
#include "platform/session/input_file.h"
#include "platform/session/message.h"
#include "platform/session/prefs_file.h"

namespace lapmon::session {
namespace {

std::vector<ScriptCommand> ReadScript(const Options& options, std::istream& in) {
    if (options.scriptFile.empty()) return {};
    if (options.scriptFile == "-") return ParseScript(in);
    return ParseScript(ReadInputFile(options.scriptFile));
}

// Gives the scene's position in SceneNames, which the constructor passes to LoadSceneNow, so the
// order of the names has to match the scene indexes. An empty name means the first scene.
int StartScene(const std::string& name, const GameData& data) {
    if (name.empty()) return 0;
    auto names = SceneNames(data);
    auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end()) throw UsageError("unknown scene " + Echo(name));
    return static_cast<int>(found - names.begin());
}

}  // namespace

SessionInputs ReadSessionInputs(const Options& options, std::istream& in) {
    SessionInputs inputs;
    std::optional<ReplayStart> replayed;
    if (!options.replayFile.empty()) {
        // Read first, because the recording replaces the scene, advert mode, screen and seed of
        // the options below.
        inputs.replay = std::make_shared<Replay>(ReadReplay(options.replayFile, BuildId()));
        replayed = inputs.replay->start;
    }
    // A replay's store already holds what the recorded run's prefs wrote.
    if (!replayed && !options.prefsFile.empty()) inputs.prefs = ReadPrefsFile(options.prefsFile);
    inputs.commands = ReadScript(options, in);
    inputs.data = LoadGameData(DefaultContentFolder());
    // A scene whose layout lacks a widget is refused now, not when a run first reaches it.
    CheckNeededWidgets(inputs.data);
    inputs.sceneName = replayed ? replayed->scene : options.scene;
    inputs.scene = StartScene(inputs.sceneName, inputs.data);
    inputs.ads = replayed ? replayed->ads : options.ads;
    auto adverts = engine::SimulatedAdNetwork::ModeFromText(inputs.ads);
    if (!adverts) throw ReplayError("the replay's advert network " + Echo(inputs.ads) + " is unknown");
    inputs.adverts = *adverts;
    inputs.services = inputs.data.services;
    inputs.screen = replayed ? replayed->screen : options.size.value_or(kDefaultWindowSize);
    inputs.seed = replayed ? replayed->seed : options.seed;
    inputs.services.keySeed = inputs.seed;
    inputs.recordPath = options.recordPath;
    // The generator is shared by the whole program and is left alone when no seed is given. In a
    // replay the first Frame replaces its state with the recorded one.
    if (inputs.seed) engine::Random::Seed(*inputs.seed);
    return inputs;
}

// The replay plays on a store built from the recording's entries, so its commits do not go to the
// player's save.
Storage ReplayStorage(const Replay& replay) {
    engine::Prefs::Map held(replay.start.store.begin(), replay.start.store.end());
    return {engine::Prefs::InMemory(std::move(held)), std::make_unique<engine::AnalyticsRecorder>()};
}

// The store is moved on into the engine, so store_ is empty afterwards and the code below goes
// through engine_.prefs(). The driver steps through Session::Frame, which is how a script's frames
// get advert handling and recording too.
Session::Session(const SessionInputs& inputs, std::ostream& out, Storage storage)
    : inputs_(inputs),
      adNetwork_(inputs.adverts),
      store_(std::move(storage.store)),
      analytics_(std::move(storage.analytics)),
      analyticsScope_(*analytics_),
      engine_(std::move(store_)),
      driver_(
          engine_, out, [this] { return DumpState(engine_); },
          [this](float dt, const engine::RawInput& raw) { Frame(dt, raw); }, &adNetwork_) {
    try {
        SetScreenShape({static_cast<float>(inputs_.screen.width), static_cast<float>(inputs_.screen.height)});
        // Only hooks the recorder up; its start line is written by the first Frame, once the prefs
        // and the scene below are in place.
        if (!inputs_.recordPath.empty())
            Record(MappedReplayFile(inputs_.recordPath), [path = inputs_.recordPath](const std::string& recording) {
                return engine::ReplayKeeper::Kept{true, KeepCopy(recording, path)};
            });
        RegisterScenes(engine_.world(), inputs_.data);
        // Before the scene is loaded, so that its objects find these values in the store.
        WritePrefs(engine_.prefs(), inputs_.prefs);
        CreateServicesRoot(engine_.world(), inputs_.services);
        BuildServicesPanel(engine_.world(), inputs_.data);
        engine_.world().LoadSceneNow(inputs_.scene);
        // A script may go through several scenes: the widgets of every layout are names it may use.
        const std::string gameScenes =
            "a game scene (starter1 to starter3), which a new player reaches by rolling the dice and taking a "
            "starter in the picker; --scene starter1 starts in one";
        driver_.AlsoKnow(engine::WidgetNames(inputs_.data.gameLayout), gameScenes);
        driver_.AlsoKnow({kTrackName}, gameScenes);
        driver_.AlsoKnowTiles(inputs_.data.content.tuning.board.maxTiles, gameScenes);
        driver_.AlsoKnow(engine::WidgetNames(inputs_.data.standaloneBattleLayout),
                         "the stand-alone battle, which --scene battle starts in");
        driver_.AlsoKnow(engine::WidgetNames(inputs_.data.launchLayout), "the launch scene, where a run starts");
        driver_.AlsoKnow(engine::WidgetNames(inputs_.data.pickerLayout),
                         "the picker, which the launch scene opens on its own soon after the start");
        // Has to follow the AlsoKnow calls, which add the names that other scenes would bring.
        driver_.CheckNames(inputs_.commands);
    } catch (...) {
        // A refused script must leave the save as it was.
        engine_.prefs().DiscardPending();
        throw;
    }
}

// Adverts and the driver report what they are told from outside, and both append to one list in
// the order it happens. The next Frame takes that list into its record, and Act undoes the "advert
// " prefix added here.
void Session::Record(std::unique_ptr<ReplayOutput> output, ReplayKeep keep) {
    recorder_ = std::make_unique<ReplayRecorder>(std::move(output));
    keep_ = std::move(keep);
    adNetwork_.ObserveControls([this](const std::string& control) { actions_.push_back("advert " + control); });
    driver_.ObserveActions([this](const std::string& action) { actions_.push_back(action); });
}

// Turns a failed copy into a refusal with its reason, so that a full disk does not end the game.
engine::ReplayKeeper::Kept Session::Keeper::KeepReplay() {
    if (!session->recorder_) return {false, "this run is not recorded (--record FILE records one)"};
    try {
        return session->keep_(session->recorder_->Text());
    } catch (const ReplayError& e) {
        return {false, e.what()};
    }
}

// Mixes three numbers that should match if the game went the same way: the digest of store writes,
// the random draws since the first frame and the object count. The multiplication makes their
// order matter. Draws are counted from drawsAtStart_ because setting up may draw a different
// number of times in a replay.
uint32_t Session::Checksum() {
    uint64_t sum = 0xcbf29ce484222325ULL;
    for (uint64_t part : {engine_.prefs().writesDigest(), engine::Random::Draws() - drawsAtStart_,
                          static_cast<uint64_t>(engine_.world().objects().size())})
        sum = (sum ^ part) * 0x100000001b3ULL;
    // Folds the upper half into the lower, so that all 64 bits count in the 32 that are recorded.
    return static_cast<uint32_t>(sum ^ (sum >> 32));
}

// The counterpart of the observers set in Record. The prefix "advert outcome " is 15 characters,
// so substr(15) is the outcome's name; one that is not known goes on to the driver.
void Session::Act(const std::string& action) {
    if (action == "advert close") return adNetwork_.Close();
    if (action.rfind("advert outcome ", 0) == 0)
        if (auto outcome = engine::SimulatedAdNetwork::OutcomeFromText(action.substr(15)))
            return adNetwork_.SetNextOutcome(*outcome);
    driver_.Act(action);
}

// Needs inputs read from a replay file. Returns 0 when the recording or the limit is reached and 1
// at the first difference.
int Session::RunReplay(std::optional<long> until, std::ostream& err) {
    long frame = 0;
    for (const ReplayRun& run : inputs_.replay->runs) {
        for (size_t i = 0; i < run.checksums.size(); ++i) {
            // Frames are counted from 0 here, so a limit of 3 plays three frames and a limit of 0
            // none.
            if (until && frame >= *until) return 0;
            // The recorder opens a new line for a frame with actions, so they belong to the first
            // frame of a run and must not be repeated for the others.
            if (i == 0)
                for (const std::string& action : run.frame.actions) Act(action);
            SetScreenShape(run.frame.screen);
            Frame(run.frame.realDeltaSeconds, run.frame.raw);
            ++frame;
            if (Checksum() != run.checksums[i]) {
                err << "lapmon: the replay went another way at frame " << frame
                    << ": the store, the random draws or the objects differ from the recording's; stopped there\n";
                return 1;
            }
        }
    }
    return 0;
}

void Session::SetScreenShape(engine::Vec2 shape) {
    // Kept as given, because this is what the recorder stores and RunReplay passes back in; the
    // input gets the canvas size derived from it.
    screenShape_ = shape;
    engine_.input().SetScreenSize(engine::Canvas::GrownTo(engine::Canvas::kReferenceResolution, shape));
}

void Session::SetSafeInsets(engine::ScreenInsets insets, engine::Vec2 shape) {
    // Also guards the division below; the earlier insets then stay.
    if (!(shape.x > 0)) return;
    // One factor from the widths serves both axes: a canvas 1080 wide over a shape 540 wide gives
    // 2, so a top inset of 30 becomes 60. Call SetScreenShape with the same shape first.
    float toCanvas = engine_.input().screenSize().x / shape.x;
    engine_.input().SetSafeInsets(
        {insets.left * toCanvas, insets.bottom * toCanvas, insets.right * toCanvas, insets.top * toCanvas});
}

void Session::Frame(float realDeltaSeconds, const engine::RawInput& raw) {
    if (!started_) {
        // The checksums count from here, where a replay starts from the store as it is now.
        started_ = true;
        // Done before drawsAtStart_ is taken and the engine steps, so that the first frame draws
        // what the recorded one drew.
        if (inputs_.replay && !engine::Random::Restore(inputs_.replay->start.random))
            throw ReplayError("the replay's random state is damaged");
        engine_.prefs().RestartWritesDigest();
        drawsAtStart_ = engine::Random::Draws();
        if (recorder_)
            recorder_->Start({BuildId(), inputs_.seed, inputs_.sceneName, inputs_.ads, inputs_.screen,
                              engine_.prefs().Entries(), engine::Random::State()});
    }
    // Adverts go first, so an advert's outcome reaches the game in the same frame.
    adNetwork_.Advance(realDeltaSeconds);
    adNetwork_.DeliverEvents();
    // A full-screen advert takes every touch, as it would on the phone.
    engine_.Step(realDeltaSeconds, adNetwork_.IsShowing() ? engine::RawInput{} : raw);
    if (recorder_) {
        // Records the input as sampled, even while an advert hides it from the game: the replay
        // passes through the same substitution above. The checksum is taken after the step, as in
        // RunReplay.
        recorder_->Frame({realDeltaSeconds, raw, screenShape_, std::move(actions_), Checksum()});
        // A moved-from vector is valid but its content is unspecified, so it is emptied before the
        // next frame's actions.
        actions_.clear();
    }
    if (afterFrame_) afterFrame_();
}

void Session::RunScript() {
    // One frame before the commands, so that the first scene has been stepped when they look at
    // it.
    driver_.Frame();
    driver_.Run(inputs_.commands);
}

void Session::RunConsole(std::istream& in) {
    driver_.Frame();
    std::string line;
    // The quit test stands before getline, so that a quit does not wait for one more line. Empty
    // and comment lines count too, which keeps the numbers in messages true to the input.
    for (int number = 1; !driver_.quitRequested() && std::getline(in, line); ++number) {
        try {
            ScriptCommand command = ParseLine(line, number);
            driver_.CheckNames({command});
            if (!command.verb.empty()) driver_.Execute(command);
        } catch (const ScriptError& e) {
            // Only a ScriptError is survived; other exceptions end the console.
            engine::Log::Warning(OneLine(e.what()) + "; the line is skipped");
        }
    }
}

int Session::Finish(std::ostream& err) {
    engine::Prefs& prefs = engine_.prefs();
    prefs.Commit();
    if (prefs.commitError().empty()) return 0;
    err << "lapmon: " << OneLine(prefs.commitError()) << "; the last changes are lost\n";
    return 1;
}

void ReportError(std::ostream& err, const std::exception& error) { err << "lapmon: " << OneLine(error.what()) << '\n'; }

// The listed types mean input that cannot be used and give status 2, apart from the 1 of a replay
// that differs or a commit that fails. Other exceptions pass through to the caller, so a new kind
// of input error needs its own handler here.
int RunReportingInputErrors(std::ostream& err, const std::function<int()>& run) {
    try {
        return run();
    } catch (const UsageError& e) {
        ReportError(err, e);
    } catch (const ScriptError& e) {
        ReportError(err, e);
    } catch (const InputFileError& e) {
        ReportError(err, e);
    } catch (const PrefsFileError& e) {
        ReportError(err, e);
    } catch (const engine::StoreError& e) {
        ReportError(err, e);
    } catch (const engine::DataError& e) {
        ReportError(err, e);
    } catch (const ReplayError& e) {
        ReportError(err, e);
    }
    return 2;
}

}  // namespace lapmon::session
