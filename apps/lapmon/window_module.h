#pragma once

#include <iosfwd>

#include "platform/session/options.h"

namespace lapmon {

// Plays in a window through the window module beside the program; a module that cannot load is
// a one-line note, and the game plays headless (or, for `--screenshot`, ends with status 1).
int RunWindowed(const Options& options, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace lapmon
