/*
 * Turns script text into checked commands, so that a malformed line is refused before the caller
 * gets any command to run. ParseScript splits the text into numbered lines; ParseLine cuts the
 * comment, splits the words, finds the verb in Forms and hands the arguments one by one to
 * CheckArgument, which fills the command's numbers. The first refusal throws a ScriptError naming
 * the line and ends the parse. Nothing is kept between calls but the constant table of forms.
 */
#include "platform/session/script.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>

#include "game/core/game_types.h"
#include "platform/session/input_file.h"
#include "platform/session/message.h"

namespace lapmon::session {
namespace {

// Seconds, Frames and Coordinate are parsed as numbers and held to a range; the rest stay words.
// CheckArgument limits a Word by its verb: key, ad and battle have fixed choices, choose has none.
enum class Arg { Name, Seconds, Frames, Coordinate, Word, Text };

// The forms of the script language: verb and argument kinds.
const std::map<std::string, std::vector<Arg>>& Forms() {
    static const std::map<std::string, std::vector<Arg>> forms = {
        {"wait", {Arg::Seconds}},
        {"frames", {Arg::Frames}},
        {"tap", {Arg::Name}},
        {"tapxy", {Arg::Coordinate, Arg::Coordinate}},
        {"hold", {Arg::Name}},
        {"holdxy", {Arg::Coordinate, Arg::Coordinate}},
        {"release", {}},
        {"drag", {Arg::Name, Arg::Name}},
        {"key", {Arg::Word}},
        {"ad", {Arg::Word}},
        {"dump", {}},
        {"battle", {Arg::Word, Arg::Word}},
        {"type", {Arg::Text}},
        {"choose", {Arg::Name, Arg::Word}},
    };
    return forms;
}

struct NumberRange {
    double low, high;
    bool whole;
    std::string what;
};

// to_string on the double itself would put 86400.000000 into the message.
std::string Whole(double value) { return std::to_string(static_cast<long long>(value)); }

// CheckArgument asks for the three numeric kinds only, so the default case means Coordinate. A new
// numeric kind without its own case would get the coordinate range.
NumberRange RangeOf(Arg kind) {
    switch (kind) {
        case Arg::Seconds:
            return {0, kMaxWaitSeconds, false, "seconds from 0 to " + Whole(kMaxWaitSeconds) + " (a day)"};
        case Arg::Frames:
            return {0, kMaxFrames, true, "a whole number of frames from 0 to " + Whole(kMaxFrames) + " (a day)"};
        default:
            return {-kMaxCoordinate, kMaxCoordinate, false,
                    "a coordinate from " + Whole(-kMaxCoordinate) + " to " + Whole(kMaxCoordinate)};
    }
}

// The whole word as a finite number inside the range, or nothing.
std::optional<double> ParseNumber(const std::string& text, const NumberRange& range) {
    // strtod gives 0 for empty text and stops at its end, which would pass the next check as a
    // valid 0.
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // Refuses trailing characters, as in 3s, and the infinities and NaN that strtod accepts; 1e999
    // overflows to infinity and is refused with them.
    if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
    // Both bounds are allowed. As frames, 2.5 is refused, while 2.0 and 1e3 count as whole.
    if (value < range.low || value > range.high || (range.whole && value != std::floor(value))) return std::nullopt;
    return value;
}

void CheckArgument(ScriptCommand& command, Arg kind, const std::string& value) {
    if (kind == Arg::Seconds || kind == Arg::Frames || kind == Arg::Coordinate) {
        NumberRange range = RangeOf(kind);
        std::optional<double> number = ParseNumber(value, range);
        if (!number)
            throw ScriptError(LineError(command.line, command.verb + ": " + Echo(value) + " is not " + range.what));
        command.numbers.push_back(*number);
    }
    if (command.verb == "key" && value != "space" && value != "backspace")
        throw ScriptError(LineError(command.line, "key: expected space or backspace, not " + Echo(value)));
    // The position is told by comparing the value with the first or last argument, so args must be
    // complete before the first check. When both words are the same, both checks apply to it.
    if (command.verb == "battle" && command.args.front() == value && !MonsterNameFromText(value))
        throw ScriptError(LineError(command.line, "battle: " + Echo(value) + " is no species"));
    if (command.verb == "battle" && command.args.back() == value && value != "quick" && value != "evolution")
        throw ScriptError(LineError(command.line, "battle: expected quick or evolution, not " + Echo(value)));
    if (command.verb == "ad" && value != "reward" && value != "close" && value != "fail")
        throw ScriptError(LineError(command.line, "ad: expected reward, close or fail, not " + Echo(value)));
}

}  // namespace

std::string LineError(int line, const std::string& message) {
    return "script line " + std::to_string(line) + ": " + message;
}

ScriptCommand ParseLine(const std::string& text, int lineNumber) {
    ScriptCommand command;
    command.line = lineNumber;
    // Without a # find gives npos and substr keeps the whole line. A # inside a word cuts too: tap
    // a#b becomes tap a.
    std::istringstream words(text.substr(0, text.find('#')));
    words >> command.verb;
    for (std::string word; words >> word;) command.args.push_back(word);
    if (command.verb.empty()) return command;

    auto form = Forms().find(command.verb);
    if (form == Forms().end()) throw ScriptError(LineError(lineNumber, "unknown command " + Echo(command.verb)));
    const auto& kinds = form->second;
    // Must come before the loop, which indexes args by the form's kinds. Words split at
    // whitespace, so type a b has two arguments and is refused.
    if (command.args.size() != kinds.size())
        throw ScriptError(LineError(lineNumber, command.verb + " takes " + std::to_string(kinds.size()) +
                                                    " argument(s), got " + std::to_string(command.args.size())));
    for (size_t i = 0; i < kinds.size(); ++i) CheckArgument(command, kinds[i], command.args[i]);
    return command;
}

std::vector<ScriptCommand> ParseScript(std::string_view text) {
    std::vector<ScriptCommand> commands;
    std::istringstream in{std::string(text)};
    std::string line;
    // Blank and comment lines are counted though they give no command, so errors name the line as
    // it stands in the text.
    for (int number = 1; std::getline(in, line); ++number) {
        ScriptCommand command = ParseLine(line, number);
        if (!command.verb.empty()) commands.push_back(std::move(command));
    }
    return commands;
}

std::vector<ScriptCommand> ParseScript(std::istream& in) {
    return ParseScript(ReadInputStream(in, "the script on standard input"));
}

}  // namespace lapmon::session
