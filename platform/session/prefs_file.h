#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/store/prefs.h"

namespace lapmon {

class PrefsFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a JSON object of store keys (integers, floats, texts) and checks it whole, so that a bad
// file writes nothing. `name` is how errors call the text.
std::vector<std::pair<std::string, engine::Prefs::Value>> ParsePrefsText(const std::string& text,
                                                                         const std::string& name);
// The same for a file, which must be a readable regular file of sane size.
std::vector<std::pair<std::string, engine::Prefs::Value>> ReadPrefsFile(const std::string& path);
// The writes are committed with the first frame.
void WritePrefs(engine::Prefs& prefs, const std::vector<std::pair<std::string, engine::Prefs::Value>>& entries);

}  // namespace lapmon
