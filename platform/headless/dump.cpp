/*
 * Writes the scene name, the clocks and the stored preferences as one compact JSON object, which
 * fits on a single output line.
 */
#include "platform/headless/dump.h"

#include <nlohmann/json.hpp>
#include <variant>

namespace lapmon::headless {
namespace {

nlohmann::json StoreSection(const engine::Prefs& prefs) {
    // Starts as an object so that an empty store prints as {} and not as null.
    nlohmann::json store = nlohmann::json::object();
    for (const auto& [key, value] : prefs.Entries())
        std::visit([&store, &key = key](const auto& v) { store[key] = v; }, value);
    return store;
}

}  // namespace

std::string DumpState(engine::Engine& engine) {
    const engine::Time& time = engine.world().time();
    nlohmann::json state = {
        {"scene", engine.world().sceneName()},
        {"frame", time.frameCount},
        {"time", time.time},
        {"realtime", time.realtimeSinceStartup},
        {"timeScale", time.timeScale},
    };
    state["store"] = StoreSection(engine.prefs());
    return state.dump();
}

}  // namespace lapmon::headless
