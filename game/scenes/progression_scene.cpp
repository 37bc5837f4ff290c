/*
 * Builds the parts that follow a battle: the reward card, the starter introduction and the
 * quick-battle button. Widgets come from the caller's index, so the layout must be built before
 * BuildProgressionScene runs. The introduction is handed over through the manager's starterIntro
 * field, while button presses arrive through listeners that test a Ref before calling.
 */
#include "game/scenes/progression_scene.h"

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/battle/after_match.h"
#include "game/launch/starter_intro_manager.h"
#include "game/manager/kelm_manager.h"

namespace lapmon {
namespace {

void BuildAfterMatch(const WidgetIndex& ui, const EconomyTuning& economy, const FeedbackTuning& feedback) {
    engine::GameObject* screen = ui.Object("afterMatchUI");
    auto* afterMatch = screen->AddComponent<AfterMatch>();
    afterMatch->get2x = ui.Object("get2x");
    afterMatch->noThx = ui.Get<engine::Image>("noThx");
    afterMatch->earnedText = ui.Get<engine::Text>("earnedText");
    afterMatch->noThxB = ui.Get<engine::Button>("noThxB");
    afterMatch->rewardFactor = economy.afterMatchRewardFactor;
    afterMatch->closeDelaySeconds = feedback.rewardCardCloseSeconds;
    // The listeners outlive this function, so they capture a Ref by value and not the raw pointer;
    // a press while the Ref is empty does nothing.
    engine::Ref<AfterMatch> live(afterMatch);
    ui.Get<engine::Button>("get2x")->onClick.AddListener([live] {
        if (live) live->Get2X();
    });
    ui.Get<engine::Button>("noThxB")->onClick.AddListener([live] {
        if (live) live->Earnings(1);
    });
}

StarterIntroManager* BuildStarterIntro(engine::World& world, const GameData& data, const SceneCatalogue& scene,
                                       const WidgetIndex& ui) {
    auto* intro = world.CreateObject("starterIntro")->AddComponent<StarterIntroManager>();
    intro->starterUI = ui.Object("starterUI");
    intro->newMonsterImg = ui.Get<engine::Image>("newMonsterImg");
    intro->infoText = ui.Get<engine::Text>("infoText");
    // Each catalogue entry indexes content.intros: a catalogue of {4, 2} gives intros[4], then
    // intros[2]. introDatas is thus addressed by position in the catalogue, not by species number.
    for (int species : scene.catalogue) intro->introDatas.push_back(data.content.intros[species]);
    return intro;
}

}  // namespace

void BuildProgressionScene(engine::World& world, const GameData& data, const SceneCatalogue& scene,
                           const WidgetIndex& ui, KelmManager& manager) {
    BuildAfterMatch(ui, data.content.tuning.economy, data.content.tuning.feedback);
    manager.starterIntro = BuildStarterIntro(world, data, scene, ui);
    engine::Ref<KelmManager> live(&manager);
    ui.Get<engine::Button>("fightButton")->onClick.AddListener([live] {
        if (live) live->TimeForAQuickBattle();
    });
}

}  // namespace lapmon
