#include "platform/session/session.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <memory>

#include <filesystem>
#include <stdexcept>

#include "engine/core/random.h"
#include "engine/ui/layout.h"
#include "game/scenes/scenes.h"
#include "game/services/qn_manager.h"
#include "platform/session/dump.h"
#include "platform/session/prefs_file.h"

namespace lapmon::session {
namespace {

std::unique_ptr<engine::Prefs> OpenStore(const Options& options) {
    if (options.memory) return engine::Prefs::InMemory();
    return engine::Prefs::OpenFile(options.savePath.empty() ? DefaultSavePath() : options.savePath);
}

std::vector<ScriptCommand> ReadScript(const Options& options, std::istream& in) {
    if (options.scriptFile.empty() || options.scriptFile == "-") return ParseScript(in);
    std::ifstream file(options.scriptFile);
    if (!file) throw ScriptError(options.scriptFile + ": cannot be read");
    return ParseScript(file);
}

// Analytics go next to the save; a memory run keeps them in memory.
std::unique_ptr<engine::AnalyticsSink> OpenAnalytics(const Options& options) {
    if (options.memory) return std::make_unique<engine::AnalyticsRecorder>();
    std::filesystem::path save = options.savePath.empty() ? DefaultSavePath() : options.savePath;
    try {
        return std::make_unique<engine::JsonLinesAnalytics>((save.parent_path() / "analytics.jsonl").string());
    } catch (const std::runtime_error& e) {
        throw engine::StoreError(e.what());
    }
}

int StartScene(const std::string& name) {
    if (name.empty()) return 0;
    auto names = SceneNames();
    auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end()) throw UsageError("unknown scene '" + name + "'");
    return static_cast<int>(found - names.begin());
}

}  // namespace

SessionInputs ReadSessionInputs(const Options& options, std::istream& in) {
    SessionInputs inputs;
    if (!options.prefsFile.empty()) inputs.prefs = ReadPrefsFile(options.prefsFile);
    inputs.commands = ReadScript(options, in);
    inputs.scene = StartScene(options.scene);
    inputs.adverts = engine::SimulatedAdNetwork::ModeFromText(options.ads).value();  // checked with the options
    inputs.data = LoadGameData(DefaultContentFolder());
    inputs.services = LoadServicesConfig(DefaultContentFolder());
    if (options.seed) engine::Random::Seed(*options.seed);
    return inputs;
}

Session::Session(const Options& options, const SessionInputs& inputs, std::ostream& out)
    : inputs_(inputs),
      adNetwork_(inputs.adverts),
      analytics_(OpenAnalytics(options)),
      analyticsScope_(*analytics_),
      engine_(OpenStore(options)),
      driver_(engine_, out, [this] { return DumpState(engine_); },
              [this](float dt, const engine::RawInput& raw) { Frame(dt, raw); }, &adNetwork_) {
    try {
        RegisterScenes(engine_.world(), inputs_.data);
        WritePrefs(engine_.prefs(), inputs_.prefs);
        CreateServicesRoot(engine_.world(), inputs_.services);
        engine_.world().LoadSceneNow(inputs_.scene);
        driver_.CheckNames(inputs_.commands);
    } catch (...) {
        // A refused script must leave the save as it was.
        engine_.prefs().DiscardPending();
        throw;
    }
}

void Session::Frame(float realDeltaSeconds, const engine::RawInput& raw) {
    adNetwork_.Advance(realDeltaSeconds);
    adNetwork_.DeliverEvents();
    // A full-screen advert takes every touch, as it would on the phone.
    engine_.Step(realDeltaSeconds, adNetwork_.IsShowing() ? engine::RawInput{} : raw);
}

void Session::RunScript() {
    driver_.Frame();
    if (!driver_.quitRequested()) driver_.Run(inputs_.commands);
}

int RunReportingInputErrors(std::ostream& err, const std::function<int()>& run) {
    try {
        return run();
    } catch (const UsageError& e) {
        err << "lapmon: " << e.what() << '\n';
    } catch (const ScriptError& e) {
        err << "lapmon: " << e.what() << '\n';
    } catch (const PrefsFileError& e) {
        err << "lapmon: " << e.what() << '\n';
    } catch (const engine::StoreError& e) {
        err << "lapmon: " << e.what() << '\n';
    } catch (const engine::DataError& e) {
        err << "lapmon: " << e.what() << '\n';
    }
    return 2;
}

}  // namespace lapmon::session
