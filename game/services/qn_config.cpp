#include "game/services/qn_config.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "engine/core/log.h"
#include "game/core/content.h"

namespace lapmon {
namespace {

using nlohmann::json;

constexpr std::array<std::pair<std::string_view, QnLogCategories>, 3> kLogCategoryNames = {
    {{"services", kLogServices}, {"analytics", kLogAnalytics}, {"ads", kLogAds}}};
constexpr std::string_view kControlSample = "control";

// One field of the file, with the name that errors give.
class Field {
public:
    Field(const std::string& file, const json& root, const char* name) : file_(file), name_(name) {
        if (!root.is_object()) throw ContentError(file + ": top level: expected an object");
        const auto it = root.find(name);
        if (it == root.end()) Fail("missing");
        value_ = &*it;
    }

    [[noreturn]] void Fail(const std::string& detail) const { throw ContentError(file_ + ": " + name_ + ": " + detail); }

    std::string Text() const { return TextAt(*value_, name_); }

    std::string NonEmptyText() const {
        std::string text = Trimmed(Text());
        if (text.empty()) Fail("must not be empty");
        return text;
    }

    unsigned Unsigned() const {
        if (!value_->is_number_integer() || value_->get<long long>() < 0 ||
            value_->get<long long>() > std::numeric_limits<int>::max())
            Fail("expected a whole number from 0 to " + std::to_string(std::numeric_limits<int>::max()) +
                 " (found " + value_->dump() + ")");
        return value_->get<unsigned>();
    }

    // The entries trimmed; none empty and none twice.
    std::vector<std::string> DistinctTexts() const {
        if (!value_->is_array()) Fail("expected a list of texts (found " + value_->dump() + ")");
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < value_->size(); ++i) {
            const std::string path = name_ + "[" + std::to_string(i) + "]";
            std::string text = Trimmed(TextAt((*value_)[i], path));
            if (text.empty()) FailAt(path, "must not be empty");
            if (std::find(texts.begin(), texts.end(), text) != texts.end()) FailAt(path, "\"" + text + "\" is listed twice");
            texts.push_back(std::move(text));
        }
        return texts;
    }

    [[noreturn]] void FailAt(const std::string& path, const std::string& detail) const {
        throw ContentError(file_ + ": " + path + ": " + detail);
    }

private:
    std::string TextAt(const json& value, const std::string& path) const {
        if (!value.is_string()) FailAt(path, "expected a text (found " + value.dump() + ")");
        return value.get<std::string>();
    }

    const std::string& file_;
    std::string name_;
    const json* value_ = nullptr;
};

unsigned LogCategories(const Field& field) {
    unsigned bits = 0;
    const std::vector<std::string> names = field.DistinctTexts();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto known = std::find_if(kLogCategoryNames.begin(), kLogCategoryNames.end(),
                                         [&](const auto& entry) { return entry.first == names[i]; });
        if (known == kLogCategoryNames.end())
            field.FailAt("activeLogs[" + std::to_string(i) + "]",
                         "expected one of services, analytics, ads (found \"" + names[i] + "\")");
        bits |= known->second;
    }
    return bits;
}

std::vector<std::string> Samples(const Field& field) {
    std::vector<std::string> samples = field.DistinctTexts();
    const auto control = std::find(samples.begin(), samples.end(), kControlSample);
    if (control != samples.end())
        field.FailAt("ABSamples[" + std::to_string(control - samples.begin()) + "]",
                     "\"control\" is always a sample and must not be listed");
    return samples;
}

std::string PrivacyUrl(const Field& field) {
    std::string url = field.NonEmptyText();
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0)
        field.Fail("expected a web address starting with https:// (found \"" + url + "\")");
    return url;
}

std::vector<std::string> Languages(const Field& field) {
    std::vector<std::string> languages = field.DistinctTexts();
    if (languages.empty()) field.Fail("expected at least one language");
    return languages;
}

}  // namespace

QnConfig ParseServicesConfig(std::string_view text, const std::string& fileName) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& error) {
        throw ContentError(fileName + ": not valid JSON: " + error.what());
    }
    QnConfig config;
    config.VERSION = Field(fileName, root, "VERSION").NonEmptyText();
    config.gameQnId = Field(fileName, root, "gameQnId").NonEmptyText();
    config.AndroidRewarded = Trimmed(Field(fileName, root, "AndroidRewarded").Text());
    config.activeLogs = LogCategories(Field(fileName, root, "activeLogs"));
    config.deviceKey = Trimmed(Field(fileName, root, "deviceKey").Text());
    config.ABSamples = Samples(Field(fileName, root, "ABSamples"));
    config.ABVersion = Field(fileName, root, "ABVersion").Unsigned();
    config.privacyUrl = PrivacyUrl(Field(fileName, root, "privacyUrl"));
    config.languages = Languages(Field(fileName, root, "languages"));
    if (!config.deviceKey.empty())
        ConfigWarning("deviceKey is set in " + fileName +
                      ": every install shares it as one advertising user; set it only for tests");
    return config;
}

QnConfig LoadServicesConfig(const std::string& contentFolder) {
    const std::string file = (std::filesystem::path(contentFolder) / "services.json").string();
    std::ifstream in(file);
    if (!in) throw ContentError(file + ": cannot be opened");
    std::ostringstream text;
    text << in.rdbuf();
    return ParseServicesConfig(text.str(), file);
}

void ConfigWarning(std::string_view message) {
    engine::Log::Warning("[Tamberlo][CONFIG] " + std::string(message));
}

std::string Trimmed(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return "";
    const auto last = text.find_last_not_of(kBlanks);
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace lapmon
