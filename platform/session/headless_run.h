#pragma once

#include <iosfwd>

#include "platform/session/options.h"

namespace lapmon::session {

// Runs the game without a window as the options say, reading script commands from `in`: the run
// of `--headless`, and of a front end that finds no screen. Returns the process exit status:
// 0 done, 2 for a usage, input or script error (reported in one line on `err`).
int RunHeadless(const Options& options, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace lapmon::session
