#include "game/scenes/debug_tools.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "engine/core/log.h"
#include "engine/services/replay_keeper.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/core/m_data.h"
#include "game/manager/kelm_manager.h"
#include "game/scenes/standalone_battle_scene.h"
#include "game/services/qn_config.h"
#include "game/services/qn_manager.h"
#include "game/services/setting_manager.h"
#include "game/services/settings_debug_window.h"

namespace lapmon {
namespace {

// Consecutive threes of the catalogue form the lines: baby, teen, adult.
constexpr int kStagesPerLine = 3;

KelmManager* LiveManager(const char* tool) {
    KelmManager* manager = KelmManager::live.get();
    if (!manager) engine::Log::Warning(std::string(tool) + ": only a game scene has a board");
    return manager;
}

void ClosePanels() {
    if (SettingManager* settings = QnManager::instance ? QnManager::instance->settingManager.get() : nullptr)
        settings->CloseAll();
}

// A tool that leaves the scene closes the panels over it.
void LeaveScene(engine::World& world, int buildIndex) {
    ClosePanels();
    world.LoadScene(buildIndex);
}

int LineCount(const KelmManager& manager) { return static_cast<int>(manager.fullMonsterList.size()) / kStagesPerLine; }

bool AddCoins(const std::string& text) {
    KelmManager* manager = LiveManager("Add Coins");
    if (!manager) return false;
    std::optional<int> amount = WholeNumber(text, 1, std::numeric_limits<int>::max());
    if (!amount) {
        engine::Log::Warning("Add Coins takes a whole number of coins from 1 up");
        return false;
    }
    manager->AddCoin(*amount);
    return true;
}

// The line starts as after a completed line: the board empty, the price and spawn level back at
// their start, the book and the top bar on the new line, and its first monster introduced in
// view of the panels closed.
bool SkipToLine(const std::string& text) {
    KelmManager* manager = LiveManager("Skip To Line");
    if (!manager) return false;
    std::optional<int> line = WholeNumber(text, 1, LineCount(*manager));
    if (!line) {
        engine::Log::Warning("Skip To Line takes a line from 1 to " + std::to_string(LineCount(*manager)));
        return false;
    }
    ClosePanels();
    manager->StartNextLine((*line - 1) * kStagesPerLine);
    return true;
}

std::string CurrentLine() {
    const KelmManager* manager = KelmManager::live.get();
    if (!manager) return "";
    return std::to_string(MData::Load(kword::evolutionLine) / kStagesPerLine + 1);
}

}  // namespace

std::optional<int> WholeNumber(const std::string& text, int min, int max) {
    const std::string trimmed = Trimmed(text);
    if (trimmed.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(trimmed.c_str(), &end, 10);
    if (errno == ERANGE || end != trimmed.c_str() + trimmed.size() || value < min || value > max) return std::nullopt;
    return static_cast<int>(value);
}

// The run so far goes where a tester can take it; the tool's label says where in short, the log
// in full.
void SaveReplay(engine::Ref<engine::Text> label) {
    engine::ReplayKeeper::Kept kept = engine::ReplayKeeper::HasCurrent()
                                          ? engine::ReplayKeeper::Current().KeepReplay()
                                          : engine::ReplayKeeper::Kept{false, "this build records no replay"};
    if (kept.kept)
        engine::Log::Info("the replay so far is saved as " + kept.where);
    else
        engine::Log::Warning("no replay saved: " + kept.where);
    if (label) label->SetText(kept.kept ? "Saved " + std::filesystem::path(kept.where).filename().string() : "No replay kept");
}

void RegisterDebugTools(engine::World& world, engine::GameObject& fpsLabel) {
    SettingsDebugWindow::AddInputCustomDebug("Add Coins", AddCoins, nullptr);
    SettingsDebugWindow::AddInputCustomDebug("Skip To Line", SkipToLine, CurrentLine);
    SettingsDebugWindow::AddDirectCustomDebug(
        "Stand-alone Battle", [&world] { LeaveScene(world, *world.SceneIndex(kStandaloneBattleScene)); });
    SettingsDebugWindow::AddDirectCustomDebug("Show FPS", [label = engine::Ref<engine::GameObject>(&fpsLabel)] {
        if (label) label->SetActive(!label->activeSelf());
    });
    engine::Button* save = SettingsDebugWindow::AddDirectCustomDebug("Save Replay", nullptr);
    if (!save) return;
    engine::Ref<engine::Text> label(save->gameObject().GetComponentInChildren<engine::Text>(true));
    save->onClick.AddListener([label] { SaveReplay(label); });
}

}  // namespace lapmon
