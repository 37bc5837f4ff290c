/*
 * Turns the parsed intros into an array indexed by species value. The entry order is checked
 * against kMonsterNames, so position alone identifies the species afterwards; faults go to Fail on
 * the offending node.
 */
#include "game/core/intro_content.h"

namespace lapmon {
namespace {

using engine::JsonValue;
using engine::Quoted;

constexpr std::size_t kMinPages = 2, kMaxPages = 3;
constexpr std::size_t kMaxPageLength = 160;

std::string Page(const JsonValue& node) {
    std::string text = node.Text();
    // The length is in bytes and includes rich-text tags.
    if (text.empty() || text.size() > kMaxPageLength)
        node.Fail("must be 1 to " + std::to_string(kMaxPageLength) + " characters");
    return text;
}

}  // namespace

IntroDatas ReadIntroDatas(const JsonValue& root) {
    IntroDatas intros;
    // Exactly kSpeciesCount entries are asked for, because the loop below indexes them by species.
    std::vector<JsonValue> entries = root["intros"].Items(kSpeciesCount, kSpeciesCount);
    for (int species = 0; species < kSpeciesCount; ++species) {
        const JsonValue& entry = entries[species];
        const JsonValue name = entry["species"];
        if (name.Text() != kMonsterNames[species])
            name.Fail("expected " + Quoted(kMonsterNames[species]) + " (intros follow MonsterName order), found " +
                      Quoted(name.Text()));
        const JsonValue picture = entry["picture"];
        // Another species' picture is accepted: "wolph" under spark gives "monster/wolph/full".
        if (!MonsterNameFromText(picture.Text()))
            picture.Fail("names no species (found " + Quoted(picture.Text()) + ")");
        IntroData& intro = intros[species];
        intro.mySprite = "monster/" + picture.Text() + "/full";
        for (const JsonValue& page : entry["pages"].Items(kMinPages, kMaxPages)) intro.infoTXT.push_back(Page(page));
    }
    return intros;
}

}  // namespace lapmon
