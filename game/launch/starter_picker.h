#pragma once

#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "game/core/content.h"
#include "game/core/game_types.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RigidBody;
class Text;
class Transform;
}  // namespace engine

namespace lapmon {

class AdsManager;

// The first run's choice of a starter: a dice is thrown, the face it settles on shows one of three
// starters, and the player takes it or watches an advert to roll again. Taking it plays a short
// fight with a bee and loads the starter's game scene. Later runs only pass on to that scene.
class StarterPicker : public engine::ComponentOf<StarterPicker> {
public:
    MonsterName starterName = MonsterName::spark;
    engine::Ref<engine::Transform> dice;
    engine::Ref<engine::Transform> diceStartPoint;
    engine::Ref<engine::Transform> kamera;
    engine::Ref<engine::Transform> puffFx;
    engine::Ref<engine::Transform> bee;
    engine::Ref<engine::Transform> beeBox;
    engine::Ref<engine::Transform> fightFx;
    engine::Ref<engine::Transform> fightMid;
    engine::Ref<engine::Transform> kameraFightPoint;
    engine::Ref<engine::Image> beeSprite;
    engine::Ref<engine::RigidBody> diceRB;
    // The starters' pictures on the dice's faces, each facing out along its own -z, upright along +y.
    std::vector<engine::Ref<engine::Transform>> facePictures;
    engine::Vec3 targetVelocity;
    engine::Color fadedColor;
    std::vector<engine::Ref<engine::Transform>> starters;  // spark, wolpupy, cheeck
    engine::Ref<engine::Transform> theStarter;
    bool adCalled = false;
    engine::Ref<engine::Button> pickBtn;
    engine::Ref<engine::GameObject> startUI;
    engine::Ref<engine::GameObject> selectionUI;
    engine::Ref<engine::Text> continueText;
    PickerTuning tuning;  // the throw and the waits, from the content

    void Awake() override;
    void AddToDump(nlohmann::json& state) const override;

    void StartGame();
    void PickCurrentStarter();
    void ReRoll();
    void ToGameScene();
    void Throw();
    void Action();
    float DiceVel() const;

private:
    void RollTheDice();
    void TurnResultTo(engine::Vec3 eye);
    void SpawnStarter();
    void Fight();
    void ReRollRewarded();
    void PlayPuffAgain();
    void Copy(const engine::Transform& effect) const;
    AdsManager* Ads() const;

    engine::Routine WaitForRest();
    engine::Routine ShowSelection();
    engine::Routine WaitForReRollAd();
    engine::Routine ChargeAtTheBee();
    engine::Routine FightHits();
    engine::Routine BeeIntoItsPicture();
    engine::Routine CameraToFightPoint();

    engine::RoutineHandle reRollWait_;
    bool picked_ = false;
};

}  // namespace lapmon
