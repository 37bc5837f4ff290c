#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json_reader.h"
#include "engine/core/math.h"
#include "game/core/battle_content.h"
#include "game/core/game_types.h"
#include "game/core/intro_content.h"

namespace lapmon {

// A catalogue holds every species once, in the order the player meets them.
inline constexpr std::size_t kCatalogueSize = kSpeciesCount;

// The game scenes that carry a catalogue, in starter order.
inline constexpr std::array<std::string_view, 3> kStarterSceneNames = {"starter1", "starter2", "starter3"};

// A content file that the game cannot use; the message names the file and the field.
using ContentError = engine::DataError;

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

enum class BodyShape { roundBody, tallBody, longBody };
enum class EarKind { none, pointy, round, floppy, antenna };
enum class TailKind { none, flame, bushy, thin, stub, leaf };
enum class EyeKind { round, big, sleepy, fierce };

// Parameters of the procedural creature mesh and picture.
struct SpeciesArt {
    Rgb body, belly, accent;
    float size = 1.0f;
    BodyShape bodyShape = BodyShape::roundBody;
    EarKind ears = EarKind::none;
    int horns = 0;
    int wings = 0;
    int spikes = 0;  // along the back
    int stripes = 0;  // dark bands round the body, in the accent colour
    TailKind tail = TailKind::none;
    EyeKind eyes = EyeKind::round;
};

// The box a species' model fills, in the model's own units (feet on y = 0, facing -z), as the
// renderer builds it from the art parameters.
struct CreatureBounds {
    engine::Vec3 min, max;
};
CreatureBounds BoundsOf(const SpeciesArt& art);

// One species' template values; `stage` is 1 baby, 2 teen, 3 adult, 0 for the placeholder.
struct SpeciesData {
    std::string name;
    std::string displayName;
    int stage = 0;
    int levelno = 0;
    int evolutionLevel = 1;
    int startingLevel = 1;
    int earningPerRound = 0;
    int earningPerLevel = 0;
    bool finalMonster = false;
    SpeciesArt art;
};

// A game scene's catalogue and its maps; species are MonsterName values.
struct SceneCatalogue {
    std::string sceneName;
    std::array<int, kCatalogueSize> catalogue{};       // species by catalogue index
    std::array<int, kCatalogueSize> nameToIndexMap{};  // catalogue index by species
    std::array<int, kCatalogueSize> nextEvoMap{};      // next stage's index, -1 after an adult
};

struct EconomyTuning {
    int startCoins = 0;
    int startPrice = 0;
    int priceStepMin = 0;
    int priceStepMax = 0;
    int newLinePurseMin = 0;
    int newLinePurseMax = 0;
    std::vector<int> levelUpPerTotalSpawnCount;
    int quickBattleChargeEvery = 0;
    float afterMatchRewardFactor = 0;
};

struct BoardTuning {
    int baseTiles = 0;
    int maxTiles = 0;
    // On a board of four tiles a row the tallest monster stands at narrowMonsterShare of its size
    // and the others nearer to it (heights pressed together by the power narrowGrowthPower), so
    // that every monster fits between the rows and the small ones stay large enough to read.
    float narrowMonsterShare = 1;
    float narrowGrowthPower = 1;
};

// The details levels add to a monster's look: a tuft, spots, a brighter accent, a bigger badge ring.
constexpr std::size_t kLevelDetails = 4;

struct MonsterTuning {
    float expMultiplier = 0;
    // Within a stage a monster grows from growthFirst to growthLast of its stage's art size.
    float growthFirst = 0;
    float growthLast = 0;
    // Levels above the stage's first at which the look gains its next detail, in order: a tuft,
    // spots, a brighter accent, a bigger badge ring.
    std::vector<int> detailSteps;
    int payoutsBeforeSleep = 0;
    int payoutLevelCap = 0;
    float restPerSecond = 0;
};

// Lap duration: speed = level x lapSpeedPerLevel within [lapSpeedMin, lapSpeedMax], then
// lapBaseSeconds / speed within [lapSecondsMin, lapSecondsMax].
struct RunTuning {
    int tilesPerRunner = 0;
    int maxRunnerCount = 0;
    float lapBaseSeconds = 0;
    float lapSpeedPerLevel = 0;
    float lapSpeedMin = 0;
    float lapSpeedMax = 0;
    float lapSecondsMin = 0;
    float lapSecondsMax = 0;
    std::vector<Rgb> trailColors1;
};

struct BoostTuning {
    float speedUpTimeScale = 0;
    float speedUpSeconds = 0;
    int speedUpPriceFactor = 0;
    int extraTilePriceFactor = 0;
};

struct ShinyTuning {
    int shinyPriceFactor = 0;
    float declineDelaySeconds = 0;                    // the offer shows its decline button this long after opening
    std::array<int, kCatalogueSize> shinyRates{};     // by species value
    std::array<int, kCatalogueSize> shinyBreedMax{};  // by species value
};

struct DoorTuning {
    float showInterval = 0;
    float door3DelaySeconds = 0;  // after door 2 is owned, before door 3 may be offered
    float retrySeconds = 0;       // between two tests of whether a door may be offered
    float popSeconds = 0;
};

// The first-time tutorial's waits and hand loops, in seconds of game time; the follow distance in
// world units across the ground.
struct TutorialTuning {
    float startDelaySeconds = 0;
    float firstBuyShownSeconds = 0;  // the board is shown this long after the first purchase
    float mergeHandSeconds = 0;
    float trackHandSeconds = 0;
    float followSeconds = 0;   // the runner is followed at least this long
    float finishDistance = 0;  // and until it is this close to the finish
};

// The rain and skip offers' timers and slides, in seconds of game time and canvas pixels.
struct OfferTuning {
    float rainFirstCheckSeconds = 0;
    float rainRecheckSeconds = 0;
    float rainShowDelaySeconds = 0;
    float rainSlideHeight = 0;
    float rainSlideSeconds = 0;
    float rainReturnSeconds = 0;
    float skipFirstSeconds = 0;
    float skipReturnSeconds = 0;
    float skipSlideDistance = 0;
    float skipSlideSeconds = 0;
    float skipCloseDelaySeconds = 0;
    float skipCloseFadeSeconds = 0;
    int firstLineLastIndex = 0;  // the catalogue index of the first line's adult
    float offerGapSeconds = 0;   // the board stays clear this long between two offers
};

// Damage amounts in health-bar units (0 to 1); needle, bands and gauge speed in degrees.
struct BattleTuning {
    float yellowDamageMin = 0, yellowDamageMax = 0;
    float greenDamageMin = 0, greenDamageMax = 0;
    float redDamageMin = 0, redDamageMax = 0;
    float needleMin = 0, needleMax = 0;
    float greenMin = 0, greenMax = 0;
    float redMin = 0, redMax = 0;
    float yellowMin = 0, yellowMax = 0;
    float gaugeSpeed = 0;
    float rivalDelayMin = 0, rivalDelayMax = 0;
    int rivalLevelOffsetMin = 0, rivalLevelOffsetMax = 0;  // both inclusive
    int levelWithoutBoard = 0;                             // the player's level shown with an empty board
    float healShareMin = 0;                                // a heal restores this share of its amount or more
};

struct StandaloneBattleTuning {
    int playerLevel = 0;
    int enemyLevel = 0;
    float playerStartHealth = 0;
    float enemyStartHealth = 0;
    float playerExp = 0;
    float enemyExp = 0;
    float playerDamageAmount = 0;
    float enemyDamageAmount = 0;
    float toIdleSpeed = 0;
    float toPlayerSpeed = 0;
    float toEnemySpeed = 0;
    float digTime = 0;
    std::string firstEnemyAttack;  // "digGround" or "spit"
};

// The launch scene's delays and the loading label's swing, in degrees a second.
struct LaunchTuning {
    float abStuffDelay = 0;
    float loadSceneDelay = 0;
    float abLoadDelay = 0;
    float labelSwingSpeed = 0;
};

// The dice throw and the picker's waits. The dice is tilted by whole draws in
// [tiltDrawMin, tiltDrawMax] times a factor in [tiltFactorMin, tiltFactorMax] and spun by
// torquePerDraw times whole draws in [0, torqueDrawMax]; heights are world heights of the scene.
struct PickerTuning {
    std::array<float, 3> targetVelocity{};
    Rgb fadedColor;
    int tiltDrawMin = 0, tiltDrawMax = 0;
    float tiltFactorMin = 0, tiltFactorMax = 0;
    int torqueDrawMax = 0;
    float torquePerDraw = 0;
    float resultSeconds = 0;   // the dice at rest shows the face that came up, turned to the player
    float panelDelay = 0;      // from the starter's arrival to the selection panel
    float pickDelay = 0;       // from the panel to the pick button taking presses
    float actionDelay = 0;     // from the pick to the bee's flight
    float sceneLoadDelay = 0;  // from the last camera turn to the game scene
    float starterDropHeight = 0;
    float starterLandHeight = 0;
};

// How the game answers an action: seconds of game time, canvas pixels, scale factors and the
// colours of the answers.
// Vibration patterns for answers that the haptics' own kinds do not cover: milliseconds of
// vibration and pause in turn.
struct HapticPatterns {
    std::vector<int> purchase, coinsLanded, hitTaken, lineComplete;
};

struct FeedbackTuning {
    float pressPunch = 0, pressPunchSeconds = 0;
    float purchaseFlySeconds = 0;
    int purchaseCoins = 0;
    float dropSquash = 0, dropSquashSeconds = 0;
    float mergeMeetSeconds = 0;  // the two monsters move together before the flash
    float mergeFlashSeconds = 0;
    int mergeStars = 0;
    float mergePop = 0, mergePopSeconds = 0;
    float floatRise = 0, floatSeconds = 0;
    int floatFontSize = 0, badgeFontSize = 0;
    float floatOutline = 0;  // the dark edge round floating numbers, in canvas pixels
    int payoutCoinsMin = 0, payoutCoinsMax = 0;
    float payoutFlyMinSeconds = 0, payoutFlyMaxSeconds = 0;
    float coinSize = 0;
    float counterRollSeconds = 0, counterPunch = 0, counterPunchSeconds = 0;
    float purseRollSeconds = 0;  // the counter's roll to a new line's purse
    int rewardCoins = 0;  // doubled rewards fly twice as many
    float rewardFlySeconds = 0;
    float rewardCardCloseSeconds = 0;  // the card stays while its coins leave it
    float hitFlashSeconds = 0, shakePixels = 0, shakeSeconds = 0;
    float resultCardSeconds = 0;
    float flashAlpha = 0;
    HapticPatterns haptics;
    Rgb good, bad, warn, coin, light, ink;
};

struct InterfaceColours {
    Rgb lockedColor;
    Rgb evolutionLineFillColor;
};

// When the 3D scene of a dense screen is drawn at a lower resolution than the interface.
struct RenderTuning {
    int denseWidthPixels = 0;      // screens at least this wide may lower it
    float lowSceneScale = 1;       // the share of the screen's resolution it then has
    float frameBudgetSeconds = 0;  // lowered when the median frame of a window takes longer
    int frameWindow = 0;           // frames in that window
};

struct Tuning {
    EconomyTuning economy;
    BoardTuning board;
    MonsterTuning monster;
    RunTuning run;
    BoostTuning boosts;
    ShinyTuning shiny;
    DoorTuning doors;
    TutorialTuning tutorial;
    OfferTuning offers;
    BattleTuning battle;
    StandaloneBattleTuning standaloneBattle;
    LaunchTuning launch;
    PickerTuning picker;
    FeedbackTuning feedback;
    RenderTuning render;
    InterfaceColours colours;
};

struct Content {
    std::array<SpeciesData, kCatalogueSize> species;  // by species value
    // Creatures of the same model that are no species: the picker's bee. Their pictures are
    // painted from them like a species' ("monster/bee/full").
    std::map<std::string, SpeciesArt, std::less<>> creatures;
    std::array<SceneCatalogue, kStarterSceneNames.size()> scenes;
    BattleTemplates battles;
    IntroDatas intros;
    Tuning tuning;

    // The catalogue of a game scene, or nullptr for a scene without one.
    const SceneCatalogue* FindScene(std::string_view sceneName) const;
    // The art of a species or of another creature, or nullptr for an unknown name.
    const SpeciesArt* FindArt(std::string_view name) const;
};

// Reads monsters.json, scenes.json, battles.json, intros.json and tuning.json from the folder and checks them; throws
// ContentError on the first fault.
Content LoadContent(const std::string& folder);

}  // namespace lapmon
