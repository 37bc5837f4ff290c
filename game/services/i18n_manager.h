#pragma once

#include <string>
#include <vector>

#include "game/services/base_manager.h"

namespace lapmon {

// The services' localisation: the configured languages with their flags and texts, and the
// player's current one, kept in the store. Every label that names a text key shows the current
// language's text, in the scenes loaded later too.
class I18nManager : public engine::ComponentOf<I18nManager, BaseManager> {
public:
    static constexpr const char* kLanguageKey = "qn_language";

    void Awake() override;
    // Labels of a scene loaded since the last frame take the current language.
    void Update() override;

    const std::vector<std::string>& Languages() const;
    // The stored language when it is one of Languages(), else the first of them.
    std::string CurrentLanguage() const;
    // Switches and stores the language and refreshes every label; a code that is not configured
    // is refused with false.
    bool SetLanguage(const std::string& code);
    // The flag picture of a language; empty for one that is not configured.
    std::string GetSprite(const std::string& code) const;
    std::string GetCurrentSprite() const { return GetSprite(CurrentLanguage()); }
    // The current language's text for `key`, or nothing when it has none.
    const std::string* Text(const std::string& key) const;
    void RefreshLabels();
    void AddToDump(nlohmann::json& state) const override;

private:
    int refreshedAtLoad_ = -1;
};

}  // namespace lapmon
