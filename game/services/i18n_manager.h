#pragma once

#include <string>
#include <vector>

#include "game/services/base_manager.h"

namespace lapmon {

// The services' localisation: the configured language codes and the player's current one, kept
// in the store.
class I18nManager : public engine::ComponentOf<I18nManager, BaseManager> {
public:
    static constexpr const char* kLanguageKey = "qn_language";

    void Awake() override;

    const std::vector<std::string>& Languages() const;
    // The stored language when it is one of Languages(), else the first of them.
    std::string CurrentLanguage() const;
    // Switches and stores the language; a code that is not configured is refused with false.
    bool SetLanguage(const std::string& code);
};

}  // namespace lapmon
