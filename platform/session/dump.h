#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "engine/runtime/engine.h"
#include "platform/session/lazy_covers.h"

namespace lapmon::session {

// The state of the running game as one line of JSON.
std::string DumpState(engine::Engine& engine);
// The same state read back, for a reader inside the program.
nlohmann::json DumpJson(engine::Engine& engine);

// Whether an interface object shows, as the `visible` map says.
bool Visible(const engine::GameObject& object);
// The same against covers read once for many objects.
bool Visible(const engine::GameObject& object, const LazyCovers& covers);

}  // namespace lapmon::session
