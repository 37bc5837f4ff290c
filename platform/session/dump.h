#pragma once

#include <string>

#include "engine/runtime/engine.h"

namespace lapmon::session {

// The state of the running game as one line of JSON.
std::string DumpState(engine::Engine& engine);

}  // namespace lapmon::session
