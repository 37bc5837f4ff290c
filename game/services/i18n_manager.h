#pragma once

#include <string>
#include <vector>

#include "game/core/texts.h"
#include "game/services/base_manager.h"

namespace lapmon {

// The services' localisation: the configured languages with their flags, and the player's
// current one, kept in the store. Switching it rewrites every label in the new language; the
// scenes loaded later are built in it.
class I18nManager : public engine::ComponentOf<I18nManager, BaseManager> {
public:
    static constexpr const char* kLanguageKey = Texts::kLanguageKey;

    void Awake() override;

    const std::vector<std::string>& Languages() const;
    // The stored language when it is one of Languages(), else the first of them.
    std::string CurrentLanguage() const;
    // Switches and stores the language and refreshes every label; a code that is not configured
    // is refused with false.
    bool SetLanguage(const std::string& code);
    // The flag picture of a language; empty for one that is not configured.
    std::string GetSprite(const std::string& code) const;
    std::string GetCurrentSprite() const { return GetSprite(CurrentLanguage()); }
    void AddToDump(nlohmann::json& state) const override;
};

}  // namespace lapmon
