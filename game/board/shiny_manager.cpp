/*
 * Runs the offer to make a monster shiny for coins or for an advert. ShinyCheck remembers the
 * monster and its tile and, at the interval set for the species, queues the offer with the host,
 * which opens, tests and closes it through callbacks. Whether the offer is open is read from
 * shinyUI itself, with no flag beside it. The monster is looked up again at each step, since it
 * may be gone or replaced by then.
 */
#include "game/board/shiny_manager.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/ui/text.h"
#include "game/board/board_host.h"
#include "game/board/monster.h"
#include "game/board/tile.h"
#include "game/core/saturating.h"
#include "game/core/texts.h"

namespace lapmon {
namespace {
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.get()) o->SetActive(shown);
}
}  // namespace

// The monster may move to another tile by a merge; the offer follows it while it lives.
void ShinyManager::Update() {
    // The tile is taken over only when it confirms that it holds this monster. Once the monster is
    // gone, the last such tile stays for OfferedMonster to fall back on.
    if (Monster* monster = theMonster.get())
        if (Tile* tile = monster->myTile.get(); tile && tile->GetMonsterData() == monster) offerTile = tile;
}

Monster* ShinyManager::OfferedMonster() const {
    if (Monster* monster = theMonster.get()) return monster;
    Tile* tile = offerTile.get();
    return tile ? tile->GetMonsterData() : nullptr;
}

void ShinyManager::ShinyCheck(Monster& monster, int spawnCount) {
    theMonster = &monster;
    offerTile = monster.myTile;
    auto species = static_cast<size_t>(monster.monsterName);
    int rate = species < shinyRates.size() ? shinyRates[species] : 0;
    // With a rate of 3, spawn counts 3, 6 and 9 bring an offer. A rate of zero, also used for a
    // species outside the table, means no offer, and testing it first keeps the remainder from
    // dividing by zero.
    if (rate <= 0 || spawnCount % rate != 0 || !host) return;
    engine::Ref<ShinyManager> self(this);
    host->AskOffer({"shiny",
                    [self] { return self && self->Open(); },
                    [self] { return self && self->OfferOpen(); },
                    [self] {
                        if (self) self->Close();
                    }});
}

// The offer waits its turn; by then its monster may be gone.
bool ShinyManager::Open() {
    Monster* monster = OfferedMonster();
    if (!monster) return false;
    ShowShowcase(host ? host->FindIndexOfName(monster->monsterName) : -1);
    // An earlier run still in its delay would show the decline button too soon in this new
    // showing.
    StopRoutine(handlerRun_);
    handlerRun_ = StartRoutine(ShinyUIHandler());
    return true;
}

void ShinyManager::ShowShowcase(int catalogueIndex) {
    for (int i = 0; i < static_cast<int>(shinies.size()); ++i) SetShown(shinies[i], i == catalogueIndex);
}

int ShinyManager::Price() const { return SaturatingMul(priceFactor, host ? host->SpawnPrice() : 0); }

engine::Routine ShinyManager::ShinyUIHandler() {
    SetShown(shinyKamera, true);
    SetShown(shinyUI, true);
    SetShown(loseItBtn, false);
    SetShown(watchVideoBtn, true);
    // Decided once, at opening; WatchAd tests the coins again before it takes them.
    SetShown(buyShinyBtn, host && host->Coins() >= Price());
    Texts::ShowNumber(shinyBuyPriceText.get(), Price());
    co_await engine::Wait(declineDelaySeconds);
    SetShown(loseItBtn, true);
}

void ShinyManager::WatchAd(bool withMoney) {
    if (!OfferOpen()) return;
    if (!withMoney) {
        // With the button gone, a second press cannot start a second wait.
        SetShown(watchVideoBtn, false);
        StartRoutine(WaitForVideo());
        return;
    }
    if (!host || host->Coins() < Price()) return;
    host->AddCoin(-Price());
    MakeOfferedShiny();
    Close();
}

// The wait belongs to the offer: a decline or a purchase meanwhile ends it without an advert.
engine::Routine ShinyManager::WaitForVideo() {
    co_await engine::Until([this] { return !OfferOpen() || (host && host->RewardedAdReady()); });
    if (!OfferOpen() || !host) co_return;
    // Closed before the advert plays, so that WatchAd refuses a coin purchase in the meantime. An
    // advert without a reward does not reopen the offer.
    Close();
    bool rewarded = co_await host->ShowRewarded();
    if (rewarded) MakeOfferedShiny();
}

void ShinyManager::MakeOfferedShiny() {
    if (Monster* monster = OfferedMonster()) monster->MakeItShiny(ShinyLeftMaximum(monster->monsterName));
}

void ShinyManager::Close() {
    StopRoutine(handlerRun_);
    SetShown(shinyKamera, false);
    SetShown(shinyUI, false);
    // No model has index -1, so this hides them all.
    ShowShowcase(-1);
}

bool ShinyManager::OfferOpen() const { return shinyUI && shinyUI->activeSelf(); }

int ShinyManager::ShinyLeftMaximum(MonsterName monsterName) const {
    auto value = static_cast<size_t>(monsterName);
    return value < shinyBreedMax.size() ? shinyBreedMax[value] : 0;
}

void ShinyManager::AddToDump(nlohmann::json& state) const {
    const Monster* monster = OfferedMonster();
    const Tile* tile = monster ? monster->myTile.get() : nullptr;
    state["shinyOffer"] = {{"open", OfferOpen()},
                           {"tile", tile ? nlohmann::json(tile->tileID) : nlohmann::json(nullptr)},
                           {"price", Price()}};
}

}  // namespace lapmon
