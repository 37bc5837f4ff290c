#pragma once

#include <iosfwd>

#include "platform/session/options.h"

namespace lapmon::autoplay {

// Plays the game headless with the bot until the end-of-content panel shows or the simulated
// hours run out; with --soak it mixes in random taps and drags and checks the game every frame.
// Returns the exit status: 0, 1 when an invariant broke or the save lost changes, 2 for bad input.
int Run(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace lapmon::autoplay
