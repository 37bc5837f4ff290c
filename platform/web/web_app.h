#pragma once

#include <string>
#include <vector>

namespace lapmon::web {

// Plays the game on the page's canvas with these command-line words (the page makes them from
// its address's query). The save is opened first, which the browser does in the background, so
// this returns at once and the page then runs the frames. Whatever stops the game is one line
// on the page.
void Start(const std::vector<std::string>& args);

}  // namespace lapmon::web
