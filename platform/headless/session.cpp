/*
 * Prepares and plays one scripted run. ReadSessionInputs gathers the inputs without opening the
 * store; the Session constructor then opens it, builds the scenes and writes the prefs, and
 * RunScript plays the commands. RunReportingInputErrors wraps such a sequence and turns the
 * expected exceptions into a status.
 */
#include "platform/headless/session.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <memory>

#include "engine/core/random.h"
#include "engine/ui/layout.h"
#include "game/scenes/scenes.h"
#include "platform/headless/dump.h"
#include "platform/headless/prefs_file.h"

namespace lapmon::headless {
namespace {

// The memory option wins over a save path; an empty path means the default one.
std::unique_ptr<engine::Prefs> OpenStore(const Options& options) {
    if (options.memory) return engine::Prefs::InMemory();
    return engine::Prefs::OpenFile(options.savePath.empty() ? DefaultSavePath() : options.savePath);
}

std::vector<ScriptCommand> ReadScript(const Options& options, std::istream& in) {
    // Both no name and "-" mean the given stream.
    if (options.scriptFile.empty() || options.scriptFile == "-") return ParseScript(in);
    std::ifstream file(options.scriptFile);
    if (!file) throw ScriptError(options.scriptFile + ": cannot be read");
    return ParseScript(file);
}

// The result is the position in SceneNames(), which LoadSceneNow receives unchanged; an empty name
// selects the first.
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
    inputs.data = LoadGameData(DefaultContentFolder());
    // Tests whether a seed was given, not its value, so a seed of 0 is applied too.
    if (options.seed) engine::Random::Seed(*options.seed);
    return inputs;
}

// The dump callback captures this, so the session must stay where it was built. CheckNames runs
// before WritePrefs, so a script it refuses leaves the prefs unwritten.
Session::Session(const Options& options, const SessionInputs& inputs, std::ostream& out)
    : inputs_(inputs), engine_(OpenStore(options)), driver_(engine_, out, [this] { return DumpState(engine_); }) {
    RegisterScenes(engine_.world(), inputs_.data);
    engine_.world().LoadSceneNow(inputs_.scene);
    driver_.CheckNames(inputs_.commands);
    WritePrefs(engine_.prefs(), inputs_.prefs);
}

void Session::RunScript() {
    driver_.Frame();
    driver_.Run(inputs_.commands);
}

// Only the listed types are caught; other exceptions pass through to the caller.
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
    } catch (const ContentError& e) {
        err << "lapmon: " << e.what() << '\n';
    } catch (const engine::LayoutError& e) {
        err << "lapmon: " << e.what() << '\n';
    }
    return 2;
}

}  // namespace lapmon::headless
