#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/store/prefs.h"
#include "game/scenes/game_data.h"
#include "platform/headless/driver.h"
#include "platform/headless/options.h"
#include "platform/headless/script.h"

namespace lapmon::headless {

// What a run starts from, read and checked before the store is touched, so that a refused input
// writes nothing.
struct SessionInputs {
    std::vector<std::pair<std::string, engine::Prefs::Value>> prefs;
    std::vector<ScriptCommand> commands;
    int scene = 0;
    GameData data;
};

// Reads the prefs file, the script (from `in` unless the options name a file), the start scene
// and the content, and seeds the random generator.
SessionInputs ReadSessionInputs(const Options& options, std::istream& in);

// The engine over the store the options choose, with the game's scenes, the start scene loaded
// and the prefs written, and a script driver over it. Headless and windowed runs share it.
class Session {
public:
    // `inputs` must outlive the session: the scene builders read its content.
    Session(const Options& options, const SessionInputs& inputs, std::ostream& out);

    engine::Engine& engine() { return engine_; }
    ScriptDriver& driver() { return driver_; }
    // The first frame starts the scene's components, so the script begins on a started scene.
    void RunScript();

private:
    const SessionInputs& inputs_;
    engine::Engine engine_;
    ScriptDriver driver_;
};

// Runs `run`; an error the user's input caused becomes one line on `err` and status 2.
int RunReportingInputErrors(std::ostream& err, const std::function<int()>& run);

}  // namespace lapmon::headless
