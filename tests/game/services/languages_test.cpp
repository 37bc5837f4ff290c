// Plays the screens a player meets in each language and reads every label on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/core/texts.h"
#include "game/launch/starter_intro_manager.h"
#include "tests/game/board_fixture.h"

namespace lapmon {
namespace {

bool IsLetter(unsigned char c) { return std::isalpha(c) || c >= 0x80; }

// The words of a text, without its rich-text tags and its "{n}" places.
std::set<std::string> Words(const std::string& text) {
    std::set<std::string> words;
    std::string word;
    bool inTag = false;
    for (char ch : text + " ") {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '<' || c == '{') inTag = true;
        if (!inTag && IsLetter(c)) {
            word += ch;
        } else if (!word.empty()) {
            words.insert(word);
            word.clear();
        }
        if (c == '>' || c == '}') inTag = false;
    }
    return words;
}

class Languages : public testing::BoardScene, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        prefs().SetString(Texts::kLanguageKey, GetParam());
        for (const SpeciesData& species : data_.content.species)
            for (const std::string& word : Words(species.displayName)) allowed_.insert(word);
        allowed_.insert({"Lapmon", "x"});  // the game's name, and the speed-up's "x3"
        const Texts& texts = data_.texts;
        std::set<std::string> inLanguage;
        for (const auto& [key, text] : texts.Resources(GetParam())->texts) {
            for (const std::string& word : Words(text)) inLanguage.insert(word);
            patterns_.push_back(Pattern(text));
        }
        for (const auto& [key, text] : texts.Resources("EN")->texts)
            for (const std::string& word : Words(text))
                if (!inLanguage.count(word)) english_.insert(word);
    }

    // A catalogue text with any values in its places.
    static std::regex Pattern(const std::string& text) {
        std::string pattern;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}') {
                pattern += ".*";
                i += 2;
            } else {
                if (std::string("\\^$.|?*+()[]{}").find(text[i]) != std::string::npos) pattern += '\\';
                pattern += text[i];
            }
        }
        return std::regex(pattern);
    }
    bool FromCatalogue(const engine::Text& label) const {
        if (Texts::Current().Resources("EN")->texts.count(label.textKey())) return true;
        return std::any_of(patterns_.begin(), patterns_.end(),
                           [&](const std::regex& p) { return std::regex_match(label.text(), p); });
    }

    // Every label, shown or not: a word must come from the catalogue (a label with a key) or be a
    // monster's name, and no word may be one only the English texts use.
    void ReadEveryLabel(const std::string& moment) {
        const Texts& texts = Texts::Current();
        ASSERT_EQ(texts.Language(), GetParam());
        for (engine::Text* label : world().FindObjectsOfType<engine::Text>(true)) {
            const std::string where = moment + ": " + label->gameObject().name() + " \"" + label->text() + "\"";
            for (const std::string& word : Words(label->text())) {
                if (allowed_.count(word)) continue;
                EXPECT_TRUE(FromCatalogue(*label)) << where << " is not from the catalogue";
                if (std::string(GetParam()) != "EN") {
                    EXPECT_FALSE(english_.count(word)) << where << " is English";
                }
            }
            ++labelsRead_;
        }
    }

    std::set<std::string> allowed_, english_;
    std::vector<std::regex> patterns_;
    int labelsRead_ = 0;
};

TEST_P(Languages, EveryLabelOfEveryScreenIsInTheChosenLanguage) {
    for (const char* scene : {"launch", "picker", "battle"}) {
        Load(scene);
        Play("wait 2\n");
        ReadEveryLabel(scene);
    }
    // A new player's board: the tutorial and the rain.
    prefs().SetInt("hasFought", 1);
    Load();
    Play("wait 1\ntap spawnButton\nwait 1\n");
    ReadEveryLabel("tutorial");
    // A merge and a monster on the track, then the evolution screen through its texts.
    prefs().SetInt("tutorial", 1);
    Record(0, MonsterName::spark, 10);
    Record(1, MonsterName::spark, 10);
    Record(2, MonsterName::spark, 3);
    Record(3, MonsterName::spark, 3);
    Load();
    Play("drag tile:2 tile:3\nwait 0.3\n");
    ReadEveryLabel("merge");
    Play("drag tile:0 tile:1\n");
    for (float at : {1.5f, 3.0f, 3.0f, 3.0f}) {
        Play("wait " + std::to_string(at) + "\n");
        ReadEveryLabel("evolution");
    }
    // Its battle: the names, a hit, the rival's turn.
    Play("tapxy 540 960\nwait 0.5\ntap hitBtn\nwait 0.3\n");
    ReadEveryLabel("battle hit");
    Play("wait 3.5\n");
    ReadEveryLabel("rival's turn");
    // A new line's introduction, page by page, and the book.
    manager().starterIntro->IntroTime(MonsterName::wolpupy);
    for (int page = 0; page < 3; ++page) {
        Play("wait 2.5\n");
        ReadEveryLabel("introduction");
        Play("holdxy 540 300\nframes 1\nrelease\nframes 1\n");
    }
    manager().OpenCollectionBook();
    Play("wait 0.5\n");
    ReadEveryLabel("book");
    EXPECT_GT(labelsRead_, 500);
}

// A button that shows, with a label that says nothing, is a word lost between a layout and the
// catalogue.
TEST_P(Languages, EveryButtonOnShowSaysWhatItDoes) {
    auto expectWords = [this](const std::string& moment) {
        for (engine::Button* button : world().FindObjectsOfType<engine::Button>()) {
            if (!button->gameObject().activeInHierarchy()) continue;
            std::vector<engine::Text*> labels;
            button->gameObject().GetComponentsInChildren(labels);
            for (engine::Text* label : labels)
                EXPECT_FALSE(label->text().empty()) << moment << ": " << label->gameObject().name() << " is empty";
        }
    };
    Load("battle");
    Play("wait 1\n");
    expectWords("the stand-alone battle");
}

INSTANTIATE_TEST_SUITE_P(EachLanguage, Languages, ::testing::Values("EN", "FR", "DE"));

}  // namespace
}  // namespace lapmon
