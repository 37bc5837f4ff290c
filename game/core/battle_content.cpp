/*
 * Turns the battles document into a table indexed by species, checking each entry against the
 * species its position stands for. ReadBattleTemplates walks the entries and passes both sides to
 * ReadSide, which reports a broken rule through Fail on the node at fault.
 */
#include "game/core/battle_content.h"

namespace lapmon {
namespace {

using engine::JsonValue;
using engine::Quoted;

// Compared with size(), which counts bytes, so a name with multi-byte UTF-8 letters fits fewer
// than 24 of them.
constexpr std::size_t kMaxNameLength = 24;

std::string ShortText(const JsonValue& node) {
    std::string text = node.Text();
    if (text.empty() || text.size() > kMaxNameLength)
        node.Fail("must be 1 to " + std::to_string(kMaxNameLength) + " characters");
    return text;
}

// Lines take three consecutive values, so species 5 is an adult (5 % 3 == 2) and 4 is not; the
// placeholder belongs to no line.
bool IsAdult(int species) { return species != static_cast<int>(MonsterName::lastDumb) && species % 3 == 2; }

BattleSide ReadSide(const JsonValue& node, int species) {
    BattleSide side;
    const JsonValue looks = node["looks"];
    std::optional<MonsterName> body = MonsterNameFromText(looks.Text());
    // Fail must not return: the next line dereferences body.
    if (!body) looks.Fail("names no species (found " + Quoted(looks.Text()) + ")");
    side.looks = *body;
    side.monsterName = ShortText(node["monsterName"]);
    side.lowAttackStr = ShortText(node["lowAttackStr"]);
    side.highAttackStr = ShortText(node["highAttackStr"]);
    side.healAttackNo = node["healAttackNo"].Int(0, 2);
    side.isFinalEvolution = node["isFinalEvolution"].Bool();
    if (side.isFinalEvolution != IsAdult(species))
        node["isFinalEvolution"].Fail(IsAdult(species) ? "must be true: an adult ends its line"
                                                       : "must be false: only adults end their line");
    return side;
}

}  // namespace

BattleTemplates ReadBattleTemplates(const JsonValue& root) {
    BattleTemplates templates;
    // Equal bounds ask for exactly one entry per species, so the loop can index without checking.
    std::vector<JsonValue> entries = root["battles"].Items(kSpeciesCount, kSpeciesCount);
    for (int species = 0; species < kSpeciesCount; ++species) {
        const JsonValue& entry = entries[species];
        const JsonValue name = entry["species"];
        if (name.Text() != kMonsterNames[species])
            name.Fail("expected " + Quoted(kMonsterNames[species]) + " (battles follow MonsterName order), found " +
                      Quoted(name.Text()));
        templates[species] = {ReadSide(entry["player"], species), ReadSide(entry["rival"], species)};
    }
    return templates;
}

}  // namespace lapmon
