/*
 * Turns two JSON texts, the services' settings and the language texts, into one QnConfig. Small
 * readers take one JSON value each, check it and report a fault through Fail on that same value,
 * so the error points at the field concerned. The settings come first, because their language list
 * decides which entries of the language file are read. The loading and parsing entry points run
 * the same readers and differ in where the text comes from. A fault ends the reading, while a
 * usable but doubtful setting only logs a warning.
 */
#include "game/services/qn_config.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>
#include <utility>

#include "engine/core/json_reader.h"
#include "engine/core/log.h"

namespace lapmon {
namespace {

using engine::JsonDocument;
using engine::JsonValue;
using engine::Quoted;

constexpr engine::NamedValues<QnLogCategories, 3> kLogCategoryNames = {
    {{"services", kLogServices}, {"analytics", kLogAnalytics}, {"ads", kLogAds}}};
constexpr std::string_view kControlSample = "control";

std::string NonEmptyText(const JsonValue& value) {
    std::string text = Trimmed(value.Text());
    if (text.empty()) value.Fail("must not be empty");
    return text;
}

// Each entry trimmed, none empty and none twice; `check` sees each entry with its value.
std::vector<std::string> DistinctTexts(const JsonValue& list,
                                       const std::function<void(const JsonValue&, const std::string&)>& check = {}) {
    std::vector<std::string> texts;
    for (const JsonValue& item : list.Items()) {
        std::string text = NonEmptyText(item);
        // The comparison is made on trimmed text, so "a" and " a " count as the same entry.
        if (std::find(texts.begin(), texts.end(), text) != texts.end()) item.Fail(Quoted(text) + " is listed twice");
        if (check) check(item, text);
        texts.push_back(std::move(text));
    }
    return texts;
}

unsigned LogCategories(const JsonValue& list) {
    // Each name adds its bit: "services" and "ads" give 1 | 4 = 5, and an empty list leaves 0,
    // with every category off.
    unsigned bits = 0;
    DistinctTexts(list,
                  [&](const JsonValue& item, const std::string& name) { bits |= item.Pick(name, kLogCategoryNames); });
    return bits;
}

std::vector<std::string> Samples(const JsonValue& list) {
    // The name arrives already trimmed, so "control" with blanks around it is refused as well.
    return DistinctTexts(list, [](const JsonValue& item, const std::string& name) {
        if (name == kControlSample) item.Fail(Quoted(kControlSample) + " is always a sample and must not be listed");
    });
}

std::string PrivacyUrl(const JsonValue& value) {
    std::string url = NonEmptyText(value);
    // rfind with position 0 can match only at the very start, which makes it a prefix test; either
    // scheme passes.
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0)
        value.Fail("expected a web address starting with https:// (found " + Quoted(url) + ")");
    return url;
}

std::vector<std::string> Languages(const JsonValue& list) {
    std::vector<std::string> languages = DistinctTexts(list);
    if (languages.empty()) list.Fail("expected at least one language");
    return languages;
}

QnConfig ReadServicesConfig(const JsonDocument& file, const std::string& fileName) {
    const JsonValue root = file.root();
    QnConfig config;
    config.VERSION = NonEmptyText(root["VERSION"]);
    config.gameQnId = NonEmptyText(root["gameQnId"]);
    // Read without NonEmptyText, because empty is a valid setting here, as it is for deviceKey
    // below.
    config.AndroidRewarded = Trimmed(root["AndroidRewarded"].Text());
    config.activeLogs = LogCategories(root["activeLogs"]);
    config.deviceKey = Trimmed(root["deviceKey"].Text());
    config.ABSamples = Samples(root["ABSamples"]);
    // The lower bound of 0 keeps negative numbers out, so the cast to unsigned leaves the value as
    // it was.
    config.ABVersion = static_cast<unsigned>(root["ABVersion"].Int(0, std::numeric_limits<int>::max()));
    const JsonValue loader = root["loaderSamples"];
    config.testA = NonEmptyText(loader["testA"]);
    config.testB = NonEmptyText(loader["testB"]);
    if (config.testA == config.testB) loader["testB"].Fail("must differ from testA");
    config.privacyUrl = PrivacyUrl(root["privacyUrl"]);
    config.languages = Languages(root["languages"]);
    if (!config.deviceKey.empty())
        ConfigWarning("deviceKey is set in " + fileName +
                      ": every install shares it as one advertising user; set it only for tests");
    return config;
}

std::string Joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& word : words) out += (out.empty() ? "" : ", ") + word;
    return out;
}

