#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "game/services/base_manager.h"

namespace engine {
class Button;
class Dropdown;
class GameObject;
class InputField;
class Text;
class Transform;
}  // namespace engine

namespace lapmon {

// The testers' window behind the settings panel: a password prompt the first time on a device,
// then the tools list (the advert network's mediation debugger, the sample chooser, the time
// scale and the tools the game adds through the two static operations).
class SettingsDebugWindow : public engine::ComponentOf<SettingsDebugWindow, BaseManager> {
public:
    // Gives the text an input tool's entry starts with.
    using CurrentValueSetter = std::function<std::string()>;
    // Applies an input tool's text; false when the text is refused, which keeps the entry open.
    using InputAction = std::function<bool(const std::string&)>;

    static constexpr const char* kTimescaleTool = "Change Timescale";

    engine::Ref<engine::GameObject> pwdPopup;
    engine::Ref<engine::InputField> pwdInput;
    engine::Ref<engine::Button> bPwdCancel;
    engine::Ref<engine::Button> bPwdOk;
    engine::Ref<engine::GameObject> cheatsWindow;
    engine::Ref<engine::Button> bClose;
    engine::Ref<engine::Button> pfDebugButton;
    engine::Ref<engine::Transform> cheatsContent;
    engine::Ref<engine::Button> bMediationDebugger;
    engine::Ref<engine::Button> bChooseAB;
    engine::Ref<engine::GameObject> abInputWindow;
    engine::Ref<engine::Dropdown> abDropdown;
    engine::Ref<engine::Button> bAbCancel;
    engine::Ref<engine::Button> bAbOk;
    engine::Ref<engine::GameObject> customInputWindow;
    engine::Ref<engine::Text> customTitle;
    engine::Ref<engine::InputField> customInput;
    engine::Ref<engine::Button> bInputCancel;
    engine::Ref<engine::Button> bInputOk;

    // Each opening starts on the prompt or the tools, with the value and sample windows closed.
    void OnEnable() override { Reset(); }

    // Binds the buttons and makes the built-in tool; called once by the settings panel.
    void Init();
    // A tool button that calls `onClick`.
    static engine::Button* AddDirectCustomDebug(const std::string& buttonTitle, std::function<void()> onClick);
    // A tool button that opens the value entry with `currentValue()` and applies it with
    // `onValidate`.
    static engine::Button* AddInputCustomDebug(const std::string& buttonTitle, InputAction onValidate,
                                               CurrentValueSetter currentValue);
    // A copy of the tool template at the end of the tools list, named "tool" and the title's
    // letters and digits ("toolChangeTimescale"), its label "…Label".
    engine::Button* CreateButton(const std::string& buttonTitle);
    // The value window's title names the values the tool takes, when it says them.
    void SetupCustomWindow(engine::Button& button, InputAction onValidate, CurrentValueSetter currentValue,
                           std::vector<std::string> range = {});
    bool IsPasswordValid() const;
    void Reset();
    void AddToDump(nlohmann::json& state) const override;

private:
    static SettingsDebugWindow* Live();
    void BindPasswordPrompt();
    void BindSampleChooser();
    void BindValueEntry();
    void CheckPassword();
    void ApplySample();
    void ApplyValue();
    static bool ChangeTimescale(const std::string& text);

    InputAction _currentInputAction;
    std::string currentInputTitle_;
    std::vector<std::string> toolTitles_;
};

}  // namespace lapmon
