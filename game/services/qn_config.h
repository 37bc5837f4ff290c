#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/texts.h"

namespace lapmon {

// Log categories of the publisher services, as bits of QnConfig::activeLogs.
enum QnLogCategories : unsigned {
    kLogServices = 1,
    kLogAnalytics = 2,
    kLogAds = 4,
};

// The publisher services' configuration, read from content/services.json, with the texts of its
// languages from content/i18n.json.
struct QnConfig {
    std::string VERSION;                 // the services version shown in the settings panel
    std::string gameQnId;                // the game's identifier, also the debug window's password
    std::string AndroidRewarded;         // rewarded advert unit; empty means no rewarded adverts
    unsigned activeLogs = 0;             // QnLogCategories bits
    std::string deviceKey;               // empty: each install generates its own
    // A seeded run's seed: the key a new install makes is drawn from it, so that two runs with
    // the same seed are alike to the last byte. Not read from services.json.
    std::optional<uint64_t> keySeed;
    std::vector<std::string> ABSamples;  // sample names of the running test, blanks trimmed
    unsigned ABVersion = 0;
    // The A/B loader's two samples; each also names the scene it loads.
    std::string testA, testB;
    std::string privacyUrl;                          // the publisher's privacy-policy page
    std::vector<std::string> languages;              // language codes, the first is the default
    std::map<std::string, LanguageResources> i18ns;  // by language code

    const std::string& GetRewardedKey() const { return AndroidRewarded; }
    bool LogsEnabled(QnLogCategories category) const { return (activeLogs & category) != 0; }
};

// Reads and checks services.json and i18n.json in the folder; throws DataError naming the file and
// the field on the first fault.
QnConfig LoadServicesConfig(const std::string& contentFolder);
// The texts of `languages` from i18n.json's text: every language has a flag and no key the first
// lacks; a key it lacks takes the first language's text, with one warning for the language.
std::map<std::string, LanguageResources> ParseI18ns(std::string_view text, const std::string& fileName,
                                                    const std::vector<std::string>& languages);
// The same check over a file's text; `fileName` is the name the errors give.
QnConfig ParseServicesConfig(std::string_view text, const std::string& fileName);

// A configuration warning of the services in the engine log, with their prefix.
void ConfigWarning(std::string_view message);

// `text` without blanks at either end.
std::string Trimmed(std::string_view text);

}  // namespace lapmon
