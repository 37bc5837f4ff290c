/*
 * Holds the shipped texts against the shipped layouts, and checks how the parser of language
 * resources refuses broken input. The first test gathers the text keys of three layouts with a
 * recursive walk and looks each of them up in every configured language. The second feeds small
 * faulty documents to the parser and compares the whole error message, so a change of wording
 * there shows up here.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/json_reader.h"
#include "engine/ui/layout.h"
#include "game/scenes/game_data.h"
#include "game/services/qn_config.h"

namespace lapmon {
namespace {

// Appends to keys without clearing it, so one vector can take in several layouts in turn. A key
// used by two widgets is added twice, which merely repeats a check.
void CollectKeys(const std::vector<engine::WidgetDef>& widgets, std::vector<std::string>& keys) {
    for (const engine::WidgetDef& widget : widgets) {
        if (!widget.textKey.empty()) keys.push_back(widget.textKey);
        CollectKeys(widget.children, keys);
    }
}

TEST(Localisation, EveryTextKeyOfTheShippedLayoutsHasATextInEveryLanguage) {
    const QnConfig config = LoadServicesConfig(DefaultContentFolder());
    const GameData data = LoadGameData(DefaultContentFolder());
    std::vector<std::string> keys;
    for (const engine::Layout* layout : {&data.gameLayout, &data.standaloneBattleLayout, &data.servicesLayout})
        CollectKeys(layout->widgets, keys);
    // With no keys the inner loop below would check nothing and still pass.
    ASSERT_FALSE(keys.empty());
    ASSERT_GE(config.languages.size(), 3u);
    EXPECT_EQ(config.languages.front(), "EN");
    for (const std::string& code : config.languages) {
        const LanguageResources& language = config.i18ns.at(code);
        EXPECT_EQ(language.flag, "flag/" + code);
        for (const std::string& key : keys) EXPECT_TRUE(language.texts.count(key)) << code << " lacks " << key;
    }
}

TEST(Localisation, ResourcesThatLeaveALabelUntranslatedAreRefusedNamingTheField) {
    struct Case {
        const char* name;
        const char* text;
        const char* message;
    } cases[] = {
        {"missing language", R"({"EN": {"flag": "f", "texts": {"a": "A"}}})", "i18n.json: FR: missing"},
        {"missing key",
         R"({"EN": {"flag": "f", "texts": {"a": "A", "b": "B"}}, "FR": {"flag": "f", "texts": {"a": "a"}}})",
         "i18n.json: FR.texts: has no text for \"b\""},
        {"extra key",
         R"({"EN": {"flag": "f", "texts": {"a": "A"}}, "FR": {"flag": "f", "texts": {"a": "a", "c": "c"}}})",
         "i18n.json: FR.texts: \"c\" is not a key of \"EN\""},
        {"no flag", R"({"EN": {"flag": " ", "texts": {}}, "FR": {"flag": "f", "texts": {}}})",
         "i18n.json: EN.flag: must not be empty"},
    };
    for (const Case& c : cases) {
        try {
            // EN is the reference: b stands in EN but not in FR, so FR is blamed for the gap.
            ParseI18ns(c.text, "i18n.json", {"EN", "FR"});
            ADD_FAILURE() << c.name;
        } catch (const engine::DataError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.name;
        }
    }
}

}  // namespace
}  // namespace lapmon
