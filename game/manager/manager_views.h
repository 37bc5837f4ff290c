#pragma once

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {
class Image;
class Text;
class Slider;
class RectTransform;
}  // namespace engine

namespace lapmon {

// The game manager's interface references, one group per feature, wired by the scene builders.

// The coin balance, the spawn button and the quick-battle button.
struct SpawnView {
    engine::Ref<engine::Text> coinMainText;
    engine::Ref<engine::Text> coinPerSpawnText;
    engine::Ref<engine::Text> starterLevelText;
    engine::Ref<engine::Image> starterImg;
    engine::Ref<engine::Image> fightFill;
    engine::Ref<engine::RectTransform> fightButton;
};

// The speed-up, the extra-tile offer, the wake-up offer and the runner counter.
struct BoostsView {
    engine::Ref<engine::GameObject> speedUpText;
    engine::Ref<engine::Text> coinForSpeedUpText;
    engine::Ref<engine::Image> fasterBarFill;
    engine::Ref<engine::Text> runnerCountText;
    engine::Ref<engine::GameObject> lackOfSpacePanel;
    engine::Ref<engine::GameObject> noThanksToNewTile;
    engine::Ref<engine::Text> coinForTileText;
    engine::Ref<engine::GameObject> sleepyUI;
    // The speed-up's face: the kit's buy colour while coins pay for it, its advert colour otherwise.
    engine::Ref<engine::Image> speedUpFace;
    engine::Color speedUpPriceColor, speedUpAdvertColor;
};

// The evolution screen.
struct EvolutionView {
    engine::Ref<engine::GameObject> evolutionUI;
    engine::Ref<engine::Image> preSprite, nextSprite, preWhite, nextWhite;
    engine::Ref<engine::Text> evolutionText;
};

// The whole screens that take turns: the merge game, the battle and its result, the after-match
// screen, the completed line and the end of the content.
struct ScreensView {
    engine::Ref<engine::GameObject> levelUI;
    engine::Ref<engine::GameObject> battleUI;
    engine::Ref<engine::GameObject> afterMatchUI;
    engine::Ref<engine::GameObject> waitForUpdatesUI;
    engine::Ref<engine::GameObject> lineCompleteUI;
    engine::Ref<engine::Text> lineCompleteText;  // "Line N of 4"
    engine::Ref<engine::Image> lineCompletePicture;
    engine::Ref<engine::GameObject> resultCard;  // "Victory!" or "Defeat" over the battle
    engine::Ref<engine::Text> resultText;
    engine::Ref<engine::Image> resultPicture;  // the winner, and its name under the word
    engine::Ref<engine::Text> resultWinnerText;
};

// The top info bar: the line's three stages and the progress between them.
struct TopBarView {
    engine::Ref<engine::Image> stage1img, stage2img, stage3img;
    engine::Ref<engine::Image> stage2bo;
    engine::Ref<engine::Image> evoLineFillBar;
    engine::Ref<engine::Text> stage2evoLevelText, stage3evoLevelText;
    engine::Ref<engine::Slider> evoBar1Fill, evoBar2Fill;
    engine::Color lockedColor;  // from the content
    engine::Color evolutionLineFillColor;
};

// The collection book and its badge.
struct CollectionBookView {
    engine::Ref<engine::Transform> slotsParent;
    engine::Ref<engine::Transform> collectionBook;
    engine::Ref<engine::GameObject> newMonsterNotification;
    engine::Ref<engine::Text> collectionCount;  // "N/12": the species found so far
};

}  // namespace lapmon
