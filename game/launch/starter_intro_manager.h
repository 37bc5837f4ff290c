#pragma once

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "game/core/game_types.h"
#include "game/core/intro_content.h"
#include "game/manager/intro_starter.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace lapmon {

// Introduces a new line's first monster: its picture, then its pages one after another, each
// closed by the player's tap; then a fresh purse and back to the board.
class StarterIntroManager : public engine::ComponentOf<StarterIntroManager, IntroStarter> {
public:
    engine::Ref<engine::GameObject> starterUI;
    engine::Ref<engine::Image> newMonsterImg;
    engine::Ref<engine::Text> infoText;
    std::vector<IntroData> introDatas;  // by catalogue index
    IntroData myData;

    void IntroTime(MonsterName monsterName) override;
    bool IntroOnShow() const override;
    // The introduction's card is switched on (its parent may still hide it).
    bool CardOn() const { return starterUI && starterUI->activeSelf(); }
    void AddToDump(nlohmann::json& state) const override;

private:
    engine::Routine TextSequence();
    void ShowPart(const engine::Component* part, bool shown);

    engine::RoutineHandle sequence_;
    std::string species_;
    int page_ = -1;  // the page on show; -1 before the first
};

}  // namespace lapmon
