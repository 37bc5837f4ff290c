#pragma once

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/render/audio_source.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/core/content.h"
#include "game/core/game_types.h"
#include "game/manager/battle_starter.h"
#include "game/manager/game_feedback.h"

namespace lapmon {

class BattleMonster;
class GaugeBarController;

// The turn-based battle between the line's monster and its rival: the gauge decides the player's
// hits, a draw the rival's; a bar at zero ends it with a close-up on the winner.
class BattleManager : public engine::ComponentOf<BattleManager, BattleStarter> {
public:
    engine::Ref<engine::GameObject> infoUI;
    engine::Ref<engine::GameObject> hitBtn;
    engine::Ref<engine::GameObject> playersTurnUI;
    engine::Ref<engine::GameObject> rivalsTurnUI;
    engine::Ref<engine::Text> infoText;
    engine::Ref<engine::Text> playerMNameText, rivalMNameText;
    engine::Ref<engine::Text> playerLvlText, rivalLvlText;
    engine::Ref<engine::Image> playerSpriteImg, rivalSpriteImg;
    engine::Ref<engine::Slider> playerFill, rivalFill;
    engine::Ref<engine::Transform> playerPoint, rivalPoint;
    engine::Ref<engine::Transform> needlePivot;
    engine::Ref<engine::Transform> confettiFX;
    engine::Ref<engine::Transform> playerLookPoint, rivalLookPoint;
    engine::Ref<engine::Transform> playerFocus, rivalFocus;  // what each side's close-up looks at
    engine::Ref<engine::Transform> gaugeBar;
    std::vector<engine::Ref<BattleMonster>> playerMonsterObjects;  // by catalogue index
    std::vector<engine::Ref<BattleMonster>> rivalMonsters;         // by catalogue index
    BattleTuning numbers;  // damage ranges, needle range, the rival's bands, the rival's delay
    engine::Ref<engine::AudioSource> selfHitSFX;
    bool playersTurn = true;
    engine::Ref<BattleMonster> playerMonster, rivalMonster;
    bool battleEnded = false;
    bool wasAQuickie = false;
    MonsterName myMonster = MonsterName::spark;

    void Start() override;
    void AddToDump(nlohmann::json& state) const override;
    bool running() const { return running_; }
    // Whose move it is: "none" once the battle ended, "player", "rival", or "hit" while one lands.
    const char* Turn() const;
    // The needle on the gauge, when the gauge has one.
    const GaugeBarController* Gauge() const;
    // Who struck last ("player" or "rival"; empty before the first hit) and with what kind of hit.
    const std::string& lastHitBy() const { return lastHit_.by; }
    const std::string& lastHitKind() const { return lastHit_.kind; }
    // "player" or "rival" once decided; empty before.
    const std::string& winner() const { return winner_; }

    void BattleTime(MonsterName pMonster, bool wasQuickie) override;
    void Hit(HitVal hitVal);
    void RivalsHit();
    void PlayersTurn();
    void FetchLevels();
    void PlayerVictory();
    void PlayerFailure();
    void OpenConfetti();
    void UpdateTurnUI(bool isPlayer);

private:
    // What the dump shows of the last hit: who struck, the kind and the amount.
    struct LastHit {
        std::string by, kind;
        float amount = 0;
    };
    using Step = void (BattleManager::*)();

    engine::Routine RotateNeedle();
    engine::Routine ContinueTime();
    engine::Routine ReplayTime();
    // Runs `step` after `seconds`, unless by then this battle is decided or another has begun.
    engine::Routine Later(float seconds, Step step);

    void SetUpMonsters(int index);
    void LeaveArena();
    void ShowNames();
    // Starts the bar's fall by `amount`; whether its owner survives is decided at once.
    bool ApplyAmount(engine::Slider& bar, float amount);
    void Heal(engine::Slider& bar, float amount);
    // `felt`: the rival's hit on the player's monster, which the phone answers too.
    void AnswerHit(const BattleMonster& hit, float amount, GameFeedback::Band band, bool felt = false);
    engine::Routine ShowResult(bool victory);
    void SelfHit(BattleMonster& self, engine::Slider& bar, float amount, Step beaten);
    void LandAttack(BattleMonster& attacker, BattleMonster& defender, engine::Slider& own, engine::Slider& other,
                    float amount, int attackNo, bool isGood, Step beaten);
    void EndOn(const engine::Ref<engine::Transform>& lookPoint, const BattleMonster* winner,
               const engine::Ref<engine::Transform>& winnersPoint);
    // The info line: a text key, or an attack or a name as it is.
    void SetInfo(const std::string& key);
    void Show(const engine::Ref<engine::GameObject>& object, bool shown);

    int battleNumber_ = 0;
    bool running_ = false;
    int playerLevel_ = 0, rivalLevel_ = 0;
    LastHit lastHit_;
    std::string winner_;
    std::string result_;  // "victory" or "defeat" while the result card shows
};

}  // namespace lapmon
