#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "engine/runtime/engine.h"

namespace lapmon::session {

// The state of the running game as one line of JSON.
std::string DumpState(engine::Engine& engine);
// The same state, unserialised, for a reader inside the program.
nlohmann::json DumpJson(engine::Engine& engine);

}  // namespace lapmon::session
