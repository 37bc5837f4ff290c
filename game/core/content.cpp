/*
 * Loads the game's content from five JSON files into one Content and rejects values that break the
 * rules the game counts on. Each Read function takes a JSON node, gives the accepted bounds to the
 * typed getters, then compares fields that depend on each other and reports a conflict through
 * Fail on the node to blame. Code after a check relies on Fail not returning. LoadContent sets the
 * order: the tuning comes first because the species checks use its growth and payout values.
 * Content then answers lookups by scene and by art name, and BoundsOf works out the box a
 * creature's art fills.
 */
#include "game/core/content.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>

namespace lapmon {
namespace {

// Species values double as array indices throughout this code. The four lines take three values
// each, 0 to 11, so value / 3 gives the line and value % 3 the stage within it; the placeholder
// stands outside the lines and is exempt from several checks.
constexpr int kPlaceholder = static_cast<int>(MonsterName::lastDumb);
constexpr int kFinalSpecies = static_cast<int>(MonsterName::traking);
constexpr int kLineCount = 4;
constexpr int kMaxLevel = 999;
// Coin amounts are held in int, so each coin setting is bounded by what 32 signed bits can carry.
constexpr int kMaxCoins = std::numeric_limits<std::int32_t>::max();
// Parallel to kStarterSceneNames: entry i is the species that scene i must begin with. Each value
// has to be a multiple of 3, because CheckCatalogueOrder also demands that a line begins with a
// baby.
constexpr std::array<int, kStarterSceneNames.size()> kStarterSpecies = {0, 3, 6};  // spark, wolpupy, cheeck

using engine::JsonDocument;
using engine::JsonValue;
using engine::NamedValues;
using engine::NumberText;
using engine::Quoted;

Rgb Colour(const JsonValue& value) {
    const engine::HexColour colour = value.Colour();
    return Rgb{colour.r, colour.g, colour.b};
}

// Equal values pass, which gives a range of a single value. The error is put on the maximum's key.
// Taking doubles lets int and float settings share the check without losing digits, since a double
// holds any 32-bit integer exactly.
void CheckNotBelow(const JsonValue& parent, const char* minKey, double min, const char* maxKey, double max) {
    if (max < min)
        parent[maxKey].Fail("must not be below " + std::string(minKey) + " (" + NumberText(max) + " < " +
                            NumberText(min) + ")");
}

// ---- monsters.json

constexpr NamedValues<BodyShape, 3> kBodyShapes = {
    {{"round", BodyShape::roundBody}, {"tall", BodyShape::tallBody}, {"long", BodyShape::longBody}}};
constexpr NamedValues<EarKind, 5> kEarKinds = {{{"none", EarKind::none},
                                                {"pointy", EarKind::pointy},
                                                {"round", EarKind::round},
                                                {"floppy", EarKind::floppy},
                                                {"antenna", EarKind::antenna}}};
constexpr NamedValues<TailKind, 6> kTailKinds = {{{"none", TailKind::none},
                                                  {"flame", TailKind::flame},
                                                  {"bushy", TailKind::bushy},
                                                  {"thin", TailKind::thin},
                                                  {"stub", TailKind::stub},
                                                  {"leaf", TailKind::leaf}}};
constexpr NamedValues<EyeKind, 4> kEyeKinds = {
    {{"round", EyeKind::round}, {"big", EyeKind::big}, {"sleepy", EyeKind::sleepy}, {"fierce", EyeKind::fierce}}};

// Serves both the species and the extra creatures, so a new required key here has to be added to
// the entries of both lists in monsters.json.
SpeciesArt ReadArt(const JsonValue& node) {
    SpeciesArt art;
    art.body = Colour(node["body"]);
    art.belly = Colour(node["belly"]);
    art.accent = Colour(node["accent"]);
    art.size = node["size"].Float(0.2, 5.0);
    art.bodyShape = node["bodyShape"].Choice(kBodyShapes);
    art.ears = node["ears"].Choice(kEarKinds);
    art.horns = node["horns"].Int(0, 4);
    art.wings = node["wings"].Int(0, 4);
    art.spikes = node["spikes"].Int(0, 6);
    // The one optional key of the art: without it, stripes keeps the default from SpeciesArt.
    if (std::optional<JsonValue> stripes = node.Find("stripes")) art.stripes = stripes->Int(0, 4);
    art.tail = node["tail"].Choice(kTailKinds);
    art.eyes = node["eyes"].Choice(kEyeKinds);
    return art;
}

void ReadLevels(const JsonValue& node, int value, SpeciesData& s) {
    // The upper bound is one lower than for the other two because levelno must equal startingLevel
    // - 1. A species starting at level 1 therefore has levelno 0.
    s.levelno = node["levelno"].Int(0, kMaxLevel - 1);
    s.evolutionLevel = node["evolutionLevel"].Int(1, kMaxLevel);
    s.startingLevel = node["startingLevel"].Int(1, kMaxLevel);
    // A stage spans at least two levels: the top bar divides by the difference.
    bool flat = value != kPlaceholder && s.startingLevel == s.evolutionLevel;
    // The placeholder may start and evolve at the same level, but even there the start must not
    // lie above the evolution level. For a real species 5 to 6 passes and 5 to 5 fails.
    if (s.startingLevel > s.evolutionLevel || flat)
        node["startingLevel"].Fail("must be below evolutionLevel (" + std::to_string(s.startingLevel) +
                                   " >= " + std::to_string(s.evolutionLevel) + ")");
    // A monster bought at spawn level 1 arrives at the species' first level.
    if (value != kPlaceholder && s.levelno != s.startingLevel - 1)
        node["levelno"].Fail("must be startingLevel - 1 = " + std::to_string(s.startingLevel - 1) + " (found " +
                             std::to_string(s.levelno) + ")");
}

void ReadEarnings(const JsonValue& node, int payoutLevelCap, SpeciesData& s) {
    s.earningPerRound = node["earningPerRound"].Int(0, kMaxCoins);
    s.earningPerLevel = node["earningPerLevel"].Int(0, 10000);
    // Worked out in double because the power soon leaves the int range. With earningPerLevel 10, a
    // cap of 9 gives 1,000,000,000 plus the round's earning, which can pass; a cap of 10 gives
    // 10,000,000,000 and fails whatever the round earns.
    const double topPayout = s.earningPerRound + std::pow(double(s.earningPerLevel), payoutLevelCap);
    if (topPayout > kMaxCoins)
        node["earningPerLevel"].Fail("a lap at level " + std::to_string(payoutLevelCap) + " would pay more than " +
                                     std::to_string(kMaxCoins) + " coins");
}

SpeciesData ReadSpecies(const JsonValue& node, int value, int payoutLevelCap) {
    SpeciesData s;
    s.name = node["name"].Text();
    // The position in the file decides the species, and the name only confirms it. Without this
    // check, two swapped entries would silently trade their data, as later code finds a species by
    // its value.
    if (s.name != kMonsterNames[value])
        node["name"].Fail("expected " + Quoted(kMonsterNames[value]) + " (species follow MonsterName order), found " +
                          Quoted(s.name));
    s.displayName = node["displayName"].Text();
    if (s.displayName.empty() || s.displayName.size() > 24) node["displayName"].Fail("must be 1 to 24 characters");
    // The stage follows from the value: 3 gives 1, 4 gives 2 and 5 gives 3. The placeholder
    // belongs to no line and has stage 0.
    const int expectedStage = value == kPlaceholder ? 0 : value % 3 + 1;
    s.stage = node["stage"].Int(0, 3);
    if (s.stage != expectedStage)
        node["stage"].Fail("expected " + std::to_string(expectedStage) + " for " + s.name + " (found " +
                           std::to_string(s.stage) + ")");
    ReadLevels(node, value, s);
    ReadEarnings(node, payoutLevelCap, s);
    s.finalMonster = node["finalMonster"].Bool();
    // The flag must agree with the value in both directions, so exactly one species ends up with
    // it set.
    if (s.finalMonster != (value == kFinalSpecies))
        node["finalMonster"].Fail(value == kFinalSpecies ? "must be true: traking is the last monster of the game"
                                                         : "must be false: only traking ends the game");
    s.art = ReadArt(node["art"]);
    return s;
}

// The later stages are both compared with the baby, not with each other, so the message names the
// entry that sets the palette for the line.
void CheckSamePalette(const JsonValue& art, const SpeciesArt& stage, const SpeciesData& baby) {
    const std::string why = "must match " + baby.name + "'s (a line shares one palette)";
    if (stage.body != baby.art.body) art["body"].Fail(why);
    if (stage.belly != baby.art.belly) art["belly"].Fail(why);
    if (stage.accent != baby.art.accent) art["accent"].Fail(why);
}

// Within a line the levels continue (an evolved monster is one level above its old top), the
// palette stays and the body grows.
void CheckLines(const std::vector<JsonValue>& nodes, const std::array<SpeciesData, kCatalogueSize>& species,
                const MonsterTuning& growth) {
    // The inner loop starts at 1 because a baby has no stage before it to continue from. The
    // highest index reached is 3 * 3 + 2 = 11, so the placeholder is not checked here.
    for (int line = 0; line < kLineCount; ++line) {
        const SpeciesData& baby = species[line * 3];
        for (int k = 1; k < 3; ++k) {
            const SpeciesData& before = species[line * 3 + k - 1];
            const SpeciesData& stage = species[line * 3 + k];
            const JsonValue& node = nodes[line * 3 + k];
            // If the stage before evolves at level 10, this one must start at 11; ReadLevels has
            // by then made sure that its levelno is 10.
            if (stage.startingLevel != before.evolutionLevel + 1)
                node["startingLevel"].Fail("must be " + std::to_string(before.evolutionLevel + 1) + ", one above " +
                                           before.name + "'s evolutionLevel");
            CheckSamePalette(node["art"], stage.art, baby);
            // A stage's first level stands taller than the stage before at its last.
            const float lowest = before.art.size * growth.growthLast / growth.growthFirst;
            if (stage.art.size <= lowest)
                node["art"]["size"].Fail("must be above " + NumberText(lowest) + ", " + before.name +
                                         "'s size grown to its last level");
        }
    }
}

std::array<SpeciesData, kCatalogueSize> ReadSpeciesFile(const JsonValue& root, const MonsterTuning& tuning) {
    const std::vector<JsonValue> nodes = root["species"].Items(kCatalogueSize, kCatalogueSize);
    std::array<SpeciesData, kCatalogueSize> species;
    for (std::size_t i = 0; i < kCatalogueSize; ++i)
        species[i] = ReadSpecies(nodes[i], static_cast<int>(i), tuning.payoutLevelCap);
    // Runs after the whole list is read, since each stage is compared with other entries of its
    // line.
    CheckLines(nodes, species, tuning);
    return species;
}

// Optional: a name a species has already would give one picture two looks.
std::map<std::string, SpeciesArt, std::less<>> ReadCreatures(const JsonValue& root,
                                                             const std::array<SpeciesData, kCatalogueSize>& species) {
    // std::less<> lets FindArt search with a string_view without building a string first. A file
    // without the key gives an empty map.
    std::map<std::string, SpeciesArt, std::less<>> creatures;
    std::optional<JsonValue> node = root.Find("creatures");
    if (!node) return creatures;
    for (const std::string& name : node->Keys()) {
        // The comparison is with the species' internal name, the one FindArt looks up, and not
        // with displayName.
        for (const SpeciesData& s : species)
            if (s.name == name) (*node)[name].Fail("a species is called " + Quoted(name) + " already");
        creatures[name] = ReadArt((*node)[name]);
    }
    return creatures;
}

// ---- scenes.json

void CheckCatalogueOrder(const std::vector<JsonValue>& entries, const SceneCatalogue& scene, int starter) {
    const auto& cat = scene.catalogue;
    // The placeholder is settled first. ReadScene has already refused duplicates, so once it sits
    // in its own slot it cannot turn up inside a line, and first + k below stays on real species.
    if (cat[kPlaceholder] != kPlaceholder)
        entries[kPlaceholder].Fail("must be lastDumb, the placeholder after the last line (found " +
                                   std::string(kMonsterNames[cat[kPlaceholder]]) + ")");
    for (int line = 0; line < kLineCount; ++line) {
        const int first = cat[line * 3];
        // Lines may stand in another order than the species values, as long as each stays whole. A
        // line beginning with 6 must go on with 7 and 8; one beginning with 4 is refused, as 4 % 3
        // is 1.
        if (first % 3 != 0)
            entries[line * 3].Fail("a line must begin with a baby (found " + std::string(kMonsterNames[first]) + ")");
        for (int k = 1; k < 3; ++k)
            if (cat[line * 3 + k] != first + k)
                entries[line * 3 + k].Fail("expected " + std::string(kMonsterNames[first + k]) + " after " +
                                           std::string(kMonsterNames[first + k - 1]) +
                                           " (a line is baby, teen, adult)");
    }
    // Together with the next check this fixes both ends of the catalogue: the starter's line comes
    // first and the line ending in traking last. Only the lines between them can change places.
    if (cat[0] != starter)
        entries[0].Fail(scene.sceneName + " must begin with its starter's line (" +
                        std::string(kMonsterNames[starter]) + ")");
    if (cat[kFinalSpecies] != kFinalSpecies)
        entries[kFinalSpecies].Fail("the last line must end with traking, the final monster");
}

// Hands back the JSON items along with the values, so that a caller finding a mismatch can report
// the very entry. The lower bound of -1 is there for nextEvoMap, which uses it for "no next
// stage".
std::array<int, kCatalogueSize> ReadIndexList(const JsonValue& node, std::vector<JsonValue>& items) {
    items = node.Items(kCatalogueSize, kCatalogueSize);
    std::array<int, kCatalogueSize> values{};
    for (std::size_t i = 0; i < kCatalogueSize; ++i) values[i] = items[i].Int(-1, static_cast<int>(kCatalogueSize) - 1);
    return values;
}

void ReadNameToIndexMap(const JsonValue& node, SceneCatalogue& scene) {
    std::vector<JsonValue> items;
    // This map is the inverse of the catalogue: species value in, catalogue index out. If the
    // catalogue has species 3 at index 0, entry 3 must be 0. The loop goes by catalogue index, and
    // as the catalogue holds each species once, it reaches each map entry once; a -1 therefore
    // fails as well.
    scene.nameToIndexMap = ReadIndexList(node, items);
    for (std::size_t index = 0; index < kCatalogueSize; ++index) {
        const int species = scene.catalogue[index];
        if (scene.nameToIndexMap[species] != static_cast<int>(index))
            items[species].Fail(std::string(kMonsterNames[species]) + " is at catalogue index " +
                                std::to_string(index) + ", the map says " +
                                std::to_string(scene.nameToIndexMap[species]));
    }
}

void ReadNextEvoMap(const JsonValue& node, SceneCatalogue& scene) {
    std::vector<JsonValue> items;
    scene.nextEvoMap = ReadIndexList(node, items);
    for (std::size_t index = 0; index < kCatalogueSize; ++index) {
        // This map goes from catalogue index to catalogue index, not between species values. Index
        // 3 must give 4, index 4 must give 5, and index 5, an adult, must give -1. The first half
        // of the condition keeps the placeholder from counting as a baby with a next stage.
        const bool hasNextStage = index < kPlaceholder && index % 3 != 2;
        const int expected = hasNextStage ? static_cast<int>(index) + 1 : -1;
        const std::string name(kMonsterNames[scene.catalogue[index]]);
        if (scene.nextEvoMap[index] != expected)
            items[index].Fail(hasNextStage ? "must be " + std::to_string(expected) + ", the index of " +
                                                 std::string(kMonsterNames[scene.catalogue[expected]])
                                           : "must be -1: " + name + " has no next stage");
    }
}

SceneCatalogue ReadScene(const JsonValue& node, std::string_view sceneName, int starter) {
    SceneCatalogue scene;
    scene.sceneName = sceneName;
    const std::vector<JsonValue> entries = node["catalogue"].Items(kCatalogueSize, kCatalogueSize);
    // As many names as there are slots, none unknown and none twice: the catalogue ends up as a
    // rearrangement of the species values. The two maps are checked on that basis.
    std::array<bool, kCatalogueSize> seen{};
    for (std::size_t i = 0; i < kCatalogueSize; ++i) {
        const std::string name = entries[i].Text();
        const std::optional<MonsterName> known = MonsterNameFromText(name);
        if (!known) entries[i].Fail("unknown species " + Quoted(name));
        const int species = static_cast<int>(*known);
        if (seen[species]) entries[i].Fail(name + " appears twice");
        seen[species] = true;
        scene.catalogue[i] = species;
    }
    // Both map checks read scene.catalogue, so they come after it is filled and its order
    // confirmed. ReadNextEvoMap in particular takes the stage from the index alone, which holds
    // only when the lines are whole.
    CheckCatalogueOrder(entries, scene, starter);
    ReadNameToIndexMap(node["nameToIndexMap"], scene);
    ReadNextEvoMap(node["nextEvoMap"], scene);
    return scene;
}

// ---- tuning.json

std::vector<int> ReadRisingCounts(const JsonValue& node) {
    std::vector<int> counts;
    for (const JsonValue& item : node.Items(1, 100)) {
        const int count = item.Int(1, 100000);
        // Repeats are refused along with falls: 10, 20 passes and 10, 10 does not. The list cannot
        // be empty, as at least one item is asked for.
        if (!counts.empty() && count <= counts.back())
            node.Fail("values must rise (" + std::to_string(count) + " after " + std::to_string(counts.back()) + ")");
        counts.push_back(count);
    }
    return counts;
}

EconomyTuning ReadEconomy(const JsonValue& n) {
    EconomyTuning e;
    // The purse may start at zero, but the first price is at least 1.
    e.startCoins = n["startCoins"].Int(0, kMaxCoins);
    e.startPrice = n["startPrice"].Int(1, kMaxCoins);
    e.priceStepMin = n["priceStepMin"].Int(0, 10000);
    e.priceStepMax = n["priceStepMax"].Int(0, 10000);
    CheckNotBelow(n, "priceStepMin", e.priceStepMin, "priceStepMax", e.priceStepMax);
    e.newLinePurseMin = n["newLinePurseMin"].Int(0, kMaxCoins);
    e.newLinePurseMax = n["newLinePurseMax"].Int(0, kMaxCoins);
    CheckNotBelow(n, "newLinePurseMin", e.newLinePurseMin, "newLinePurseMax", e.newLinePurseMax);
    e.levelUpPerTotalSpawnCount = ReadRisingCounts(n["levelUpPerTotalSpawnCount"]);
    e.quickBattleChargeEvery = n["quickBattleChargeEvery"].Int(2, 1000);
    e.afterMatchRewardFactor = n["afterMatchRewardFactor"].Float(0, 100);
    return e;
}

BoardTuning ReadBoard(const JsonValue& n) {
    BoardTuning b;
    b.baseTiles = n["baseTiles"].Int(1, 8);
    b.maxTiles = n["maxTiles"].Int(1, 8);
    // TileManager limits the stored extra tiles to maxTiles - baseTiles, so the difference must
    // not be negative. Equal values are allowed and mean a board that cannot grow.
    CheckNotBelow(n, "baseTiles", b.baseTiles, "maxTiles", b.maxTiles);
    b.narrowMonsterShare = n["narrowMonsterShare"].Float(0.1, 1);
    b.narrowGrowthPower = n["narrowGrowthPower"].Float(0.1, 1);
    return b;
}

MonsterTuning ReadMonster(const JsonValue& n) {
    MonsterTuning m;
    m.expMultiplier = n["expMultiplier"].Float(0.001, 10);
    // The lower bound has to stay above zero because CheckLines divides by growthFirst. The two
    // may be equal, in which case a monster keeps its size from its first level to its last.
    m.growthFirst = n["growthFirst"].Float(0.1, 10);
    m.growthLast = n["growthLast"].Float(0.1, 10);
    CheckNotBelow(n, "growthFirst", m.growthFirst, "growthLast", m.growthLast);
    m.detailSteps = ReadRisingCounts(n["detailSteps"]);
    // ReadRisingCounts accepts any length up to 100, so the exact number of steps is checked
    // separately.
    if (m.detailSteps.size() != kLevelDetails) n["detailSteps"].Fail("must give " + std::to_string(kLevelDetails) + " levels");
    m.payoutsBeforeSleep = n["payoutsBeforeSleep"].Int(1, 100);
    // Also the exponent in ReadEarnings' overflow check. Raising it in the file can make species
    // fail that passed before.
    m.payoutLevelCap = n["payoutLevelCap"].Int(1, 30);
    m.restPerSecond = n["restPerSecond"].Float(0.0001, 100);
    return m;
}

RunTuning ReadRun(const JsonValue& n) {
    RunTuning r;
    // TileManager divides the number of tiles by this, hence at least 1.
    r.tilesPerRunner = n["tilesPerRunner"].Int(1, 8);
    r.maxRunnerCount = n["maxRunnerCount"].Int(1, 64);
    r.lapBaseSeconds = n["lapBaseSeconds"].Float(0.1, 600);
    r.lapSpeedPerLevel = n["lapSpeedPerLevel"].Float(0.001, 100);
    r.lapSpeedMin = n["lapSpeedMin"].Float(0.001, 100);
    r.lapSpeedMax = n["lapSpeedMax"].Float(0.001, 100);
    CheckNotBelow(n, "lapSpeedMin", r.lapSpeedMin, "lapSpeedMax", r.lapSpeedMax);
    r.lapSecondsMin = n["lapSecondsMin"].Float(0.1, 600);
    r.lapSecondsMax = n["lapSecondsMax"].Float(0.1, 600);
    CheckNotBelow(n, "lapSecondsMin", r.lapSecondsMin, "lapSecondsMax", r.lapSecondsMax);
    // At least one colour is required, so the list is never empty.
    for (const JsonValue& item : n["trailColors1"].Items(1, 32)) r.trailColors1.push_back(Colour(item));
    return r;
}

BoostTuning ReadBoosts(const JsonValue& n) {
    BoostTuning b;
    b.speedUpTimeScale = n["speedUpTimeScale"].Float(1, 10);
    b.speedUpSeconds = n["speedUpSeconds"].Float(1, 600);
    b.speedUpPriceFactor = n["speedUpPriceFactor"].Int(0, 1000);
    b.extraTilePriceFactor = n["extraTilePriceFactor"].Int(0, 1000);
    return b;
}

// The list needs an entry for each species value, the placeholder's too, so that a species value
// can be used as an index without a further check.
std::array<int, kCatalogueSize> ReadPerSpecies(const JsonValue& node, int min, int max) {
    std::array<int, kCatalogueSize> values{};
    const std::vector<JsonValue> items = node.Items(kCatalogueSize, kCatalogueSize);
    for (std::size_t i = 0; i < kCatalogueSize; ++i) values[i] = items[i].Int(min, max);
    return values;
}

ShinyTuning ReadShiny(const JsonValue& n) {
    ShinyTuning s;
    s.shinyPriceFactor = n["shinyPriceFactor"].Int(0, 1000);
    s.declineDelaySeconds = n["declineDelaySeconds"].Float(0, 60);
    // The two lists differ in their lower bound: a rate starts at 1, while a breed maximum may be
    // 0.
    s.shinyRates = ReadPerSpecies(n["shinyRates"], 1, 10000);
    s.shinyBreedMax = ReadPerSpecies(n["shinyBreedMax"], 0, 99);
    return s;
}

DoorTuning ReadDoors(const JsonValue& n) {
    DoorTuning d;
    d.showInterval = n["showInterval"].Float(0, 3600);
    d.door3DelaySeconds = n["door3DelaySeconds"].Float(0, 3600);
    d.retrySeconds = n["retrySeconds"].Float(0.01f, 60);
    d.popSeconds = n["popSeconds"].Float(0, 10);
    return d;
}

TutorialTuning ReadTutorial(const JsonValue& n) {
    TutorialTuning t;
    t.startDelaySeconds = n["startDelaySeconds"].Float(0, 60);
    t.firstBuyShownSeconds = n["firstBuyShownSeconds"].Float(0, 60);
    // Both hand times are the length of a move that the tutorial's LoopHand repeats without end,
    // so they are kept above zero.
    t.mergeHandSeconds = n["mergeHandSeconds"].Float(0.01f, 60);
    t.trackHandSeconds = n["trackHandSeconds"].Float(0.01f, 60);
    // Zero is allowed: the tutorial then follows the runner by its distance to the finish alone. A
    // larger value keeps it following for at least that long, even if the runner is already near
    // the finish.
    t.followSeconds = n["followSeconds"].Float(0, 600);
    t.finishDistance = n["finishDistance"].Float(0.01f, 100);
    return t;
}

OfferTuning ReadOffers(const JsonValue& n) {
    OfferTuning o;
    o.rainFirstCheckSeconds = n["rainFirstCheckSeconds"].Float(0, 3600);
    o.rainRecheckSeconds = n["rainRecheckSeconds"].Float(0.01f, 3600);
    o.rainShowDelaySeconds = n["rainShowDelaySeconds"].Float(0, 60);
    o.rainSlideHeight = n["rainSlideHeight"].Float(0, 10000);
    o.rainSlideSeconds = n["rainSlideSeconds"].Float(0, 60);
    o.rainReturnSeconds = n["rainReturnSeconds"].Float(0.01f, 3600);
    o.skipFirstSeconds = n["skipFirstSeconds"].Float(0, 36000);
    o.skipReturnSeconds = n["skipReturnSeconds"].Float(0.01f, 36000);
    o.skipSlideDistance = n["skipSlideDistance"].Float(0, 10000);
    o.skipSlideSeconds = n["skipSlideSeconds"].Float(0, 60);
    o.skipCloseDelaySeconds = n["skipCloseDelaySeconds"].Float(0, 60);
    o.skipCloseFadeSeconds = n["skipCloseFadeSeconds"].Float(0, 60);
    // An index rather than a count, so the highest allowed value is one less than the catalogue's
    // size.
    o.firstLineLastIndex = n["firstLineLastIndex"].Int(0, static_cast<int>(kCatalogueSize) - 1);
    o.offerGapSeconds = n["offerGapSeconds"].Float(0, 600);
    return o;
}

// A rival band is half-open and has to lie inside the needle's range to ever be drawn.
void CheckBand(const JsonValue& n, const char* minKey, float min, const char* maxKey, float max,
               const BattleTuning& b) {
    // Stricter than CheckNotBelow: with the upper end left out, a band from 30 to 30 would hold no
    // value at all. With a needle going from -90 to 90, a band of 60 to 90 passes, and 60 to 95
    // fails on its maximum.
    if (max <= min) n[maxKey].Fail("must be above " + std::string(minKey) + " (" + NumberText(max) + ")");
    if (min < b.needleMin) n[minKey].Fail("must not be below needleMin (" + NumberText(b.needleMin) + ")");
    if (max > b.needleMax) n[maxKey].Fail("must not be above needleMax (" + NumberText(b.needleMax) + ")");
}

BattleTuning ReadBattle(const JsonValue& n) {
    BattleTuning b;
    // Fills both fields through references before comparing them. The keys and the fields are
    // passed in the same order, so a swapped pair at a call would store the damage under the wrong
    // field without any error.
    const auto range = [&](const char* minKey, float& min, const char* maxKey, float& max) {
        min = n[minKey].Float(0, 1);
        max = n[maxKey].Float(0, 1);
        CheckNotBelow(n, minKey, min, maxKey, max);
    };
    range("yellowDamageMin", b.yellowDamageMin, "yellowDamageMax", b.yellowDamageMax);
    range("greenDamageMin", b.greenDamageMin, "greenDamageMax", b.greenDamageMax);
    range("redDamageMin", b.redDamageMin, "redDamageMax", b.redDamageMax);
    // The needle's range has to be read before the bands, because CheckBand compares each of them
    // with the values stored in b. The needle must have room to move, so equal ends are refused
    // here.
    b.needleMin = n["needleMin"].Float(-180, 180);
    b.needleMax = n["needleMax"].Float(-180, 180);
    if (b.needleMax <= b.needleMin) n["needleMax"].Fail("must be above needleMin");
    const auto band = [&](const char* minKey, float& min, const char* maxKey, float& max) {
        min = n[minKey].Float(-180, 180);
        max = n[maxKey].Float(-180, 180);
        CheckBand(n, minKey, min, maxKey, max, b);
    };
    // Each band is checked against the needle only, not against the other two, so bands may
    // overlap or leave gaps between them.
    band("greenMin", b.greenMin, "greenMax", b.greenMax);
    band("redMin", b.redMin, "redMax", b.redMax);
    band("yellowMin", b.yellowMin, "yellowMax", b.yellowMax);
    b.gaugeSpeed = n["gaugeSpeed"].Float(1, 1000);
    b.rivalDelayMin = n["rivalDelayMin"].Float(0, 60);
    b.rivalDelayMax = n["rivalDelayMax"].Float(0, 60);
    CheckNotBelow(n, "rivalDelayMin", b.rivalDelayMin, "rivalDelayMax", b.rivalDelayMax);
    // Offsets may be negative, and the range may lie wholly below or above zero; only the order of
    // its two ends is checked.
    b.rivalLevelOffsetMin = n["rivalLevelOffsetMin"].Int(-100, 100);
    b.rivalLevelOffsetMax = n["rivalLevelOffsetMax"].Int(-100, 100);
    CheckNotBelow(n, "rivalLevelOffsetMin", b.rivalLevelOffsetMin, "rivalLevelOffsetMax", b.rivalLevelOffsetMax);
    b.levelWithoutBoard = n["levelWithoutBoard"].Int(1, 1000);
    b.healShareMin = n["healShareMin"].Float(0, 1);
    return b;
}

StandaloneBattleTuning ReadStandaloneBattle(const JsonValue& n) {
    StandaloneBattleTuning s;
    s.playerLevel = n["playerLevel"].Int(1, kMaxLevel);
    s.enemyLevel = n["enemyLevel"].Int(1, kMaxLevel);
    s.playerStartHealth = n["playerStartHealth"].Float(0.01, 1);
    s.enemyStartHealth = n["enemyStartHealth"].Float(0.01, 1);
    s.playerExp = n["playerExp"].Float(0, 1);
    s.enemyExp = n["enemyExp"].Float(0, 1);
    s.playerDamageAmount = n["playerDamageAmount"].Float(0.01, 1);
    s.enemyDamageAmount = n["enemyDamageAmount"].Float(0.01, 1);
    s.toIdleSpeed = n["toIdleSpeed"].Float(0.01, 10);
    s.toPlayerSpeed = n["toPlayerSpeed"].Float(0.01, 10);
    s.toEnemySpeed = n["toEnemySpeed"].Float(0.01, 10);
    s.digTime = n["digTime"].Float(0.01, 10);
    // Each name maps to itself: Choice is used here just to limit the text to these two attacks.
    // The result is copied into a string owned by the tuning.
    constexpr std::array<std::pair<std::string_view, std::string_view>, 2> kAttacks = {
        {{"digGround", "digGround"}, {"spit", "spit"}}};
    s.firstEnemyAttack = std::string(n["firstEnemyAttack"].Choice(kAttacks));
    return s;
}

LaunchTuning ReadLaunch(const JsonValue& n) {
    LaunchTuning l;
    l.abStuffDelay = n["abStuffDelay"].Float(0, 60);
    l.loadSceneDelay = n["loadSceneDelay"].Float(0, 60);
    l.abLoadDelay = n["abLoadDelay"].Float(0, 60);
    l.labelSwingSpeed = n["labelSwingSpeed"].Float(-3600, 3600);
    return l;
}

PickerTuning ReadPicker(const JsonValue& n) {
    PickerTuning p;
    const std::vector<JsonValue> velocity = n["targetVelocity"].Items(3, 3);
    // Single components may be zero; only three zeros together are refused below. A throw of 0, 0,
    // -2 is fine.
    for (std::size_t i = 0; i < 3; ++i) p.targetVelocity[i] = velocity[i].Float(-100, 100);
    // A throw without speed would count as resting before it left the start point.
    if (p.targetVelocity == std::array<float, 3>{}) n["targetVelocity"].Fail("must not be zero");
    p.fadedColor = Colour(n["fadedColor"]);
    p.tiltDrawMin = n["tiltDrawMin"].Int(0, 3600);
    p.tiltDrawMax = n["tiltDrawMax"].Int(0, 3600);
    // Both the drawn whole numbers and the factors are ranges that may shrink to one value, which
    // makes that part of the tilt the same each time.
    CheckNotBelow(n, "tiltDrawMin", p.tiltDrawMin, "tiltDrawMax", p.tiltDrawMax);
    p.tiltFactorMin = n["tiltFactorMin"].Float(0, 10);
    p.tiltFactorMax = n["tiltFactorMax"].Float(0, 10);
    CheckNotBelow(n, "tiltFactorMin", p.tiltFactorMin, "tiltFactorMax", p.tiltFactorMax);
    p.torqueDrawMax = n["torqueDrawMax"].Int(0, 100000);
    p.torquePerDraw = n["torquePerDraw"].Float(0, 1000);
    p.resultSeconds = n["resultSeconds"].Float(0, 10);
    p.panelDelay = n["panelDelay"].Float(0, 60);
    p.pickDelay = n["pickDelay"].Float(0, 60);
    p.actionDelay = n["actionDelay"].Float(0, 60);
    p.sceneLoadDelay = n["sceneLoadDelay"].Float(0, 60);
    p.starterDropHeight = n["starterDropHeight"].Float(-1000, 1000);
    p.starterLandHeight = n["starterLandHeight"].Float(-1000, 1000);
    return p;
}

// A short vibration: up to 9 steps of 1 to 400 ms, a second at most in all.
std::vector<int> ReadHapticPattern(const JsonValue& node) {
    std::vector<int> steps;
    int total = 0;
    for (const JsonValue& item : node.Items(1, 9)) {
        steps.push_back(item.Int(1, 400));
        total += steps.back();
    }
    // The bounds of a single step are not enough: 9 steps of 400 ms would last 3600 ms. 400, 400
    // and 200 add up to 1000 and pass; one millisecond more fails. The error goes to the list,
    // since no single step is at fault.
    if (total > 1000) node.Fail("lasts " + std::to_string(total) + " ms, more than 1000");
    return steps;
}

FeedbackTuning ReadFeedback(const JsonValue& n) {
    FeedbackTuning f;
    f.pressPunch = n["pressPunch"].Float(1, 2);
    f.pressPunchSeconds = n["pressPunchSeconds"].Float(0.01f, 2);
    f.purchaseFlySeconds = n["purchaseFlySeconds"].Float(0.01f, 2);
    f.purchaseCoins = n["purchaseCoins"].Int(1, 32);
    f.dropSquash = n["dropSquash"].Float(1, 3);
    f.dropSquashSeconds = n["dropSquashSeconds"].Float(0.01f, 2);
    f.mergeMeetSeconds = n["mergeMeetSeconds"].Float(0, 1);
    f.mergeFlashSeconds = n["mergeFlashSeconds"].Float(0.01f, 2);
    f.mergeStars = n["mergeStars"].Int(0, 64);
    f.mergePop = n["mergePop"].Float(1, 3);
    f.mergePopSeconds = n["mergePopSeconds"].Float(0.01f, 2);
    f.floatRise = n["floatRise"].Float(0, 1000);
    f.floatSeconds = n["floatSeconds"].Float(0.05f, 5);
    f.floatFontSize = n["floatFontSize"].Int(30, 200);
    f.badgeFontSize = n["badgeFontSize"].Int(30, 200);
    f.floatOutline = n["floatOutline"].Float(0, 7);
    f.payoutCoinsMin = n["payoutCoinsMin"].Int(1, 32);
    f.payoutCoinsMax = n["payoutCoinsMax"].Int(1, 32);
    // The number of coins and their flying time are separate ranges, each checked on its own;
    // equal ends fix the value.
    CheckNotBelow(n, "payoutCoinsMin", f.payoutCoinsMin, "payoutCoinsMax", f.payoutCoinsMax);
    f.payoutFlyMinSeconds = n["payoutFlyMinSeconds"].Float(0.01f, 2);
    f.payoutFlyMaxSeconds = n["payoutFlyMaxSeconds"].Float(0.01f, 2);
    CheckNotBelow(n, "payoutFlyMinSeconds", f.payoutFlyMinSeconds, "payoutFlyMaxSeconds", f.payoutFlyMaxSeconds);
    f.coinSize = n["coinSize"].Float(8, 400);
    f.counterRollSeconds = n["counterRollSeconds"].Float(0, 2);
    f.counterPunch = n["counterPunch"].Float(1, 2);
    f.counterPunchSeconds = n["counterPunchSeconds"].Float(0.01f, 2);
    f.purseRollSeconds = n["purseRollSeconds"].Float(0, 5);
    f.rewardCoins = n["rewardCoins"].Int(1, 32);
    f.rewardFlySeconds = n["rewardFlySeconds"].Float(0.01f, 2);
    f.rewardCardCloseSeconds = n["rewardCardCloseSeconds"].Float(0, 2);
    f.hitFlashSeconds = n["hitFlashSeconds"].Float(0.01f, 2);
    f.shakePixels = n["shakePixels"].Float(0, 100);
    f.shakeSeconds = n["shakeSeconds"].Float(0.01f, 2);
    f.resultCardSeconds = n["resultCardSeconds"].Float(0.1f, 10);
    f.flashAlpha = n["flashAlpha"].Float(0, 1);
    const JsonValue& h = n["haptics"];
    // Filled by position, so these four reads must keep the order in which the haptics are
    // declared. They all have the same type, and a swap would compile and give one event the
    // pattern of another.
    f.haptics = {ReadHapticPattern(h["purchase"]), ReadHapticPattern(h["coinsLanded"]), ReadHapticPattern(h["hitTaken"]),
                 ReadHapticPattern(h["lineComplete"])};
    const JsonValue& c = n["colours"];
    f.good = Colour(c["good"]);
    f.bad = Colour(c["bad"]);
    f.warn = Colour(c["warn"]);
    f.coin = Colour(c["coin"]);
    f.light = Colour(c["light"]);
    f.ink = Colour(c["ink"]);
    return f;
}

RenderTuning ReadRender(const JsonValue& n) {
    RenderTuning r;
    r.denseWidthPixels = n["denseWidthPixels"].Int(1, 100000);
    r.lowSceneScale = n["lowSceneScale"].Float(0.25f, 1);
    r.frameBudgetSeconds = n["frameBudgetSeconds"].Float(0.001f, 1);
    r.frameWindow = n["frameWindow"].Int(1, 1000);
    return r;
}

Tuning ReadTuning(const JsonValue& root) {
    // No section needs another one here, so their order is free. Settings that have to agree with
    // the species are compared later, when monsters.json is read with this tuning at hand.
    Tuning t;
    t.economy = ReadEconomy(root["economy"]);
    t.board = ReadBoard(root["board"]);
    t.monster = ReadMonster(root["monster"]);
    t.run = ReadRun(root["run"]);
    t.boosts = ReadBoosts(root["boosts"]);
    t.shiny = ReadShiny(root["shiny"]);
    t.doors = ReadDoors(root["doors"]);
    t.tutorial = ReadTutorial(root["tutorial"]);
    t.offers = ReadOffers(root["offers"]);
    t.battle = ReadBattle(root["battle"]);
    t.standaloneBattle = ReadStandaloneBattle(root["standaloneBattle"]);
    t.launch = ReadLaunch(root["launch"]);
    t.picker = ReadPicker(root["picker"]);
    t.feedback = ReadFeedback(root["feedback"]);
    t.render = ReadRender(root["render"]);
    // The two board colours have no Read function of their own and are taken straight from their
    // section.
    t.colours.lockedColor = Colour(root["colours"]["lockedColor"]);
    t.colours.evolutionLineFillColor = Colour(root["colours"]["evolutionLineFillColor"]);
    return t;
}

}  // namespace

const SceneCatalogue* Content::FindScene(std::string_view sceneName) const {
    // The pointer leads into this Content and is valid only as long as it lives. An unknown name
    // gives null, which callers have to expect.
    for (const SceneCatalogue& scene : scenes)
        if (scene.sceneName == sceneName) return &scene;
    return nullptr;
}

const SpeciesArt* Content::FindArt(std::string_view name) const {
    // Species are searched before the other creatures, but the order cannot change the answer,
    // because ReadCreatures refuses a name that a species has. As with FindScene, the result
    // points into this Content, or is null when neither list knows the name.
    for (const SpeciesData& s : species)
        if (s.name == name) return &s.art;
    auto other = creatures.find(name);
    return other == creatures.end() ? nullptr : &other->second;
}

Content LoadContent(const std::string& folder) {
    const std::filesystem::path dir(folder);
    Content content;
    // Each document stays in a named variable while its nodes are being read, rather than being a
    // temporary.
    const JsonDocument tuning = JsonDocument::Read((dir / "tuning.json").string());
    content.tuning = ReadTuning(tuning.root());

    const JsonDocument species = JsonDocument::Read((dir / "monsters.json").string());
    // Needs the monster tuning read above: payoutLevelCap for the highest lap payout and the
    // growth values for the sizes within a line.
    content.species = ReadSpeciesFile(species.root(), content.tuning.monster);
    // Comes from the same file as the species and after them, as the names already taken must be
    // known.
    content.creatures = ReadCreatures(species.root(), content.species);

    const JsonDocument scenes = JsonDocument::Read((dir / "scenes.json").string());
    // The scene's name serves as the key in the file and as the name FindScene compares with. One
    // index links the scene, its name and its starter.
    for (std::size_t i = 0; i < kStarterSceneNames.size(); ++i)
        content.scenes[i] = ReadScene(scenes.root()[kStarterSceneNames[i]], kStarterSceneNames[i], kStarterSpecies[i]);

    const JsonDocument battles = JsonDocument::Read((dir / "battles.json").string());
    content.battles = ReadBattleTemplates(battles.root());

    const JsonDocument intros = JsonDocument::Read((dir / "intros.json").string());
    content.intros = ReadIntroDatas(intros.root());
    return content;
}

// In shares of the art size: the body's reach for each shape, what the parts add to it.
CreatureBounds BoundsOf(const SpeciesArt& art) {
    // side counts both to the left and to the right, front is the reach towards negative z, and
    // head is the height without ears, horns or tuft.
    struct Reach {
        float side, front, head;
    };
    // A round body of size 2 without any parts shows the whole calculation: side 0.4, front 0.33,
    // head 1.0, crown 0.1 and back 0.32 give a box from (-0.8, -0.02, -0.66) to (0.8, 2.2, 0.64).
    Reach r = art.bodyShape == BodyShape::tallBody   ? Reach{0.33f, 0.29f, 1.18f}
              : art.bodyShape == BodyShape::longBody ? Reach{0.29f, 0.67f, 0.91f}
                                                     : Reach{0.4f, 0.33f, 1.0f};
    // Replaces the body's own reach rather than adding to it; 0.59 is more than the widest body's
    // 0.4. The number of wings makes no difference.
    if (art.wings > 0) r.side = 0.59f;
    float crown = art.ears == EarKind::antenna  ? 0.23f
                  : art.ears == EarKind::pointy ? 0.1f
                  : art.ears == EarKind::round  ? 0.03f
                                                : 0;
    // Ears, horns and tuft rise from the same height, so the tallest counts and they are not added
    // up. Antennae at 0.23 stay the crown even with horns, while round ears at 0.03 give way to
    // them.
    if (art.horns > 0) crown = std::max(crown, 0.13f);
    // Holds for each creature, with or without ears, so the box leaves room for the tuft before it
    // appears.
    crown = std::max(crown, 0.1f);  // the tuft a level adds
    // The last value, 0.32, is for a creature without a tail: the body itself still reaches that
    // far back.
    float back = art.tail == TailKind::bushy                                  ? 0.75f
                 : art.tail == TailKind::thin || art.tail == TailKind::leaf ? 0.68f
                 : art.tail == TailKind::flame                              ? 0.59f
                 : art.tail == TailKind::stub                               ? 0.41f
                                                                             : 0.32f;
    // Added on top of the tail's reach, unlike the maximum taken for the crown: a bushy tail on a
    // long body reaches 0.75 + 0.17 = 0.92.
    if (art.bodyShape == BodyShape::longBody) back += 0.17f;
    float k = art.size;
    // The box grows in proportion to the art's size. Growth by level is not part of it, so a
    // caller that scales the creature has to scale the box as well.
    return {{-r.side * k, -0.01f * k, -r.front * k}, {r.side * k, (r.head + crown) * k, back * k}};
}

}  // namespace lapmon
