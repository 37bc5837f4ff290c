#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "game/services/base_manager.h"

namespace engine {
class Button;
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace lapmon {

class LangSelector;
class SettingsDebugWindow;

// The services' settings panel: the version text (a quick double tap on it opens the testers'
// debug window), the language choice when there is more than one language, and the privacy entry.
// Reached as QnManager::instance->settingManager.
class SettingManager : public engine::ComponentOf<SettingManager, BaseManager> {
public:
    static constexpr double kDebugTapSeconds = 0.3;         // unscaled time between the two taps
    static constexpr const char* kTemplateLanguage = "EN";  // the language of the list's own entry

    engine::Ref<engine::GameObject> content;
    engine::Ref<engine::Button> bClose;
    engine::Ref<engine::Button> bCloseBlackBG;
    engine::Ref<engine::Button> bDataPrivacy;
    engine::Ref<engine::GameObject> panelBts;
    engine::Ref<engine::Button> bLang;
    engine::Ref<engine::Transform> langsContent;
    std::vector<engine::Ref<LangSelector>> langSelectors;
    engine::Ref<engine::Text> tVersion;
    engine::Ref<engine::Button> bVersion;
    engine::Ref<SettingsDebugWindow> debugWindow;

    // Registers itself, writes the version text and binds the panel's buttons, the language list
    // and the debug window, all before the first frame.
    void Awake() override;

    // Opens the panel with the language list closed.
    void Show();
    // Closes the panel and the debug window, for tools that leave the scene.
    void CloseAll();
    void InitLangs();
    // "v1.0.0  sdk2.6.1", with " (1-multiDoor)" when the player is in a sample.
    std::string VersionText() const;
    void AddToDump(nlohmann::json& state) const override;

private:
    void OnVersionTap();
    void ShowCurrentFlag();
    void OnLanguageChosen();
    LangSelector* CopyEntry(const LangSelector& entry, const std::string& code, int row);

    std::optional<double> _versionLastClick;
};

}  // namespace lapmon
