/*
 * Builds the services canvas from its layout and adds the components that drive the settings, the
 * debug window, the switches and the frame-rate label. The wiring functions fill component fields
 * with widgets found by name; press listeners are added here just for the sound and vibration
 * buttons, while the other buttons are handed over as fields. The wiring runs inside a build
 * scope, and after it closes the canvas is marked to survive scene loads, the texts are refreshed
 * and the debug tools are registered.
 */
#include "game/scenes/services_panel.h"

#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/manager/qn_helper.h"
#include "game/scenes/debug_tools.h"
#include "game/scenes/widget_index.h"
#include "game/services/lang_selector.h"
#include "game/services/setting_manager.h"
#include "game/services/settings_debug_window.h"
#include "game/visual/fps.h"
#include "game/visual/frame_rate.h"

namespace lapmon {
namespace {

void WireSettings(SettingManager& settings, const WidgetIndex& ui) {
    settings.content = ui.Object("settingsContent");
    settings.bClose = ui.Get<engine::Button>("bClose");
    settings.bCloseBlackBG = ui.Get<engine::Button>("bCloseBlackBG");
    settings.bDataPrivacy = ui.Get<engine::Button>("bDataPrivacy");
    settings.panelBts = ui.Object("panelBts");
    settings.bLang = ui.Get<engine::Button>("bLang");
    settings.langsContent = &ui.Object("langsContent")->transform();
    // The langEN object carries the selector and is its button too. The selector's bLang is
    // therefore langEN itself, while settings.bLang is the separate widget of that name.
    auto* entry = ui.Object("langEN")->AddComponent<LangSelector>();
    entry->bLang = ui.Get<engine::Button>("langEN");
    entry->icon = ui.Get<engine::Image>("langENFlag");
    // Assigns the whole list, so it holds this one entry; a further language needs its own
    // selector added here.
    settings.langSelectors = {entry};
    settings.tVersion = ui.Get<engine::Text>("tVersion");
    settings.bVersion = ui.Get<engine::Button>("bVersion");
}

// Puts the component on the debugWindow object and returns it, because the settings manager needs
// the pointer: BuildServicesPanel stores it in settings->debugWindow.
SettingsDebugWindow* WireDebugWindow(const WidgetIndex& ui) {
    auto* window = ui.Object("debugWindow")->AddComponent<SettingsDebugWindow>();
    window->pwdPopup = ui.Object("pwdPopup");
    window->pwdInput = ui.Get<engine::InputField>("pwdInput");
    window->bPwdCancel = ui.Get<engine::Button>("bPwdCancel");
    window->bPwdOk = ui.Get<engine::Button>("bPwdOk");
    window->cheatsWindow = ui.Object("cheatsWindow");
    // The layout's bClose belongs to the settings panel, so this window's close button goes by
    // bCloseDebug.
    window->bClose = ui.Get<engine::Button>("bCloseDebug");
    window->pfDebugButton = ui.Get<engine::Button>("pfDebugButton");
    window->cheatsContent = &ui.Object("cheatsContent")->transform();
    window->bMediationDebugger = ui.Get<engine::Button>("bMediationDebugger");
    window->bChooseAB = ui.Get<engine::Button>("bChooseAB");
    window->abInputWindow = ui.Object("abInputWindow");
    window->abDropdown = ui.Get<engine::Dropdown>("abDropdown");
    window->bAbCancel = ui.Get<engine::Button>("bAbCancel");
    window->bAbOk = ui.Get<engine::Button>("bAbOk");
    window->customInputWindow = ui.Object("customInputWindow");
    window->customTitle = ui.Get<engine::Text>("customTitle");
    window->customInput = ui.Get<engine::InputField>("customInput");
    window->bInputCancel = ui.Get<engine::Button>("bInputCancel");
    window->bInputOk = ui.Get<engine::Button>("bInputOk");
    return window;
}

// The game's switches sit on the panel; they reach the scene's sound manager and haptics through
// the live game manager, so one helper serves every scene.
SwitchLook WireSwitch(const WidgetIndex& ui, const std::string& name) {
    // The widget names are built from the prefix: "sound" looks up soundSwitch, soundKnob,
    // soundOnText and soundOffText. The values fill SwitchLook by position, so their order must
    // follow its fields.
    return {ui.Get<engine::Image>(name + "Switch"), ui.Get<engine::RectTransform>(name + "Knob"),
            ui.Object(name + "OnText"), ui.Object(name + "OffText")};
}

void WireSwitches(engine::GameObject& canvas, const WidgetIndex& ui, const engine::StyleSheet& styles) {
    auto* helper = canvas.AddComponent<QnHelper>();
    helper->sound = ui.Get<engine::Image>("soundIcon");
    helper->vibration = ui.Get<engine::Image>("vibrationIcon");
    helper->soundSwitch = WireSwitch(ui, "sound");
    helper->vibrationSwitch = WireSwitch(ui, "vibration");
    helper->trackOnColor = styles.Colour("good");
    helper->trackOffColor = styles.Colour("switchOff");
    // Each listener keeps its own copy of this Ref and tests it on every press.
    engine::Ref<QnHelper> live(helper);
    ui.Get<engine::Button>("bSound")->onClick.AddListener([live] {
        if (live) live->ChangeSound();
    });
    ui.Get<engine::Button>("bVibration")->onClick.AddListener([live] {
        if (live) live->ChangeVibration();
    });
}

}  // namespace

void BuildServicesPanel(engine::World& world, const GameData& data) {
    engine::GameObject* canvas = nullptr;
    {
        // The scope spans the layout and all the wiring, so every field is filled by the time it
        // closes. `canvas` is declared outside because the steps below still need it.
        engine::World::BuildScope scope(world);
        canvas = engine::BuildLayout(world, data.servicesLayout);
        WidgetIndex ui(*canvas, data.servicesLayout, ServicesPanelWidgets());
        auto* settings = canvas->AddComponent<SettingManager>();
        WireSettings(*settings, ui);
        settings->debugWindow = WireDebugWindow(ui);
        WireSwitches(*canvas, ui, data.styles);
        auto* fps = canvas->AddComponent<Fps>();
        fps->target = ui.Get<engine::Text>("fpsLabel");
        canvas->AddComponent<FrameRate>();
    }
    world.DontDestroyOnLoad(canvas);
    Texts::Refresh(world);
    // The first index ended with the scope, so a second one over the same canvas finds the label's
    // object.
    RegisterDebugTools(world, *WidgetIndex(*canvas, data.servicesLayout, ServicesPanelWidgets()).Object("fpsLabel"));
}

// Built on the first call and shared by reference afterwards, both by the index above and by
// CheckNeededWidgets. It must also name the widgets whose names WireSwitch puts together, such as
// vibrationKnob; a lookup added without an entry here goes unchecked when the layouts are tested.
const NeededWidgets& ServicesPanelWidgets() {
    static const NeededWidgets needed{
        NeededWidgets::Any({"abInputWindow", "cheatsContent", "cheatsWindow", "customInputWindow", "debugWindow",
                            "langsContent", "panelBts", "pwdPopup", "settingsContent", "soundKnob", "soundOffText",
                            "soundOnText", "vibrationKnob", "vibrationOffText", "vibrationOnText"}),
        NeededWidgets::Of<engine::Image>(
            {"langENFlag", "soundIcon", "soundSwitch", "vibrationIcon", "vibrationSwitch"}),
        NeededWidgets::Of<engine::Text>({"customTitle", "fpsLabel", "tVersion"}),
        NeededWidgets::Of<engine::Button>({"bAbCancel", "bAbOk", "bChooseAB", "bClose", "bCloseBlackBG", "bCloseDebug",
                                           "bDataPrivacy", "bInputCancel", "bInputOk", "bLang", "bMediationDebugger",
                                           "bPwdCancel", "bPwdOk", "bSound", "bVersion", "bVibration", "langEN",
                                           "pfDebugButton"}),
        NeededWidgets::Of<engine::InputField>({"customInput", "pwdInput"}),
        NeededWidgets::Of<engine::Dropdown>({"abDropdown"})};
    return needed;
}

}  // namespace lapmon
