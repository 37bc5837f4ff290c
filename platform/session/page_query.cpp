#include "platform/session/page_query.h"

#include <algorithm>
#include <array>

#include "platform/session/message.h"

namespace lapmon {
namespace {

// What a page may set: everything else needs files or a terminal, which a page has not.
constexpr std::array<const char*, 4> kValueNames = {"seed", "scene", "ads", "save"};

bool Flag(const std::string& name, const std::string& value) {
    for (const char* yes : {"", "yes", "true", "on", "1"})
        if (value == yes) return true;
    for (const char* no : {"no", "false", "off", "0"})
        if (value == no) return false;
    throw UsageError(name + " is yes or no, not " + Echo(value));
}

// The command line's wording with the query's names: "--seed needs …" becomes "seed needs …".
// Only the part before the quoted input is reworded, so the input is quoted as it was given.
std::string PageWording(const std::string& message) {
    size_t quoted = std::min(message.find('\''), message.size());
    std::string words = message.substr(0, quoted);
    for (size_t at = words.find("--"); at != std::string::npos; at = words.find("--", at)) words.erase(at, 2);
    return words + message.substr(quoted);
}

}  // namespace

PageQuery ParsePageQuery(const std::vector<std::pair<std::string, std::string>>& query) {
    PageQuery result;
    std::vector<std::string> words;
    for (const auto& [name, value] : query) {
        if (name == "memory") {
            if (Flag(name, value)) words.push_back("--memory");
        } else if (std::find(kValueNames.begin(), kValueNames.end(), name) != kValueNames.end()) {
            words.push_back("--" + name);
            words.push_back(value);
        } else {
            result.ignored.push_back(name);
        }
    }
    try {
        result.options = ParseOptions(words);
    } catch (const UsageError& e) {
        throw UsageError(PageWording(e.what()));
    }
    return result;
}

}  // namespace lapmon
