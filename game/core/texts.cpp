/*
 * Finds the text for a key and writes numbers the way the current language does. One catalogue is
 * shared through Current(), and the language is worked out from the stored setting on each lookup,
 * so a change of the setting needs no reload here. Labels get a function instead of a finished
 * string; it asks the catalogue when it runs, which is how Refresh brings them into a new
 * language. Number, Money and Decimal share one grouping routine for the whole part.
 */
#include "game/core/texts.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "engine/core/world.h"
#include "engine/store/prefs.h"
#include "engine/ui/text.h"

namespace lapmon {
namespace {

Texts& Installed() {
    static Texts texts;
    return texts;
}

// A whole number with the thousands separator of `language` (",", with none).
std::string Grouped(const LanguageResources* language, long long value) {
    const std::string_view group = language ? std::string_view(language->numbers.group) : ",";
    const bool negative = value < 0;
    // Negated as unsigned, because the lowest long long has no positive counterpart and -value
    // would overflow.
    unsigned long long magnitude = negative ? 0ull - static_cast<unsigned long long>(value) : value;
    const std::string digits = std::to_string(magnitude);
    std::string out;
    out.reserve(1 + digits.size() + digits.size() / 3 * group.size());
    if (negative) out += '-';
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in where the digits still to come are a multiple of three: in 1627 that
        // is at i = 1, with three left, giving 1,627. The i > 0 test keeps 627 from starting with
        // one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += group;
        out += digits[i];
    }
    return out;
}

}  // namespace

Texts::Texts(std::vector<std::string> languages, std::map<std::string, LanguageResources> resources)
    : languages_(std::move(languages)), resources_(std::move(resources)) {}

const Texts& Texts::Current() { return Installed(); }

void Texts::SetCurrent(Texts texts) { Installed() = std::move(texts); }

std::string Texts::Language() const {
    const std::string stored =
        engine::Prefs::HasCurrent() ? engine::Prefs::Current().GetString(kLanguageKey) : std::string();
    if (std::find(languages_.begin(), languages_.end(), stored) != languages_.end()) return stored;
    return languages_.empty() ? "" : languages_.front();
}

const LanguageResources* Texts::Resources(const std::string& code) const {
    auto found = resources_.find(code);
    return found == resources_.end() ? nullptr : &found->second;
}

const LanguageResources* Texts::CurrentResources() const { return Resources(Language()); }

std::string Texts::Get(const std::string& key) const {
    if (const LanguageResources* language = CurrentResources()) {
        auto text = language->texts.find(key);
        if (text != language->texts.end()) return text->second;
    }
    return key;
}

std::string Texts::Format(const std::string& key, const std::vector<std::string>& args) const {
    const std::string pattern = Get(key);
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const std::size_t close = pattern[i] == '{' ? pattern.find('}', i) : std::string::npos;
        // Only a single digit between braces counts as a placeholder, {0} to {9}; other braces are
        // copied as they are. A number past the end of args leaves nothing in its place, and
        // inserted arguments are not searched for placeholders again.
        if (close == i + 2 && pattern[i + 1] >= '0' && pattern[i + 1] <= '9') {
            const std::size_t n = static_cast<std::size_t>(pattern[i + 1] - '0');
            if (n < args.size()) out += args[n];
            i = close;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

std::string Texts::Number(long long value) const { return Grouped(CurrentResources(), value); }

// The counter writes an amount every frame while it rolls: the language is looked up once and
// the text built in place.
std::string Texts::Decimal(long long whole, long long tenth, const char* unit) const {
    const LanguageResources* language = CurrentResources();
    std::string out = Grouped(language, whole);
    out += language ? language->numbers.decimal : ".";
    out += std::to_string(tenth);
    if (language) out += language->numbers.unitSpace;
    out += unit;
    return out;
}

std::string Texts::Money(long long value) const {
    if (value < 10'000) return Number(value);
    // Integer division cuts the tenths down: 48,690 gives 48 and 690 / 100 = 6, so 48.6K. Negative
    // amounts take the branch above and are written in full.
    if (value < 1'000'000) return Decimal(value / 1'000, value % 1'000 / 100, "K");
    return Decimal(value / 1'000'000, value % 1'000'000 / 100'000, "M");
}

void Texts::Show(engine::Text* label, std::string key, std::vector<std::string> args) {
    if (!label) return;
    // The label gets its copy of the key before the lambda takes the key by move; the other way
    // round it could be handed an emptied string.
    label->SetTextKey(key);
    label->SetTextSource([key = std::move(key), args = std::move(args)] { return Current().Format(key, args); });
}

void Texts::ShowNumber(engine::Text* label, long long value) {
    if (label) label->SetTextSource([value] { return Current().Number(value); });
}

void Texts::ShowMoney(engine::Text* label, long long value) {
    if (label) label->SetTextSource([value] { return Current().Money(value); });
}

void Texts::Refresh(engine::World& world) {
    for (engine::Text* label : world.FindObjectsOfType<engine::Text>(true)) {
        if (!label->hasTextSource() && !label->textKey().empty())
            label->SetTextSource([key = label->textKey()] { return Current().Get(key); });
        label->RefreshText();
    }
}

}  // namespace lapmon