LanguageResources ReadLanguage(const JsonValue& entry) {
    LanguageResources language;
    language.flag = NonEmptyText(entry["flag"]);
    const JsonValue texts = entry["texts"];
    for (const auto& [key, text] : texts.Members()) language.texts[key] = text.Text();
    // Without its own, a language writes numbers as English does.
    if (const auto numbers = entry.Find("numbers")) {
        language.numbers = {(*numbers)["group"].Text(), (*numbers)["decimal"].Text(), (*numbers)["unitSpace"].Text()};
        // A decimal sign is required once "numbers" is present, while the group and unit
        // separators may be empty.
        if (language.numbers.decimal.empty()) (*numbers)["decimal"].Fail("must not be empty");
    }
    return language;
}

std::map<std::string, LanguageResources> ReadI18ns(const JsonDocument& file,
                                                   const std::vector<std::string>& languages) {
    const JsonValue root = file.root();
    std::map<std::string, LanguageResources> i18ns;
    // Follows the order of the list, so the default language is stored before the others are
    // compared with it.
    for (const std::string& code : languages) {
        const JsonValue entry = root[code];
        LanguageResources language = ReadLanguage(entry);
        if (!i18ns.empty()) {
            const LanguageResources& first = i18ns.at(languages.front());
            // Extra keys are refused before the gaps are filled, so afterwards this language has
            // exactly the keys of the first one.
            for (const auto& [key, text] : language.texts)
                if (!first.texts.count(key)) entry["texts"].Fail(Quoted(key) + " is not a key of " + Quoted(languages.front()));
            // emplace inserts only an absent key, so one call both fills the gap and tells that
            // there was one. If the first language has keys "a" and "b" and this one only "a", "b"
            // is copied over and listed, and the existing "a" stays untouched.
            std::vector<std::string> missing;
            for (const auto& [key, text] : first.texts)
                if (language.texts.emplace(key, text).second) missing.push_back(Quoted(key));
            if (!missing.empty())
                ConfigWarning(file.name() + ": " + code + " has no text for " + Joined(missing) + ", shown in " +
                              languages.front());
        }
        i18ns.emplace(code, std::move(language));
    }
    return i18ns;
}

}  // namespace

std::map<std::string, LanguageResources> ParseI18ns(std::string_view text, const std::string& fileName,
                                                    const std::vector<std::string>& languages) {
    return ReadI18ns(JsonDocument::Parse(text, fileName), languages);
}

// Leaves i18ns empty, since the language texts are not part of this text.
QnConfig ParseServicesConfig(std::string_view text, const std::string& fileName) {
    return ReadServicesConfig(JsonDocument::Parse(text, fileName), fileName);
}

QnConfig LoadServicesConfig(const std::string& contentFolder) {
    const std::string file = (std::filesystem::path(contentFolder) / "services.json").string();
    QnConfig config = ReadServicesConfig(JsonDocument::Read(file), file);
    // Needs config.languages, so it can run only after the settings have been read.
    config.i18ns =
        ReadI18ns(JsonDocument::Read((std::filesystem::path(contentFolder) / "i18n.json").string()), config.languages);
    return config;
}

void ConfigWarning(std::string_view message) { engine::Log::Warning("[Tamberlo][CONFIG] " + std::string(message)); }

std::string Trimmed(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    // For " a b " the first non-blank is at 1 and the last at 3, so three characters from 1 are
    // kept: "a b". Inner blanks stay, and text of blanks alone returns early as empty.
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return "";
    const auto last = text.find_last_not_of(kBlanks);
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace lapmon
