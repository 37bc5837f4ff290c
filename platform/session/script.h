#pragma once

#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

namespace lapmon::session {

// A script line that cannot be run. The message starts with the line number.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ScriptCommand {
    int line = 0;
    std::string verb;
    std::vector<std::string> args;
};

// Reads the whole script and checks every line's form before anything runs; names are checked
// when their line runs, because objects come and go.
std::vector<ScriptCommand> ParseScript(std::istream& in);
// One line; an empty or comment line gives a command with an empty verb.
ScriptCommand ParseLine(const std::string& text, int lineNumber);

std::string LineError(int line, const std::string& message);

}  // namespace lapmon::session
