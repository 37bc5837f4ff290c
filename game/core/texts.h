#pragma once

#include <map>
#include <string>
#include <vector>


namespace engine {
class Text;
class World;
}  // namespace engine

namespace lapmon {

// How a language writes numbers: 1,627 and 48.6K, or 1 627 and 48,6 K.
struct NumberStyle {
    std::string group = ",";    // between thousands
    std::string decimal = ".";  // before the tenths
    std::string unitSpace;      // between an amount and its K or M
};

// One language of the localisation resources: its flag (a picture's name), its texts by key and
// its numbers.
struct LanguageResources {
    std::string flag;
    std::map<std::string, std::string> texts;
    NumberStyle numbers;
};

// Every text a player reads, in each configured language, and the way each language writes its
// numbers. The current language is the stored one when configured, else the first. The scenes
// read the catalogue they were built from through Current().
class Texts {
public:
    static constexpr const char* kLanguageKey = "qn_language";

    Texts() = default;
    Texts(std::vector<std::string> languages, std::map<std::string, LanguageResources> resources);

    // The catalogue in use; an empty one, which shows keys as they are, before any is set.
    static const Texts& Current();
    static void SetCurrent(Texts texts);

    const std::vector<std::string>& Languages() const { return languages_; }
    std::string Language() const;
    const LanguageResources* Resources(const std::string& code) const;

    // The current language's text; a key no language knows shows as itself.
    std::string Get(const std::string& key) const;
    // Get(key) with each "{n}" replaced by args[n].
    std::string Format(const std::string& key, const std::vector<std::string>& args) const;
    // A whole number with the language's thousands separator: 1,627 / 1 627 / 1.627.
    std::string Number(long long value) const;
    // The short form of an amount: in full below 10 000, then tenths of thousands and millions
    // cut down, never rounded up (999 999 is 999.9K, not 1.0M).
    std::string Money(long long value) const;

    // Labels that follow the language: each works its text out again on Refresh.
    static void Show(engine::Text* label, std::string key, std::vector<std::string> args = {});
    static void ShowNumber(engine::Text* label, long long value);
    static void ShowMoney(engine::Text* label, long long value);
    // Every label of the world, inactive ones too, in the current language; a label the layout
    // gave a key to shows that key's text from now on.
    static void Refresh(engine::World& world);

private:
    std::string Decimal(long long whole, long long tenth, const char* unit) const;
    const LanguageResources* CurrentResources() const;

    std::vector<std::string> languages_;
    std::map<std::string, LanguageResources> resources_;
};

}  // namespace lapmon
