#include "platform/session/script.h"

#include <cmath>
#include <map>
#include <sstream>

namespace lapmon::session {
namespace {

enum class Arg { Name, Number, Count, Word };

// The forms of the script language: verb and argument kinds.
const std::map<std::string, std::vector<Arg>>& Forms() {
    static const std::map<std::string, std::vector<Arg>> forms = {
        {"wait", {Arg::Number}},       {"frames", {Arg::Count}},
        {"tap", {Arg::Name}},          {"tapxy", {Arg::Number, Arg::Number}},
        {"hold", {Arg::Name}},         {"holdxy", {Arg::Number, Arg::Number}},
        {"release", {}},               {"drag", {Arg::Name, Arg::Name}},
        {"key", {Arg::Word}},          {"ad", {Arg::Word}},
        {"dump", {}},
    };
    return forms;
}

bool IsNumber(const std::string& text, bool wholeAndPositive) {
    std::istringstream in(text);
    double value;
    if (!(in >> value) || !in.eof() || !std::isfinite(value) || value < 0) return false;
    return !wholeAndPositive || value == std::floor(value);
}

void CheckArgument(const ScriptCommand& command, Arg kind, const std::string& value) {
    if ((kind == Arg::Number || kind == Arg::Count) && !IsNumber(value, kind == Arg::Count))
        throw ScriptError(LineError(command.line, command.verb + ": '" + value + "' is not a " +
                                                      (kind == Arg::Count ? "whole number" : "number") +
                                                      " of zero or more"));
    if (command.verb == "key" && value != "space")
        throw ScriptError(LineError(command.line, "key: only 'space' is known, not '" + value + "'"));
    if (command.verb == "ad" && value != "reward" && value != "close" && value != "fail")
        throw ScriptError(LineError(command.line, "ad: expected reward, close or fail, not '" + value + "'"));
}

}  // namespace

std::string LineError(int line, const std::string& message) {
    return "script line " + std::to_string(line) + ": " + message;
}

ScriptCommand ParseLine(const std::string& text, int lineNumber) {
    ScriptCommand command;
    command.line = lineNumber;
    std::istringstream words(text.substr(0, text.find('#')));
    words >> command.verb;
    for (std::string word; words >> word;) command.args.push_back(word);
    if (command.verb.empty()) return command;

    auto form = Forms().find(command.verb);
    if (form == Forms().end()) throw ScriptError(LineError(lineNumber, "unknown command '" + command.verb + "'"));
    const auto& kinds = form->second;
    if (command.args.size() != kinds.size())
        throw ScriptError(LineError(lineNumber, command.verb + " takes " + std::to_string(kinds.size()) +
                                                    " argument(s), got " + std::to_string(command.args.size())));
    for (size_t i = 0; i < kinds.size(); ++i) CheckArgument(command, kinds[i], command.args[i]);
    return command;
}

std::vector<ScriptCommand> ParseScript(std::istream& in) {
    std::vector<ScriptCommand> commands;
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        ScriptCommand command = ParseLine(text, line);
        if (!command.verb.empty()) commands.push_back(std::move(command));
    }
    return commands;
}

}  // namespace lapmon::session
