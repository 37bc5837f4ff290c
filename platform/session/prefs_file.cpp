/*
 * Turns a JSON object into typed store entries and writes them to the store. Every value is
 * converted before WritePrefs gets the list, so one bad value refuses the whole file and leaves
 * the store as it was.
 */
#include "platform/session/prefs_file.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/session/input_file.h"
#include "platform/session/message.h"

namespace lapmon {
namespace {

engine::Prefs::Value ValueOf(const std::string& name, const std::string& key, const nlohmann::json& value) {
    // Builds the error without throwing it, so that each throw stays visible where the value is
    // refused.
    auto refuse = [&](const std::string& reason) -> PrefsFileError {
        return PrefsFileError(name + ": " + Echo(key) + ": " + reason);
    };
    if (value.is_number_integer()) {
        // Unsigned numbers above the signed range read as too large, not as negative ones.
        if (value.is_number_unsigned() && value.get<unsigned long long>() > INT_MAX)
            throw refuse("outside 32-bit integers");
        // Read wide first so that the range can be checked before narrowing: -3000000000 is
        // refused here.
        auto number = value.get<long long>();
        if (number < INT_MIN || number > INT_MAX) throw refuse("outside 32-bit integers");
        return static_cast<int>(number);
    }
    // The way a number is written decides its type: 1 is stored as an integer, 1.0 as a float.
    if (value.is_number_float()) {
        auto number = value.get<double>();
        // Checked before the cast, because converting a double outside the float range is
        // undefined.
        if (std::fabs(number) > FLT_MAX) throw refuse("outside 32-bit floats");
        return static_cast<float>(number);
    }
    if (value.is_string()) return value.get<std::string>();
    // Booleans, null, arrays and nested objects end up here.
    throw refuse("must be an integer, a float or a text");
}

}  // namespace

std::vector<std::pair<std::string, engine::Prefs::Value>> ParsePrefsText(const std::string& text,
                                                                         const std::string& name) {
    // The false turns off the parser's exceptions; bad input gives a discarded value, tested next.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) throw PrefsFileError(name + ": not valid JSON");
    if (!doc.is_object()) throw PrefsFileError(name + ": must hold a JSON object of store keys");
    std::vector<std::pair<std::string, engine::Prefs::Value>> entries;
    for (const auto& [key, value] : doc.items()) entries.emplace_back(key, ValueOf(name, key, value));
    return entries;
}

std::vector<std::pair<std::string, engine::Prefs::Value>> ReadPrefsFile(const std::string& path) {
    // Errors in the content quote the path just as ReadInputFile's own errors do.
    return ParsePrefsText(ReadInputFile(path), Echo(path));
}

void WritePrefs(engine::Prefs& prefs, const std::vector<std::pair<std::string, engine::Prefs::Value>>& entries) {
    for (const auto& [key, value] : entries) {
        // The stored type picks the setter, so a key keeps the type it had in the JSON.
        if (auto* i = std::get_if<int>(&value))
            prefs.SetInt(key, *i);
        else if (auto* f = std::get_if<float>(&value))
            prefs.SetFloat(key, *f);
        else
            prefs.SetString(key, std::get<std::string>(value));
    }
}

}  // namespace lapmon
