/*
 * Serves the player's language from the language list and flags held by the services root and from
 * one code kept in the preferences store. The code is checked against the list both when it is
 * read and when it is set, so a stored code that has since left the configuration is passed over.
 * No copy is kept here, so each call looks at the store and the configuration afresh.
 */
#include "game/services/i18n_manager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/store/prefs.h"
#include "game/services/qn_manager.h"

namespace lapmon {

void I18nManager::Awake() { Root().i18nManager = this; }

const std::vector<std::string>& I18nManager::Languages() const { return Root().qnConfig.languages; }

std::string I18nManager::CurrentLanguage() const {
    const std::string stored = engine::Prefs::Current().GetString(kLanguageKey);
    const std::vector<std::string>& languages = Languages();
    if (std::find(languages.begin(), languages.end(), stored) != languages.end()) return stored;
    // front() on an empty list is undefined behaviour, so without configured languages the answer
    // is empty text.
    return languages.empty() ? "" : languages.front();
}

bool I18nManager::SetLanguage(const std::string& code) {
    const std::vector<std::string>& languages = Languages();
    if (std::find(languages.begin(), languages.end(), code) == languages.end()) {
        engine::Log::Warning("services: no language \"" + code + "\"");
        return false;
    }
    engine::Prefs::Current().SetString(kLanguageKey, code);
    Texts::Refresh(world());
    return true;
}

std::string I18nManager::GetSprite(const std::string& code) const {
    const auto& i18ns = Root().qnConfig.i18ns;
    auto found = i18ns.find(code);
    return found == i18ns.end() ? "" : found->second.flag;
}

// {"current", "languages"}
void I18nManager::AddToDump(nlohmann::json& state) const {
    state["language"] = {{"current", CurrentLanguage()}, {"languages", Languages()}};
}

}  // namespace lapmon
