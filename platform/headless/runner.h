#pragma once

#include <iosfwd>

#include "platform/session/options.h"

namespace lapmon::headless {

// Runs the game without a window as the options say. Returns the process exit status:
// 0 done, 2 for a usage, input or script error (reported in one line on `err`).
int Run(const Options& options, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace lapmon::headless
