/*
 * Binds one language entry's flag and button to a language code.
 */
#include "game/services/lang_selector.h"

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/services/i18n_manager.h"
#include "game/services/qn_manager.h"

namespace lapmon {

void LangSelector::Init(const std::string& lang, std::function<void()> onChoose) {
    _lang = lang;
    // Without a services root the flag keeps its picture, but the button is still bound.
    I18nManager* i18n = QnManager::instance ? QnManager::instance->i18nManager.get() : nullptr;
    if (engine::Image* flag = icon.get(); flag && i18n) flag->SetSprite(i18n->GetSprite(lang));
    engine::Button* button = bLang.get();
    if (!button) return;
    // Calling Init again must replace the earlier handler, not add a second one.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([self = engine::Ref<LangSelector>(this), onChoose = std::move(onChoose)] {
        QnManager* root = QnManager::instance.get();
        // The entry or the services may be gone by the time of the press.
        if (!self || !root || !root->i18nManager) return;
        root->i18nManager->SetLanguage(self->_lang);
        if (onChoose) onChoose();
    });
}

}  // namespace lapmon
