#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/runtime/engine.h"
#include "platform/session/lazy_covers.h"

namespace lapmon::session {

// The state of the running game as one line of JSON.
std::string DumpState(engine::Engine& engine);
// The same state read back, for a reader inside the program.
nlohmann::json DumpJson(engine::Engine& engine);

// Parts of the dump for a reader that needs no more: the clock's fields and the components' own
// sections, and whether an interface object shows (as the `visible` map says).
nlohmann::json DumpSections(engine::Engine& engine);
// The same with only the sections of the components `wanted` picks.
nlohmann::json DumpSections(engine::Engine& engine, const std::function<bool(const engine::Component&)>& wanted);
bool Visible(const engine::GameObject& object);
// The same against covers read once for many objects.
bool Visible(const engine::GameObject& object, const LazyCovers& covers);

}  // namespace lapmon::session
