#include "platform/headless/runner.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <memory>

#include "engine/core/random.h"
#include "engine/runtime/engine.h"
#include "game/scenes/scenes.h"
#include "platform/headless/driver.h"
#include "platform/headless/dump.h"
#include "platform/headless/prefs_file.h"
#include "platform/headless/script.h"

namespace lapmon::headless {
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

int StartScene(const std::string& name) {
    if (name.empty()) return 0;
    auto names = SceneNames();
    auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end()) throw UsageError("unknown scene '" + name + "'");
    return static_cast<int>(found - names.begin());
}

}  // namespace

int Run(const Options& options, std::istream& in, std::ostream& out, std::ostream& err) {
    try {
        // Everything that can be refused is read before the store is touched.
        auto prefsEntries = options.prefsFile.empty() ? decltype(ReadPrefsFile("")){} : ReadPrefsFile(options.prefsFile);
        auto commands = ReadScript(options, in);
        int scene = StartScene(options.scene);
        GameData data = LoadGameData(DefaultContentFolder());
        if (options.seed) engine::Random::Seed(*options.seed);

        engine::Engine engine(OpenStore(options));
        RegisterScenes(engine.world(), data);
        engine.world().LoadSceneNow(scene);
        ScriptDriver driver(engine, out, [&engine] { return DumpState(engine); });
        driver.CheckNames(commands);
        WritePrefs(engine.prefs(), prefsEntries);
        // The first frame starts the scene's components, so a script begins on a started scene.
        driver.Frame();
        driver.Run(commands);
        if (options.dumpAtExit) out << DumpState(engine) << '\n';
        return 0;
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
