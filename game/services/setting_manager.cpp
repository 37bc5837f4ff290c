/*
 * Runs the settings panel: showing and closing it, its version text, its language list and the way
 * into the debug window. Awake registers the panel, binds the buttons and builds the list by
 * copying a template entry for the other languages. A press on an entry first switches the
 * language and then comes back through OnLanguageChosen. The services root and its I18nManager
 * must exist before Awake; the A/B and advert services may be absent.
 */
#include "game/services/setting_manager.h"

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/services/application.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/services/ab_testing_manager.h"
#include "game/services/ads_manager.h"
#include "game/services/i18n_manager.h"
#include "game/services/lang_selector.h"
#include "game/services/panel_widgets.h"
#include "game/services/qn_manager.h"
#include "game/services/settings_debug_window.h"

namespace lapmon {

using panel::OnClick;
using panel::RenameTree;
using panel::SetActive;

void SettingManager::Awake() {
    Root().settingManager = this;
    // Hidden first, because InitLangs only switches the button on and returns early when there is
    // nothing to choose.
    if (engine::Button* lang = bLang.get()) lang->gameObject().SetActive(false);
    if (engine::Text* version = tVersion.get()) version->SetText(VersionText());
    // The handlers hold a Ref and test it, since the button could outlive this component.
    OnClick(bVersion, [self = engine::Ref<SettingManager>(this)] {
        if (self) self->OnVersionTap();
    });
    InitLangs();
    // Follows the language button's state, so it must come after InitLangs.
    SetActive(panelBts, bLang && bLang->gameObject().activeSelf());
    auto close = [self = engine::Ref<SettingManager>(this)] {
        if (self) SetActive(self->content, false);
    };
    OnClick(bClose, close);
    OnClick(bCloseBlackBG, close);
    OnClick(bDataPrivacy, [] {
        // Looked up at the press, so without an advert service the button does nothing.
        if (QnManager::instance && QnManager::instance->adsManager) QnManager::instance->adsManager->DisplayGDPR();
    });
    if (SettingsDebugWindow* window = debugWindow.get()) window->Init();
}

void SettingManager::Show() {
    SetActive(content, true);
    // The panel opens with the language list folded, even if it was left open before.
    if (engine::Transform* list = langsContent.get()) list->gameObject().SetActive(false);
}

void SettingManager::CloseAll() {
    SetActive(content, false);
    // The close buttons hide only the content; this also hides the debug window.
    if (SettingsDebugWindow* window = debugWindow.get()) window->gameObject().SetActive(false);
}

std::string SettingManager::VersionText() const {
    const std::string version = engine::Application::HasCurrent() ? engine::Application::Current().version()
                                                                  : std::string(engine::Application::kDefaultVersion);
    std::string text = "v" + version + "  sdk" + Root().qnConfig.VERSION;
    const std::string sample = Root().abTestingManager ? Root().abTestingManager->GetPlayerSample() : "";
    if (!sample.empty()) text += " (" + sample + ")";
    return text;
}

void SettingManager::InitLangs() {
    const std::vector<std::string>& languages = Root().i18nManager->Languages();
    // A plain pointer to the component, not a reference into langSelectors: CopyEntry appends to
    // that vector and may move its elements.
    LangSelector* first = langSelectors.empty() ? nullptr : langSelectors.front().get();
    // One language leaves nothing to choose, so the button stays hidden and the template unbound.
    if (languages.size() < 2 || !first || !bLang) return;
    bLang->gameObject().SetActive(true);
    ShowCurrentFlag();
    int row = 1;
    bool templateUsed = false;
    for (const std::string& code : languages) {
        // The template serves its own language in place and each other code gets a copy. Only
        // copies advance the row, from 1, as row 0 is the template's place: of three languages
        // including the template's, the other two take rows 1 and 2.
        LangSelector* entry = code == kTemplateLanguage ? first : CopyEntry(*first, code, row++);
        templateUsed = templateUsed || entry == first;
        entry->Init(code, [self = engine::Ref<SettingManager>(this)] {
            if (self) self->OnLanguageChosen();
        });
    }
    // Without its own language the template would offer nothing.
    if (!templateUsed) first->gameObject().SetActive(false);
    OnClick(bLang, [self = engine::Ref<SettingManager>(this)] {
        if (self && self->langsContent) self->langsContent->gameObject().SetActive(true);
    });
}

// A copy of the template entry, `row` rows further down the list.
LangSelector* SettingManager::CopyEntry(const LangSelector& entry, const std::string& code, int row) {
    // Placed under the template's parent, so that the template's anchored position can serve as
    // the origin for the copy's.
    engine::GameObject* copy = world().Instantiate(entry.gameObject(), entry.transform().parent());
    RenameTree(*copy, entry.gameObject().name(), "lang" + code);
    const auto* templateRect = entry.GetComponent<engine::RectTransform>();
    engine::Vec2 at = templateRect->anchoredPosition();
    // A template at y -10 with height 40 puts row 2 at -10 - 80 = -90; x stays the same.
    copy->GetComponent<engine::RectTransform>()->SetAnchoredPosition(
        {at.x, at.y - templateRect->sizeDelta().y * static_cast<float>(row)});
    auto* selector = copy->GetComponent<LangSelector>();
    // Listed with the template so that AddToDump reports the copies as well.
    langSelectors.emplace_back(selector);
    return selector;
}

void SettingManager::OnLanguageChosen() {
    // The entry has stored the new language before this call, so the flag read here is already the
    // new one.
    ShowCurrentFlag();
    if (engine::Transform* list = langsContent.get()) list->gameObject().SetActive(false);
}

void SettingManager::ShowCurrentFlag() {
    if (auto* flag = bLang ? bLang->GetComponent<engine::Image>() : nullptr)
        flag->SetSprite(Root().i18nManager->GetCurrentSprite());
}

// Two taps less than kDebugTapSeconds apart open the debug window. The first tap has no earlier
// time to compare with and only records its own.
void SettingManager::OnVersionTap() {
    const double now = world().time().realtimeSinceStartup;
    if (_versionLastClick && now - *_versionLastClick < kDebugTapSeconds)
        if (SettingsDebugWindow* window = debugWindow.get()) window->gameObject().SetActive(true);
    // Updated on every tap, so a tap that came too late still serves as the first of the next
    // pair.
    _versionLastClick = now;
}

// {"open", "languageListOpen", "languages", "flag"}
void SettingManager::AddToDump(nlohmann::json& state) const {
    nlohmann::json languages = nlohmann::json::array();
    for (const auto& entry : langSelectors)
        if (entry && !entry->lang().empty()) languages.push_back(entry->lang());
    const auto* flag = bLang ? bLang->GetComponent<engine::Image>() : nullptr;
    state["settings"] = {{"open", content && content->activeSelf()},
                         {"languageListOpen", langsContent && langsContent->gameObject().activeInHierarchy()},
                         {"languages", std::move(languages)},
                         {"flag", flag ? flag->sprite() : ""}};
}

}  // namespace lapmon
