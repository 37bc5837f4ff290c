#include "engine/core/json_reader.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {
namespace {

using nlohmann::json;

constexpr std::size_t kQuoteLimit = 60;

// One line however long or strange the value is.
std::string Shown(const json& value) {
    std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    if (text.size() <= kQuoteLimit) return text;
    std::size_t cut = kQuoteLimit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    return text.substr(0, cut) + "…";
}

// " from MIN to MAX", or nothing when the bounds are those of the type `Limits` itself.
template <class Limits, class T>
std::string RangeText(T min, T max, const std::string& minText, const std::string& maxText) {
    if (min == T{std::numeric_limits<Limits>::lowest()} && max == T{std::numeric_limits<Limits>::max()}) return "";
    return " from " + minText + " to " + maxText;
}

bool IsHexColour(const std::string& text, bool alphaAllowed) {
    const bool sized = text.size() == 7 || (alphaAllowed && text.size() == 9);
    return sized && text[0] == '#' &&
           std::all_of(text.begin() + 1, text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

std::uint8_t HexByte(const std::string& text, std::size_t at) {
    return static_cast<std::uint8_t>(std::stoi(text.substr(at, 2), nullptr, 16));
}

}  // namespace

std::string Quoted(std::string_view text) { return Shown(json(std::string(text))); }

std::string NumberText(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

JsonValue::JsonValue(const std::string& file, const json& value, std::string path)
    : file_(&file), value_(&value), path_(std::move(path)) {}

void JsonValue::Fail(const std::string& what) const {
    throw DataError(*file_ + ": " + (path_.empty() ? "top level" : path_) + ": " + what);
}

void JsonValue::Expected(const std::string& what) const {
    Fail("expected " + what + " (found " + Shown(*value_) + ")");
}

std::string JsonValue::ChildPath(std::string_view key) const {
    return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
}

const json& JsonValue::Object() const {
    if (!value_->is_object()) Expected("an object");
    return *value_;
}

JsonValue JsonValue::operator[](std::string_view key) const {
    std::optional<JsonValue> member = Find(key);
    if (!member) JsonValue(*file_, *value_, ChildPath(key)).Fail("missing");
    return *std::move(member);
}

std::optional<JsonValue> JsonValue::Find(std::string_view key) const {
    const json& object = Object();
    const auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    return JsonValue(*file_, *it, ChildPath(key));
}

std::vector<std::string> JsonValue::Keys() const {
    std::vector<std::string> keys;
    for (const auto& member : Object().items()) keys.push_back(member.key());
    return keys;
}

std::vector<JsonValue> JsonValue::Items(std::size_t minCount, std::size_t maxCount) const {
    if (!value_->is_array()) Expected("a list");
    const std::size_t count = value_->size();
    if (count < minCount || count > maxCount) {
        const std::string wanted = minCount == maxCount ? std::to_string(minCount)
                                   : maxCount == std::numeric_limits<std::size_t>::max()
                                       ? "at least " + std::to_string(minCount)
                                       : std::to_string(minCount) + " to " + std::to_string(maxCount);
        Fail("expected " + wanted + " entries (found " + std::to_string(count) + ")");
    }
    std::vector<JsonValue> items;
    items.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        items.emplace_back(*file_, (*value_)[i], path_ + "[" + std::to_string(i) + "]");
    return items;
}

int JsonValue::Int(int min, int max) const {
    // Unsigned values above any int would wrap when read as signed.
    const bool fits =
        value_->is_number_integer() && !(value_->is_number_unsigned() &&
                                         value_->get<std::uint64_t>() > std::uint64_t{std::numeric_limits<int>::max()});
    const long long value = fits ? value_->get<long long>() : 0;
    if (!fits || value < min || value > max)
        Expected("a whole number" + RangeText<int>(min, max, std::to_string(min), std::to_string(max)));
    return static_cast<int>(value);
}

float JsonValue::Float(double min, double max) const {
    const double value = value_->is_number() ? value_->get<double>() : 0;
    if (!value_->is_number() || !(value >= min && value <= max))
        Expected("a number" + RangeText<float>(min, max, NumberText(min), NumberText(max)));
    return static_cast<float>(value);
}

bool JsonValue::Bool() const {
    if (!value_->is_boolean()) Expected("true or false");
    return value_->get<bool>();
}

std::string JsonValue::Text() const {
    if (!value_->is_string()) Expected("a text");
    return value_->get<std::string>();
}

HexColour JsonValue::Colour(bool alphaAllowed) const {
    const bool wellFormed = value_->is_string() && IsHexColour(value_->get<std::string>(), alphaAllowed);
    if (!wellFormed) Expected(alphaAllowed ? "a colour \"#RRGGBB\" or \"#RRGGBBAA\"" : "a colour \"#RRGGBB\"");
    const std::string text = value_->get<std::string>();
    return {HexByte(text, 1), HexByte(text, 3), HexByte(text, 5),
            text.size() == 9 ? HexByte(text, 7) : std::uint8_t{255}};
}

JsonDocument::JsonDocument(std::string file, std::unique_ptr<const json> json)
    : file_(std::move(file)), json_(std::move(json)) {}

JsonDocument::~JsonDocument() = default;

namespace {

std::string FileText(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw DataError(file + ": cannot be opened");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::unique_ptr<const json> ParsedJson(std::string_view text, const std::string& file) {
    try {
        return std::make_unique<const json>(json::parse(text));
    } catch (const json::parse_error& error) {
        throw DataError(file + ": not valid JSON: " + error.what());
    }
}

}  // namespace

JsonDocument JsonDocument::Read(const std::string& file) { return Parse(FileText(file), file); }

JsonDocument JsonDocument::Parse(std::string_view text, const std::string& file) {
    return JsonDocument(file, ParsedJson(text, file));
}

std::shared_ptr<const JsonDocument> JsonDocument::ReadShared(const std::string& file) {
    return std::shared_ptr<const JsonDocument>(new JsonDocument(file, ParsedJson(FileText(file), file)));
}

}  // namespace engine
