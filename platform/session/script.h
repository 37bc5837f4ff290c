#pragma once

#include <istream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lapmon::session {

// A script line that cannot be run. The message starts with the line number.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The ranges a script's numbers must lie in.
constexpr double kMaxWaitSeconds = 24 * 60 * 60;
constexpr double kMaxFrames = kMaxWaitSeconds * 60;
constexpr double kMaxCoordinate = 1e6;

struct ScriptCommand {
    int line = 0;
    std::string verb;
    std::vector<std::string> args;
    std::vector<double> numbers;  // the numeric arguments, checked and in order
};

// Checks every line's form and numbers before anything runs; names are checked before the run
// for existence and when their line runs for whether they show, because objects come and go.
std::vector<ScriptCommand> ParseScript(std::string_view text);
// The same for a whole stream of at most kMaxInputBytes.
std::vector<ScriptCommand> ParseScript(std::istream& in);
// One line; an empty or comment line gives a command with an empty verb.
ScriptCommand ParseLine(const std::string& text, int lineNumber);

std::string LineError(int line, const std::string& message);

}  // namespace lapmon::session
