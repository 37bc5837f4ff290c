#pragma once

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "game/core/game_types.h"

namespace engine {
class Text;
}

namespace lapmon {

class Monster;
class Tile;
class BoardHost;

// Shiny monsters: the per-species charge limits, and the offer after a purchase to make the new
// monster shiny with an advert or with coins. The offer holds the tile of its monster as well, so
// that a monster merged away or replaced hands the offer on to the one that took its place.
class ShinyManager : public engine::ComponentOf<ShinyManager> {
public:
    engine::Ref<BoardHost> host;
    engine::Ref<engine::GameObject> shinyUI;
    engine::Ref<engine::GameObject> loseItBtn;
    engine::Ref<engine::GameObject> watchVideoBtn;
    engine::Ref<engine::GameObject> shinyKamera;
    engine::Ref<engine::GameObject> buyShinyBtn;
    engine::Ref<engine::Text> shinyBuyPriceText;
    std::vector<int> shinyRates;                           // offer interval by species value
    std::vector<int> shinyBreedMax;                        // charge limit by species value
    std::vector<engine::Ref<engine::GameObject>> shinies;  // showcase model by catalogue index
    engine::Ref<Monster> theMonster;
    int priceFactor = 10;           // the coin price in spawn prices, from the content
    float declineDelaySeconds = 2;  // from the content

    void Update() override;
    void AddToDump(nlohmann::json& state) const override;

    void ShinyCheck(Monster& monster, int spawnCount);
    void WatchAd(bool withMoney);
    void Close();
    int ShinyLeftMaximum(MonsterName monsterName) const;
    bool OfferOpen() const;
    // The offer's monster: the one offered, or the one now on the tile it was last seen on.
    Monster* OfferedMonster() const;
    int Price() const;

private:
    bool Open();
    engine::Routine ShinyUIHandler();
    engine::Routine WaitForVideo();
    void MakeOfferedShiny();
    void ShowShowcase(int catalogueIndex);

    engine::Ref<Tile> offerTile;
    engine::RoutineHandle handlerRun_;
};

}  // namespace lapmon
