#pragma once

#include <iosfwd>

#include "platform/session/options.h"

namespace lapmon::desktop {

// Plays the game in a window as the options say: a script runs first, `--screenshot` then writes
// what the window shows and ends the run. Without a video device the game plays headless, after
// a one-line note on `err`. Returns the process exit status: 0 done, 1 when the window or its
// renderer cannot work, 2 for a usage, input or script error.
int Run(const Options& options, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace lapmon::desktop
