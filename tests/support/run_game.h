#pragma once

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/session/headless_run.h"
#include "platform/session/options.h"

namespace lapmon::testing {

// One headless run of the real game, in process: every `dump` line of the script, parsed.
struct GameRun {
    int status = -1;
    std::vector<nlohmann::json> dumps;
    std::string errors;
    const nlohmann::json& last() const { return dumps.back(); }
};

// `arguments` are command-line options as a user would give them (without --script); the run
// starts in the first game scene unless they name another.
inline GameRun RunGame(const std::string& script, std::vector<std::string> arguments = {"--memory"}) {
    if (std::find(arguments.begin(), arguments.end(), "--scene") == arguments.end())
        arguments.insert(arguments.end(), {"--scene", "starter1"});
    arguments.insert(arguments.begin(), "--headless");
    arguments.push_back("--script");
    arguments.push_back("-");
    std::istringstream in(script);
    std::ostringstream out, err;
    GameRun run;
    run.status = session::RunHeadless(ParseOptions(arguments), in, out, err);
    run.errors = err.str();
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) run.dumps.push_back(nlohmann::json::parse(line));
    return run;
}

}  // namespace lapmon::testing
