#include "platform/autoplay/bot.h"

#include <algorithm>
#include <cmath>

#include "platform/autoplay/seen_state.h"

namespace lapmon::autoplay {
namespace {

using State = SeenState;

// A player glances at the board about twice a second while nothing calls for a move.
constexpr int kIdleFrames = 30;
constexpr int kAdvertFrames = 30;
constexpr int kTurnFrames = 5;
// The gauge's green zone reaches this far from the centre; a player aims somewhat inside it.
constexpr float kGreenAngle = 17.6f;
constexpr float kLeastAim = 2;
// The yellow zone runs from the green's edge to twice as far; aimed well inside it.
constexpr float kYellowAimFrom = 21;
constexpr float kYellowAimTo = 32;
// Coins kept back beyond a purchase before a boost is bought with coins.
constexpr int kBoostReserveSpawns = 2;
constexpr double kRepressSeconds = 5;
constexpr int kMergeTries = 2;
constexpr double kRetryMergeSeconds = 120;
// An attentive player watches an advert for a wake or a speed-up at most once in this long.
constexpr double kSpareAdvertSeconds = 60;
constexpr const char* kTapToContinue = "TAP TO CONTINUE";
constexpr const char* kIntroTapHint = "tap to continue";
// One run in this many takes the offer to skip the first line.
constexpr int kSkipOneRunIn = 4;

const Snapshot& Game(const State& state) { return state.game(); }

bool AdvertReady(const State& state) { return Or(Game(state).ads).ready; }

Move Wait(int frames) { return {Move::Kind::Wait, "", "", frames, ""}; }
Move Tap(std::string name, std::string advert = "") {
    return {Move::Kind::Tap, std::move(name), "", 1, std::move(advert)};
}
Move Drag(std::string from, std::string to) { return {Move::Kind::Drag, std::move(from), std::move(to), 1, ""}; }
std::string TileName(int id) { return "tile:" + std::to_string(id); }

const std::vector<Snapshot::Tile>& Tiles(const State& state) { return Or(Game(state).tiles); }

bool FreeTile(const State& state) {
    for (const Snapshot::Tile& tile : Tiles(state))
        if (tile.active && !tile.filled) return true;
    return false;
}

int Runners(const State& state) { return Or(Game(state).runners).count; }
int RunnerLimit(const State& state) { return Or(Game(state).runners).max; }
int Coins(const State& state) { return Or(Game(state).economy).coin; }
int SpawnPrice(const State& state) { return Or(Game(state).economy).coinPerSpawn; }
double Now(const State& state) { return Game(state).realtime; }

int TextNumber(const State& state, const std::string& name) {
    try {
        return std::stoi(state.Text(name));
    } catch (const std::exception&) {
        return 0;
    }
}

bool AdvertOnScreen(const State& state) { return Or(Game(state).ads).visible; }
bool BattleOn(const State& state) { return Or(Game(state).battle).running || state.Shows("battleUI"); }
bool SleepyShown(const State& state) { return state.Shows("sleepyUI"); }
bool TileOfferShown(const State& state) { return state.Shows("lackOfSpacePanel"); }
bool ShinyOfferShown(const State& state) { return Or(Game(state).shinyOffer).open; }
bool BookShown(const State& state) { return state.Shows("collectionBook"); }
bool EndShown(const State& state) { return state.Shows("waitForUpdatesUI"); }
bool PickerShown(const State& state) { return Game(state).scene == "picker"; }
bool EvolutionShown(const State& state) { return Or(Game(state).economy).evolutionShown; }
bool IntroShown(const State& state) { return Game(state).introShown.value_or(false); }
bool LineCompleteShown(const State& state) { return Or(Game(state).economy).lineCompleteShown; }
bool AfterMatchShown(const State& state) { return Or(Game(state).afterMatch).shown; }
bool BoardShown(const State& state) { return Game(state).tiles.has_value(); }
bool Settled(const std::optional<Snapshot::SlidingOffer>& offer) { return Or(offer).visible && !Or(offer).sliding; }
bool RainOfferShown(const State& state) { return Settled(Game(state).rainOffer); }
bool SkipOfferShown(const State& state) { return Settled(Game(state).skipOffer); }
bool TutorialShown(const State& state) { return Or(Game(state).tutorial).running; }
bool SettingsShown(const State& state) {
    return state.Shows("settingsPanel") || Game(state).debugWindowOpen.value_or(false) || state.Shows("pwdPopup");
}

}  // namespace

const std::vector<Bot::Screen>& Bot::Screens() {
    // The topmost first, as the layouts draw them: a tap lands on what lies on top.
    static const std::vector<Screen> screens = {
        {"advert", AdvertOnScreen, &Bot::PlayAdvert},
        {"settings", SettingsShown, &Bot::PlaySettings},
        {"end", EndShown, &Bot::PlayEnd},
        {"picker", PickerShown, &Bot::PlayPicker},
        {"lineComplete", LineCompleteShown, &Bot::PlayLineComplete},
        {"intro", IntroShown, &Bot::PlayIntro},
        {"afterMatch", AfterMatchShown, &Bot::PlayAfterMatch},
        {"shinyOffer", ShinyOfferShown, &Bot::PlayShinyOffer},
        {"sleepy", SleepyShown, &Bot::PlaySleepy},
        {"tileOffer", TileOfferShown, &Bot::PlayTileOffer},
        {"book", BookShown, &Bot::PlayBook},
        {"evolution", EvolutionShown, &Bot::PlayEvolution},
        {"battle", BattleOn, &Bot::PlayBattle},
        {"tutorial", TutorialShown, &Bot::PlayTutorial},
        {"skipOffer", SkipOfferShown, &Bot::PlaySkipOffer},
        {"rainOffer", RainOfferShown, &Bot::PlayRainOffer},
        {"board", BoardShown, &Bot::PlayBoard},
    };
    return screens;
}

Bot::Bot(unsigned long long seed) : random_(seed) {
    takesSkip_ = std::uniform_int_distribution<int>(1, kSkipOneRunIn)(random_) == 1;
}

// A screen's choice between taking and declining is made once, when it comes up.
Move Bot::Next(const State& state) {
    Move move = Wait(kIdleFrames);
    std::string seen = "loading";
    for (const Screen& screen : Screens())
        if (screen.shows(state)) {
            if (screen_ != screen.name) takeOffer_ = TakeOffer();
            seen = screen.name;
            move = (this->*screen.play)(state);
            break;
        }
    screen_ = seen;
    if (move.kind == Move::Kind::Tap) lastTap_ = move.target;
    return move;
}

// The settings panel (or its testers' windows) only opens by mistake: a tap meant for something
// that the gear covers. That target is given up and the panel closed.
Move Bot::PlaySettings(const State& state) {
    if (!lastTap_.empty()) covered_.insert(lastTap_);
    lastTap_.clear();
    for (const char* close : {"bPwdCancel", "bCloseDebug", "bClose"})
        if (state.Pressable(close)) return Tap(close);
    return Wait(kTurnFrames);
}

bool Bot::TakeOffer() { return std::uniform_int_distribution<int>(0, 1)(random_) == 1; }

// Rolls, then takes the starter shown or, now and then, rolls once more for an advert.
Move Bot::PlayPicker(const State& state) {
    if (state.Pressable("startButton")) return Tap("startButton");
    if (!state.Pressable("pickBtn")) return Wait(kTurnFrames);
    if (takeOffer_ && !rerolled_ && AdvertReady(state) && state.Pressable("reRollButton")) {
        rerolled_ = true;
        return Tap("reRollButton", "reroll");
    }
    return Tap("pickBtn");
}

// A completed line waits for a tap before the next one is introduced.
Move Bot::PlayLineComplete(const State& state) {
    return state.Pressable("lineCompleteUI") ? Tap("lineCompleteUI") : Wait(kTurnFrames);
}

// The screen ends on the first tap once it asks for one.
Move Bot::PlayEvolution(const State& state) {
    if (Or(Game(state).economy).evolutionText == kTapToContinue) return Tap("evolutionUI");
    return Wait(kTurnFrames);
}

// The doubled reward for an advert about every other time, the plain one otherwise.
Move Bot::PlayAfterMatch(const State& state) {
    const Snapshot::AfterMatch& afterMatch = Or(Game(state).afterMatch);
    if (takeOffer_ && afterMatch.offersDouble && AdvertReady(state) && state.Pressable("get2x")) {
        takeOffer_ = false;
        return Tap("get2x", "afterMatch");
    }
    if (afterMatch.noThanksReady && state.Pressable("noThxB")) return Tap("noThxB");
    return Wait(kTurnFrames);
}

Move Bot::PlayRainOffer(const State& state) {
    if (takeOffer_ && AdvertReady(state) && state.Pressable("rainWatchBtn")) return Tap("rainWatchBtn", "rain");
    if (state.Pressable("rainCloseBtn")) return Tap("rainCloseBtn");
    return Wait(kTurnFrames);
}

// Skipping the first line is this run's choice, made once: most runs play every line.
Move Bot::PlaySkipOffer(const State& state) {
    if (takesSkip_ && AdvertReady(state) && state.Pressable("skipWatchBtn")) return Tap("skipWatchBtn", "skip");
    if (state.Pressable("skipCloseBtn")) return Tap("skipCloseBtn");
    return Wait(kTurnFrames);
}

// Does what the step's text asks; between texts it watches.
Move Bot::PlayTutorial(const State& state) {
    std::optional<int> runner = Or(Game(state).tutorial).runnerTile;
    if (state.Shows("tutorialText0") || state.Shows("tutorialText2")) {
        if (state.Pressable("spawnButton")) return Tap("spawnButton");
    } else if (state.Shows("tutorialText3")) {
        if (std::optional<Move> merge = Merge(state)) return *merge;
    } else if (state.Shows("tutorialText4") && runner) {
        return Drag(TileName(*runner), "track");
    } else if (state.Shows("tutorialText5") && runner) {
        if (state.Shows("monsterCard" + std::to_string(*runner))) return Tap("monsterCard" + std::to_string(*runner));
    } else if (state.Shows("tutorialText6")) {
        return Tap("tutorialText6");
    }
    return Wait(kTurnFrames);
}

// A page is turned once its hint to tap shows.
Move Bot::PlayIntro(const State& state) {
    if (state.Text("infoText").find(kIntroTapHint) != std::string::npos) return Tap("starterUI");
    return Wait(kTurnFrames);
}

// The countdown rewards on its own.
Move Bot::PlayAdvert(const State&) { return Wait(kAdvertFrames); }

Move Bot::PlayEnd(const State&) { return {Move::Kind::Stop, "", "", 0, ""}; }

// A press stops the gauge where it stands when the press lands, which is where the dump saw it:
// the player taps once the needle is within the aim, picked anew for every hit. A monster whose
// green attack was seen to heal it is aimed at the yellow zone instead, which hurts the rival.
Move Bot::PlayBattle(const State& state) {
    const Snapshot::Battle& battle = Or(Game(state).battle);
    const std::string& species = battle.playerSpecies;
    if (battle.lastHitBy == "player" && battle.lastHitKind == "green heal") greenHeals_.insert(species);
    if (battle.turn != "player" || !battle.gaugeSwinging || !state.Pressable("hitBtn")) return Wait(kTurnFrames);
    float angle = std::fabs(battle.gaugeAngle);
    if (greenHeals_.count(species)) return angle > kYellowAimFrom && angle < kYellowAimTo ? Tap("hitBtn") : Wait(1);
    if (aim_ == 0) aim_ = std::uniform_real_distribution<float>(kLeastAim, kGreenAngle + 2)(random_);
    if (angle > aim_) return Wait(1);
    aim_ = 0;
    return Tap("hitBtn");
}

Move Bot::PlaySleepy(const State& state) {
    if (SparesAnAdvert(state) && state.Pressable("sleepyAdButton")) return SpareAdvert(state, "sleepyAdButton", "wake");
    if (state.Pressable("sleepyCloseButton")) return Tap("sleepyCloseButton");
    return Wait(kIdleFrames);
}

// Coins first; an advert when the coins fall short; the refusal once it shows.
Move Bot::PlayTileOffer(const State& state) {
    if (state.Pressable("tileByCoinButton")) return Tap("tileByCoinButton");
    if (AdvertReady(state) && state.Pressable("tileByAdButton")) return Tap("tileByAdButton", "extraTile");
    if (state.Pressable("noThanksToNewTile")) return Tap("noThanksToNewTile");
    return Wait(kIdleFrames);
}

Move Bot::PlayShinyOffer(const State& state) {
    int price = Or(Game(state).shinyOffer).price;
    bool take = takeOffer_;
    if (take && Coins(state) >= price + SpawnPrice(state) && state.Pressable("buyShinyBtn")) return Tap("buyShinyBtn");
    if (take && AdvertReady(state) && state.Pressable("watchVideoBtn")) return Tap("watchVideoBtn", "shiny");
    if (state.Pressable("loseItBtn")) return Tap("loseItBtn");
    return Wait(kIdleFrames);
}

Move Bot::PlayBook(const State& state) {
    if (state.Pressable("collectionBookClose")) return Tap("collectionBookClose");
    return Wait(kIdleFrames);
}

Move Bot::PlayBoard(const State& state) {
    // The quick battle is offered only until the next purchase; a press it ignored is not repeated
    // at once.
    double now = Now(state);
    if (state.Pressable("fightButton") && now - lastFightPress_ > kRepressSeconds) {
        lastFightPress_ = now;
        return Tap("fightButton");
    }
    for (auto choice :
         {&Bot::Merge, &Bot::CallBackForMerge, &Bot::SendRunner, &Bot::Wake, &Bot::Buy, &Bot::Boost, &Bot::Door})
        if (std::optional<Move> move = (this->*choice)(state)) return *move;
    return Wait(kIdleFrames);
}

// The highest equal pair at home; the dragged one must be awake, the one it lands on need not be.
std::optional<Move> Bot::Merge(const State& state) {
    const std::vector<Piece>& pieces = state.Pieces();
    double now = Now(state);
    if (triedMerge_) {
        for (const Piece& piece : pieces)
            if (piece.tile == triedMerge_->from && piece.species == triedMerge_->species &&
                piece.level == triedMerge_->level) {
                FailedMerge& failed = failedMerges_[{piece.species, piece.level}];
                failed = {std::min(failed.times + 1, kMergeTries), now};
            }
        triedMerge_.reset();
    }
    const Piece* bestFrom = nullptr;
    const Piece* bestOnto = nullptr;
    for (const Piece& from : pieces)
        for (const Piece& onto : pieces)
            if (from.tile != onto.tile && from.CanRun() && onto.Home() && from.SameAs(onto) &&
                !Refused(from.species, from.level, now) && (!bestFrom || from.level > bestFrom->level)) {
                bestFrom = &from;
                bestOnto = &onto;
            }
    if (!bestFrom) return std::nullopt;
    triedMerge_ = TriedMerge{bestFrom->tile, bestFrom->species, bestFrom->level};
    return Drag(TileName(bestFrom->tile), TileName(bestOnto->tile));
}

bool Bot::Refused(const std::string& species, int level, double now) const {
    auto found = failedMerges_.find({species, level});
    return found != failedMerges_.end() && found->second.times >= kMergeTries &&
           now - found->second.at < kRetryMergeSeconds;
}

// A runner with an equal monster at home comes back to merge with it.
std::optional<Move> Bot::CallBackForMerge(const State& state) {
    const std::vector<Piece>& pieces = state.Pieces();
    for (const Piece& runner : pieces) {
        if (!runner.Running()) continue;
        for (const Piece& home : pieces)
            if (home.Home() && home.SameAs(runner) &&
                !Refused(home.species, home.level, Now(state)) &&
                state.Shows("monsterCard" + std::to_string(runner.tile)))
                return Tap("monsterCard" + std::to_string(runner.tile));
    }
    return std::nullopt;
}

// The strongest rested monster runs; on a full track it takes the place of a weaker runner.
std::optional<Move> Bot::SendRunner(const State& state) {
    const std::vector<Piece>& pieces = state.Pieces();
    const Piece* best = nullptr;
    const Piece* weakestRunner = nullptr;
    for (const Piece& piece : pieces) {
        if (piece.CanRun() && (!best || piece.level > best->level)) best = &piece;
        if (piece.Running() && (!weakestRunner || piece.level < weakestRunner->level)) weakestRunner = &piece;
    }
    if (!best) return std::nullopt;
    if (Runners(state) < RunnerLimit(state)) return Drag(TileName(best->tile), "track");
    std::string card = weakestRunner ? "monsterCard" + std::to_string(weakestRunner->tile) : "";
    if (weakestRunner && best->level > weakestRunner->level + 1 && state.Shows(card)) return Tap(card);
    return std::nullopt;
}

bool Bot::SparesAnAdvert(const State& state) const {
    return AdvertReady(state) && Now(state) - lastSpareAdvert_ >= kSpareAdvertSeconds;
}

Move Bot::SpareAdvert(const State& state, std::string button, std::string purpose) {
    lastSpareAdvert_ = Now(state);
    return Tap(std::move(button), std::move(purpose));
}

// A sleeper is woken by an advert when the track has room for it, now and then.
std::optional<Move> Bot::Wake(const State& state) {
    if (!SparesAnAdvert(state) || Runners(state) >= RunnerLimit(state)) return std::nullopt;
    for (const Piece& piece : state.Pieces())
        if (piece.Home() && piece.asleep) return Tap(TileName(piece.tile));
    return std::nullopt;
}

// A purchase on a free tile; on a full board the press asks for another tile.
std::optional<Move> Bot::Buy(const State& state) {
    if (!state.Pressable("spawnButton") || Coins(state) < SpawnPrice(state)) return std::nullopt;
    bool boardFull = !FreeTile(state);
    int activeTiles = 0;
    const std::vector<Snapshot::Tile>& tiles = Tiles(state);
    for (const Snapshot::Tile& tile : tiles) activeTiles += tile.active ? 1 : 0;
    if (boardFull && activeTiles >= static_cast<int>(tiles.size())) return std::nullopt;
    return Tap("spawnButton");
}

// The speed-up while monsters run: with coins to spare, or by an advert.
std::optional<Move> Bot::Boost(const State& state) {
    if (Runners(state) == 0 || !state.Pressable("speedUpButton") || Game(state).timeScale > 1)
        return std::nullopt;
    if (state.Shows("speedUpAdMark")) {
        if (SparesAnAdvert(state)) return SpareAdvert(state, "speedUpButton", "speedUp");
        return std::nullopt;
    }
    int price = TextNumber(state, "coinForSpeedUpText");
    if (state.Shows("coinForSpeedUpText") && Coins(state) >= price + kBoostReserveSpawns * SpawnPrice(state))
        return Tap("speedUpButton");
    return std::nullopt;
}

// A door's unlock button stands on the track; its label shows while it is offered.
std::optional<Move> Bot::Door(const State& state) {
    if (!AdvertReady(state)) return std::nullopt;
    const Snapshot::Doors& doors = Or(Game(state).doors);
    for (const auto& [door, button] : {std::pair{&doors.door2, "d2b"}, std::pair{&doors.door3, "d3b"}})
        if (door->offered && !covered_.count(button) &&
            state.Shows(std::string(button) + "Label"))
            return Tap(button, "door");
    return std::nullopt;
}

}  // namespace lapmon::autoplay
