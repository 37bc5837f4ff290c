#pragma once

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace engine {
class Canvas;
class Image;
class ParticleSystem;
class Text;
}  // namespace engine

namespace lapmon {

class Monster;
class Tile;

// How a monster on the board answers the player, without touching its state: lifted above the
// board (larger, a shadow on the ground, drawn over everything) while dragged; a glow while a
// monster it could merge with is dragged; its head widgets named after its tile; a badge whose
// colour rises with the level within the stage, gold at the top level; a shake when a drop is
// refused; a burst and a rising "+1 level" after a merge. The head display stands over the head, or on the tile's front
// edge where another tile stands behind, so that it never covers a neighbour.
class MonsterLook : public engine::ComponentOf<MonsterLook> {
public:
    engine::Ref<Monster> monster;
    engine::Ref<engine::GameObject> dragShadow;
    engine::Ref<engine::Canvas> hud;
    engine::Ref<engine::Image> levelBadge;
    engine::Ref<engine::Text> levelUpPop;  // "+1 level", risen over the head display after a merge
    engine::Ref<engine::ParticleSystem> mergeBurst;
    float heightPerScale = 10;  // how tall the tile look stands per unit of its scale

    void Update() override;
    void AddToDump(nlohmann::json& state) const override;

    // A drop that found no place: the tile look shakes on its way home.
    void ShakeRefusal();
    // Names the head widgets "<name><suffix>".
    void NameWidgets(const std::string& suffix);
    bool lifted() const { return lifted_; }
    bool inFront() const { return inFront_; }
    bool glowing() const { return glowing_; }

private:
    void SetLifted(bool lifted);
    void SetGlowing(bool glowing);
    bool MatchesDragged() const;
    void ShowBadge();
    void PlaceHeadDisplay(const Tile& tile);
    float RunnerBadgeLift(const Tile& tile) const;
    void CelebrateLevel(int gained);
    engine::Routine RisePop(engine::Ref<engine::Transform> pop);

    bool lifted_ = false;
    bool glowing_ = false;
    bool inFront_ = false;
    int namedTile_ = -1;
    int shownLevel_ = 0;
    engine::RoutineHandle popRoutine_;  // the level last seen; 0 before the first look
    engine::Vec3 placedAt_;
};

}  // namespace lapmon
