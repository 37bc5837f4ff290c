#pragma once

#include <string>
#include <utility>
#include <vector>

namespace lapmon::web {

// Plays the game on the page's canvas with the options of its address's query (names and values).
// The save is opened first, which the browser does in the background, so this returns at once
// and the page then runs the frames. Whatever stops the game is one line on the page.
void Start(const std::vector<std::pair<std::string, std::string>>& query);

}  // namespace lapmon::web
