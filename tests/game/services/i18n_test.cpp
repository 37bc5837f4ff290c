/*
 * Checks that the words the game shows come from one translation catalogue and that numbers follow
 * each language's conventions. Two tests read the shipped content: one compares the catalogue's
 * key sets and gathers the keys named by layouts, battles and intros, the other walks the same
 * layouts for literal words. Two more feed small inline catalogues to the parser to pin its
 * refusals and its fallback. The last formats numbers through the loaded texts while switching the
 * stored language. The log sink and the current prefs are process-wide, so the tests that replace
 * them put them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/core/json_reader.h"
#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "engine/ui/layout.h"
#include "game/core/texts.h"
#include "game/scenes/game_data.h"
#include "game/services/qn_config.h"

namespace lapmon {
namespace {

// Appends depth first without clearing, so one vector can gather several layouts. Repeated keys
// stay in.
void CollectKeys(const std::vector<engine::WidgetDef>& widgets, std::vector<std::string>& keys) {
    for (const engine::WidgetDef& widget : widgets) {
        if (!widget.textKey.empty()) keys.push_back(widget.textKey);
        CollectKeys(widget.children, keys);
    }
}

// The language must hold "texts", because indexing a const json object with an absent key is
// undefined. A set makes the comparison between languages independent of their order in the file.
std::set<std::string> TextKeys(const nlohmann::json& language) {
    std::set<std::string> keys;
    for (const auto& [key, text] : language["texts"].items()) keys.insert(key);
    return keys;
}

// The shipped file itself, before any fallback fills a gap.
TEST(Localisation, TheShippedCatalogueGivesEveryKeyInEveryLanguage) {
    std::ifstream in(DefaultContentFolder() + "/i18n.json");
    const nlohmann::json file = nlohmann::json::parse(in);
    const GameData data = LoadGameData(DefaultContentFolder());
    // An assertion rather than an expectation, since the loop below indexes the const json by
    // these codes. Adding a language means extending this list.
    ASSERT_EQ(data.services.languages, (std::vector<std::string>{"EN", "FR", "DE"}));
    const std::set<std::string> english = TextKeys(file["EN"]);
    for (const std::string& code : data.services.languages) {
        // Set equality fails on a missing key as well as on an extra one.
        EXPECT_EQ(TextKeys(file[code]), english) << code;
        EXPECT_EQ(data.services.i18ns.at(code).flag, "flag/" + code);
    }
    // Every key the content names is one of them.
    std::vector<std::string> keys;
    for (const engine::Layout* layout : {&data.gameLayout, &data.standaloneBattleLayout, &data.launchLayout,
                                         &data.pickerLayout, &data.servicesLayout})
        CollectKeys(layout->widgets, keys);
    for (const BattleTemplate& battle : data.content.battles)
        for (const BattleSide* side : {&battle.player, &battle.rival}) {
            keys.insert(keys.end(), {side->lowAttackStr, side->highAttackStr});
            // Only the rival's name is looked up as a text key; the player's side contributes just
            // its two attack labels.
            if (side == &battle.rival) keys.push_back(side->monsterName);
        }
    for (const IntroData& intro : data.content.intros)
        for (const std::string& page : intro.infoTXT)
            if (page != "???") keys.push_back(page);
    for (const std::string& key : keys) EXPECT_TRUE(english.count(key)) << key;
}

// A layout writes no words of its own: a text widget shows a key's text or a number.
TEST(Localisation, NoLayoutWritesAWordOutsideTheCatalogue) {
    const GameData data = LoadGameData(DefaultContentFolder());
    // A std::function, because a lambda held in auto could not call itself by name.
    std::function<void(const std::vector<engine::WidgetDef>&)> walk = [&](const std::vector<engine::WidgetDef>& widgets) {
        for (const engine::WidgetDef& widget : widgets) {
            // Bytes from 0x80 up count as letters, so a UTF-8 "à" (C3 A0) is caught, while "12/30"
            // passes. The unsigned parameter keeps such bytes in isalpha's valid range.
            const bool hasLetters =
                std::any_of(widget.text.begin(), widget.text.end(), [](unsigned char c) { return std::isalpha(c) || c >= 0x80; });
            // The game's name is the same in every language; "X" closes a panel.
            if (hasLetters && widget.text != "Lapmon" && widget.text != "X" && widget.text != "x3")
                ADD_FAILURE() << widget.name << " writes \"" << widget.text << "\"";
            walk(widget.children);
        }
    };
    for (const engine::Layout* layout : {&data.gameLayout, &data.standaloneBattleLayout, &data.launchLayout,
                                         &data.pickerLayout, &data.servicesLayout})
        walk(layout->widgets);
}

// The first language listed is the reference for the others: "c" is refused because EN lacks it. A
// flag of one blank counts as empty.
TEST(Localisation, ResourcesThatLeaveALabelUntranslatedAreRefusedNamingTheField) {
    struct Case {
        const char* name;
        const char* text;
        const char* message;
    } cases[] = {
        {"missing language", R"({"EN": {"flag": "f", "texts": {"a": "A"}}})", "i18n.json: FR: missing"},
        {"extra key",
         R"({"EN": {"flag": "f", "texts": {"a": "A"}}, "FR": {"flag": "f", "texts": {"a": "a", "c": "c"}}})",
         "i18n.json: FR.texts: \"c\" is not a key of \"EN\""},
        {"no flag", R"({"EN": {"flag": " ", "texts": {}}, "FR": {"flag": "f", "texts": {}}})",
         "i18n.json: EN.flag: must not be empty"},
    };
    for (const Case& c : cases) {
        try {
            ParseI18ns(c.text, "i18n.json", {"EN", "FR"});
            // Reached only when the parser accepts the bad input.
            ADD_FAILURE() << c.name;
        } catch (const engine::DataError& e) {
            // The whole message is compared, so rewording an error in the parser means updating
            // these rows.
            EXPECT_EQ(std::string(e.what()), c.message) << c.name;
        }
    }
}

TEST(Localisation, AKeyMissingFromALanguageShowsTheFirstLanguagesTextWithOneWarningAtLoad) {
    std::vector<std::string> warnings;
    engine::Log::Sink before = engine::Log::SetSink([&](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Warning) warnings.emplace_back(text);
    });
    const auto i18ns = ParseI18ns(R"({"EN": {"flag": "f", "texts": {"a": "A", "b": "B", "c": "C"}},
                                      "FR": {"flag": "f", "texts": {"a": "à"}}})",
                                  "i18n.json", {"EN", "FR"});
    // Restored before the assertions, since a failed ASSERT returns at once and the sink refers to
    // the local vector.
    engine::Log::SetSink(before);
    EXPECT_EQ(i18ns.at("FR").texts, (std::map<std::string, std::string>{{"a", "à"}, {"b", "B"}, {"c", "C"}}));
    // Two keys are missing, yet they share a single warning.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("FR has no text for \"b\", \"c\", shown in EN"), std::string::npos) << warnings[0];
}

// Each language writes numbers its own way; below ten thousand an amount is written in full.
TEST(Localisation, NumbersAndShortAmountsAreWrittenTheLanguagesWay) {
    const GameData data = LoadGameData(DefaultContentFolder());
    auto prefs = engine::Prefs::InMemory();
    engine::Prefs::SetCurrent(prefs.get());
    const Texts& texts = data.texts;
    // French groups digits and sets off the suffix with the narrow no-break space; German uses the
    // ordinary no-break space before the suffix.
    const std::string thin = "\u202f", nbsp = "\u00a0";
    struct Case {
        long long value;
        std::string en, fr, de;
    } numbers[] = {
        {0, "0", "0", "0"},
        {-5, "-5", "-5", "-5"},
        {999, "999", "999", "999"},
        {1'627, "1,627", "1" + thin + "627", "1.627"},
        {-1'234'567, "-1,234,567", "-1" + thin + "234" + thin + "567", "-1.234.567"},
    };
    // Shortened amounts are cut to one decimal, not rounded: 999,999 is 999.9K, not 1,000.0K. Past
    // a thousand million the unit stays M and the whole part is grouped.
    struct Amount {
        long long value;
        std::string en, fr, de;
    } amounts[] = {
        {150, "150", "150", "150"},
        {9'999, "9,999", "9" + thin + "999", "9.999"},
        {10'000, "10.0K", "10,0" + thin + "K", "10,0" + nbsp + "K"},
        {48'650, "48.6K", "48,6" + thin + "K", "48,6" + nbsp + "K"},
        {999'999, "999.9K", "999,9" + thin + "K", "999,9" + nbsp + "K"},
        {1'999'999, "1.9M", "1,9" + thin + "M", "1,9" + nbsp + "M"},
        {1'234'567'890, "1,234.5M", "1" + thin + "234,5" + thin + "M", "1.234,5" + nbsp + "M"},
    };
    for (const char* code : {"EN", "FR", "DE"}) {
        // The same texts object serves all three passes, because it follows the stored language at
        // each call.
        prefs->SetString(Texts::kLanguageKey, code);
        auto pick = [&](const std::string& en, const std::string& fr, const std::string& de) {
            // The std::string makes this compare characters; two const char pointers would compare
            // addresses.
            return code == std::string("EN") ? en : code == std::string("FR") ? fr : de;
        };
        for (const Case& c : numbers) EXPECT_EQ(texts.Number(c.value), pick(c.en, c.fr, c.de)) << code << c.value;
        for (const Amount& a : amounts) EXPECT_EQ(texts.Money(a.value), pick(a.en, a.fr, a.de)) << code << a.value;
    }
    prefs->SetString(Texts::kLanguageKey, "IT");
    EXPECT_EQ(texts.Number(1'627), "1,627") << "a language that is not configured writes the first one's way";
    // Cleared while the local prefs still exist, so no later test finds a dangling pointer.
    engine::Prefs::SetCurrent(nullptr);
}

}  // namespace
}  // namespace lapmon
