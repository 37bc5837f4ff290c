/*
 * Runs a window that shows either a password prompt or a list of tools, depending on a flag kept
 * in the store. Init binds the fixed buttons and adds the time scale tool; the static operations
 * find the live window through the services root and add further tools to the same list. Input
 * tools share one value window: a click on a tool records its action and title there, and the OK
 * button hands the typed text to the recorded action. Choosing a sample wipes the store and quits
 * the game.
 */
#include "game/services/settings_debug_window.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/services/ad_network.h"
#include "engine/services/application.h"
#include "engine/store/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/texts.h"
#include "game/services/ab_testing_manager.h"
#include "game/services/panel_widgets.h"
#include "game/services/qn_data_manager.h"
#include "game/services/qn_manager.h"
#include "game/services/setting_manager.h"

namespace lapmon {

using panel::OnClick;
using panel::RenameTree;
using panel::SetActive;

namespace {

constexpr engine::Color kEntryText{0, 0, 0, 1};
// AddToDump compares the entry's colour with this one to report a refused password, so the two
// uses must stay the same value.
constexpr engine::Color kWrongPassword{1, 0, 0, 1};
// Room between two rows of the tools list.
constexpr float kToolGap = 20;
// A faster game is past what a tester can follow, and far faster ones overrun the clock.
constexpr double kMaxTimeScale = 100;

void SetEntryColor(const engine::Ref<engine::InputField>& entry, engine::Color color) {
    if (engine::Text* shown = entry ? entry->textComponent() : nullptr) shown->SetColor(color);
}

// The cast matters because isalnum is undefined for a negative char, which bytes beyond ASCII can
// be. Titles that differ just in spaces or signs give the same name; CreateButton tells them
// apart.
std::string ToolName(const std::string& title) {
    std::string name = "tool";
    for (char c : title)
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name;
}

// A stream prints a scale of 1 as "1", where std::to_string would fill the entry with "1.000000".
std::string TimeScaleText() {
    std::ostringstream text;
    text << engine::World::Current().time().timeScale;
    return text.str();
}

}  // namespace

// Null when the root, its settings panel or the panel's window is absent, so tools can be added
// only after the panel has registered itself and has its window set.
SettingsDebugWindow* SettingsDebugWindow::Live() {
    QnManager* root = QnManager::instance.get();
    SettingManager* settings = root ? root->settingManager.get() : nullptr;
    SettingsDebugWindow* window = settings ? settings->debugWindow.get() : nullptr;
    if (!window) engine::Log::Warning("services: no debug window to add a tool to");
    return window;
}

// A second call would add another time scale tool and another listener on the password entry.
void SettingsDebugWindow::Init() {
    // Handlers hold a Ref and test it at the click instead of relying on a bare this. Hiding the
    // object is enough to close, since OnEnable resets the window at the next opening.
    auto close = [self = engine::Ref<SettingsDebugWindow>(this)] {
        if (self) self->gameObject().SetActive(false);
    };
    OnClick(bClose, close);
    OnClick(bPwdCancel, close);
    BindPasswordPrompt();
    OnClick(bMediationDebugger, [] {
        if (engine::AdNetwork::HasCurrent()) engine::AdNetwork::Current().ShowMediationDebugger();
    });
    BindSampleChooser();
    BindValueEntry();
    if (engine::Button* timescale = CreateButton(kTimescaleTool))
        SetupCustomWindow(*timescale, &SettingsDebugWindow::ChangeTimescale, TimeScaleText,
                          {Texts::Current().Number(0), Texts::Current().Number(static_cast<long long>(kMaxTimeScale))});
}

void SettingsDebugWindow::BindPasswordPrompt() {
    // Typing after a refusal takes the red away again.
    if (engine::InputField* entry = pwdInput.get())
        entry->onValueChanged.AddListener([self = engine::Ref<SettingsDebugWindow>(this)](const std::string&) {
            if (self) SetEntryColor(self->pwdInput, kEntryText);
        });
    OnClick(bPwdOk, [self = engine::Ref<SettingsDebugWindow>(this)] {
        if (self) self->CheckPassword();
    });
}

void SettingsDebugWindow::BindSampleChooser() {
    // Without configured samples the button is disabled and none of the chooser's handlers are
    // bound. Otherwise the testing service must already be registered, as it is used below without
    // a check.
    if (Root().qnConfig.ABSamples.empty()) {
        if (engine::Button* choose = bChooseAB.get()) choose->SetInteractable(false);
        return;
    }
    if (engine::Dropdown* samples = abDropdown.get()) {
        samples->ClearOptions();
        samples->AddOptions(Root().abTestingManager->Samples());
    }
    engine::Ref<SettingsDebugWindow> self(this);
    OnClick(bChooseAB, [self] {
        if (self) SetActive(self->abInputWindow, true);
    });
    OnClick(bAbCancel, [self] {
        if (self) SetActive(self->abInputWindow, false);
    });
    OnClick(bAbOk, [self] {
        if (self) self->ApplySample();
    });
}

void SettingsDebugWindow::BindValueEntry() {
    engine::Ref<SettingsDebugWindow> self(this);
    OnClick(bInputCancel, [self] {
        if (self) SetActive(self->customInputWindow, false);
    });
    OnClick(bInputOk, [self] {
        if (self) self->ApplyValue();
    });
}

// Returns null when there is no live window, template or list. An empty function still makes a
// button, which then does nothing.
engine::Button* SettingsDebugWindow::AddDirectCustomDebug(const std::string& buttonTitle,
                                                          std::function<void()> onClick) {
    SettingsDebugWindow* window = Live();
    engine::Button* button = window ? window->CreateButton(buttonTitle) : nullptr;
    if (button)
        button->onClick.AddListener([onClick = std::move(onClick)] {
            if (onClick) onClick();
        });
    return button;
}

engine::Button* SettingsDebugWindow::AddInputCustomDebug(const std::string& buttonTitle, InputAction onValidate,
                                                         CurrentValueSetter currentValue) {
    SettingsDebugWindow* window = Live();
    engine::Button* button = window ? window->CreateButton(buttonTitle) : nullptr;
    if (button) window->SetupCustomWindow(*button, std::move(onValidate), std::move(currentValue));
    return button;
}

// Rows run down from the template's place; the template itself is the hidden first child.
engine::Button* SettingsDebugWindow::CreateButton(const std::string& buttonTitle) {
    engine::Button* prefab = pfDebugButton.get();
    engine::Transform* list = cheatsContent.get();
    if (!prefab || !list) return nullptr;
    // Counted before the copy joins the list, and less one for the template: the first tool gets
    // row 0 and sits exactly at the template's place. With a template 80 high, row 2 lies (80 +
    // 20) * 2 = 200 below it.
    const float row = static_cast<float>(list->children().size() - 1);
    engine::GameObject* copy = world().Instantiate(prefab->gameObject(), list);
    std::string name = ToolName(buttonTitle);
    // The row number keeps a repeated name distinct: a second "Skip" made at row 3 is named
    // "toolSkip3".
    if (world().Find(name) || std::find(toolTitles_.begin(), toolTitles_.end(), buttonTitle) != toolTitles_.end())
        name += std::to_string(static_cast<int>(row));
    RenameTree(*copy, prefab->gameObject().name(), name);
    const auto* prefabRect = prefab->GetComponent<engine::RectTransform>();
    engine::Vec2 at = prefabRect->anchoredPosition();
    copy->GetComponent<engine::RectTransform>()->SetAnchoredPosition(
        {at.x, at.y - (prefabRect->sizeDelta().y + kToolGap) * row});
    if (auto* label = copy->GetComponentInChildren<engine::Text>(true)) label->SetText(buttonTitle);
    auto* button = copy->GetComponent<engine::Button>();
    // The copy starts with no listeners, so callers add theirs after this method returns.
    button->onClick.RemoveAllListeners();
    copy->SetActive(true);
    toolTitles_.push_back(buttonTitle);
    return button;
}

// The title is read from the label once, here, while currentValue runs again at every click, so
// the entry opens with the value of that moment.
void SettingsDebugWindow::SetupCustomWindow(engine::Button& button, InputAction onValidate,
                                            CurrentValueSetter currentValue, std::vector<std::string> range) {
    std::string title;
    if (auto* label = button.GetComponentInChildren<engine::Text>(true)) title = label->text();
    button.onClick.AddListener([self = engine::Ref<SettingsDebugWindow>(this), onValidate = std::move(onValidate),
                                currentValue = std::move(currentValue), title, range = std::move(range)] {
        if (!self) return;
        SetActive(self->customInputWindow, true);
        Texts::Show(self->customTitle.get(), range.empty() ? "debug.value" : "debug.valueRange", range);
        if (engine::InputField* entry = self->customInput.get()) {
            entry->SetTextWithoutNotify(currentValue ? currentValue() : "");
            engine::InputField::SetFocus(entry);
        }
        // There is one slot for the pending action, and opening another tool replaces it.
        // Cancelling leaves it set, which does no harm because the next opening overwrites it
        // before OK can be pressed.
        self->_currentInputAction = onValidate;
        self->currentInputTitle_ = title;
    });
}

bool SettingsDebugWindow::IsPasswordValid() const { return pwdInput && pwdInput->text() == Root().qnConfig.gameQnId; }

// Runs at each enabling through OnEnable and needs the data service registered, since the stored
// flag decides between prompt and tools.
void SettingsDebugWindow::Reset() {
    const bool unlocked = Root().dataManager->GetDebugWindowOpened();
    SetActive(pwdPopup, !unlocked);
    SetActive(cheatsWindow, unlocked);
    SetActive(abInputWindow, false);
    SetActive(customInputWindow, false);
    if (engine::Dropdown* samples = abDropdown.get()) samples->Hide();
    // A password typed at an earlier opening does not wait in the entry.
    if (engine::InputField* entry = pwdInput.get()) {
        // Set without notifying, so the listener that restores the colour does not run; the next
        // line does that itself.
        entry->SetTextWithoutNotify("");
        SetEntryColor(pwdInput, kEntryText);
        if (!unlocked) engine::InputField::SetFocus(entry);
    }
}

// A wrong password leaves the prompt open with its text in red. A right one is stored as a flag,
// so later openings go straight to the tools.
void SettingsDebugWindow::CheckPassword() {
    if (!IsPasswordValid()) return SetEntryColor(pwdInput, kWrongPassword);
    Root().dataManager->SetDebugWindowOpened(true);
    SetActive(pwdPopup, false);
    SetActive(cheatsWindow, true);
}

// Everything stored goes, the unlocked flag with it; the next start reads the sample.
void SettingsDebugWindow::ApplySample() {
    const std::string sample = Root().abTestingManager->VersionedName(abDropdown ? abDropdown->selectedText() : "");
    // The wipe must come before the sample is written, or it would take the sample too. The stored
    // device key goes with it, so QnDataManager::Awake makes one again at the next start.
    engine::Prefs::Current().DeleteAll();
    Root().dataManager->SetPlayerSample(sample);
    engine::Log::Info("services: sample " + sample + " chosen; the store is wiped and the game quits");
    engine::Application::Current().Quit();
}

// The window stays open only when the action returns false. With no action or no entry it closes
// and nothing is applied.
void SettingsDebugWindow::ApplyValue() {
    if (_currentInputAction && customInput && !_currentInputAction(customInput->text())) return;
    SetActive(customInputWindow, false);
}

// The whole text must be a finite number of at least 0.
bool SettingsDebugWindow::ChangeTimescale(const std::string& text) {
    const std::string trimmed = Trimmed(text);
    // strtod stops at the first character it cannot use, so "2x" leaves end short of the text's
    // end and is refused. "nan" parses whole but fails the finite test, and "1e3" parses as 1000,
    // above the limit of 100. Both 0 and 100 are accepted.
    char* end = nullptr;
    const double scale = std::strtod(trimmed.c_str(), &end);
    if (trimmed.empty() || end != trimmed.c_str() + trimmed.size() || !std::isfinite(scale) || scale < 0 ||
        scale > kMaxTimeScale) {
        engine::Log::Warning("services: " + std::string(kTimescaleTool) + " takes a number from 0 to " +
                             std::to_string(static_cast<int>(kMaxTimeScale)) + "; the time scale stays");
        return false;
    }
    engine::World::Current().SetTimeScale(static_cast<float>(scale));
    // True lets ApplyValue close the value window.
    return true;
}

// {"open", "unlocked", "passwordPrompt", "passwordRed", "tools", "valueWindowOpen", "valueTool",
//  "sampleWindowOpen", "samples", "sample", "sampleChooser"}; the password itself never shows.
void SettingsDebugWindow::AddToDump(nlohmann::json& state) const {
    const engine::Text* shown = pwdInput ? pwdInput->textComponent() : nullptr;
    const engine::Dropdown* samples = abDropdown.get();
    // The window reports its own active flag, while its inner windows must be active in the
    // hierarchy: a prompt left active inside a closed window counts as not shown. The value tool's
    // title remains after its window closes, so read it together with "valueWindowOpen".
    state["debugWindow"] = {
        {"open", gameObject().activeSelf()},
        {"unlocked", Root().dataManager->GetDebugWindowOpened()},
        {"passwordPrompt", pwdPopup && pwdPopup->activeInHierarchy()},
        {"passwordRed", shown && shown->color() == kWrongPassword},
        {"tools", toolTitles_},
        {"valueWindowOpen", customInputWindow && customInputWindow->activeInHierarchy()},
        {"valueTool", currentInputTitle_},
        {"sampleWindowOpen", abInputWindow && abInputWindow->activeInHierarchy()},
        {"samples", samples ? samples->options() : std::vector<std::string>{}},
        {"sample", samples ? samples->selectedText() : ""},
        {"sampleChooser", bChooseAB && bChooseAB->interactable()},
    };
}

}  // namespace lapmon
