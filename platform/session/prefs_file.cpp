#include "platform/session/prefs_file.h"

#include <climits>
#include <fstream>
#include <nlohmann/json.hpp>

namespace lapmon {

std::vector<std::pair<std::string, engine::Prefs::Value>> ReadPrefsFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw PrefsFileError(path + ": cannot be read");
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded()) throw PrefsFileError(path + ": not valid JSON");
    if (!doc.is_object()) throw PrefsFileError(path + ": must hold a JSON object of store keys");
    std::vector<std::pair<std::string, engine::Prefs::Value>> entries;
    for (const auto& [key, value] : doc.items()) {
        if (value.is_number_integer()) {
            auto number = value.get<long long>();
            if (number < INT_MIN || number > INT_MAX) throw PrefsFileError(path + ": " + key + ": outside 32-bit integers");
            entries.emplace_back(key, static_cast<int>(number));
        } else if (value.is_number_float()) {
            entries.emplace_back(key, value.get<float>());
        } else if (value.is_string()) {
            entries.emplace_back(key, value.get<std::string>());
        } else {
            throw PrefsFileError(path + ": " + key + ": must be an integer, a float or a text");
        }
    }
    return entries;
}

void WritePrefs(engine::Prefs& prefs, const std::vector<std::pair<std::string, engine::Prefs::Value>>& entries) {
    for (const auto& [key, value] : entries) {
        if (auto* i = std::get_if<int>(&value)) prefs.SetInt(key, *i);
        else if (auto* f = std::get_if<float>(&value)) prefs.SetFloat(key, *f);
        else prefs.SetString(key, std::get<std::string>(value));
    }
}

}  // namespace lapmon
