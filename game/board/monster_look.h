#pragma once

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/physics/camera.h"

namespace engine {
class Canvas;
class Image;
class Text;
}  // namespace engine

namespace lapmon {

class Monster;
class Tile;

// How a monster on the board answers the player, without touching its state: lifted above the
// board (larger, a shadow on the ground, drawn over everything) while dragged; a glow while a
// monster it could merge with is dragged; its head widgets named after its tile; a badge whose
// colour rises with the level within the stage, gold at the top level; a shake when a drop is
// refused. The head display lies on the monster's own tile: on its front edge where another tile
// stands behind or the row in front stands well apart, else beside the feet, so that it never
// covers a neighbour or the track; a runner's rides on the lane before its feet. Merges and
// level-ups are answered by the game.
class MonsterLook : public engine::ComponentOf<MonsterLook> {
public:
    engine::Ref<Monster> monster;
    engine::Ref<engine::GameObject> dragShadow;
    engine::Ref<engine::Canvas> hud;
    engine::Ref<engine::Image> levelBadge;
    float frontEdge = 0.5f;     // from the middle of a tile of scale 1 to its front edge
    float sideEdge = 0.5f;      // from the middle of a tile of scale 1 to its side edge

    void Update() override;
    void AddToDump(nlohmann::json& state) const override;

    // A drop that found no place: the tile look shakes on its way home.
    void ShakeRefusal();
    // Names the head widgets "<name>@<owner>", unique in the dump: a template's owner is its
    // species, a placed monster's its tile ("levelText@tile3").
    void NameWidgets(const std::string& owner);
    void NameAfter(const Tile& tile);
    bool lifted() const { return lifted_; }
    bool inFront() const { return inFront_; }
    bool glowing() const { return glowing_; }
    // Where the badge stands on the screen of `view`; hud must be set.
    engine::Vec3 BadgeOnScreen(const engine::Camera::ScreenView& view) const;

private:
    void SetLifted(bool lifted);
    void SetGlowing(bool glowing);
    bool MatchesDragged() const;
    void ShowBadge();
    void FitBadge(float width);
    void PlaceHeadDisplay(const Tile& tile);
    engine::Vec3 FrontEdge(const Tile& tile) const;
    engine::Vec3 BesideFeet(const Tile& tile, float side) const;
    engine::Vec3 RunnerAhead() const;
    bool HiddenByRowInFront(const Tile& tile) const;
    float RunnerBadgeLift(const Tile& tile);

    bool lifted_ = false;
    bool glowing_ = false;
    bool inFront_ = false;
    int namedTile_ = -1;
    engine::Vec3 placedAt_;
    // The tile placedAt_ was last checked against, and its placement stamp then.
    const Tile* stampedTile_ = nullptr;
    uint64_t tileStamp_ = 0;
    // Every runner reads every other badge each frame: each is projected again only once it or
    // the camera moved.
    struct Projected {
        const engine::Transform* badge = nullptr;
        uint64_t stamp = 0;
        engine::Camera::ScreenView view;
        engine::Vec3 point;
    };
    mutable Projected badgeOnScreen_;
    std::vector<engine::Vec3> othersOnScreen_;  // RunnerBadgeLift's, kept to spare a frame allocations
};

}  // namespace lapmon
