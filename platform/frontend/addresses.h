#pragma once

#include <string>

namespace lapmon::frontend {

// Only http, https and mailto addresses with something after the scheme are handed to a system
// or a browser to open; anything else could run or read something on the player's machine.
bool IsOpenableAddress(const std::string& url);
// The same, with a logged warning for an address that is refused.
bool MayOpenAddress(const std::string& url);

}  // namespace lapmon::frontend
