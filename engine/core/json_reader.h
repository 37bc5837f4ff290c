#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// A data file that the program cannot use. The message is one line, "FILE: FIELD: what", where
// FIELD is a path such as "species[4].art.size" or "top level".
class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An 8-bit colour written "#RRGGBB" (opaque) or "#RRGGBBAA".
struct HexColour {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// The names an enumeration is written with in a data file.
template <class E, std::size_t N>
using NamedValues = std::array<std::pair<std::string_view, E>, N>;

// Text as error messages quote it: a JSON string, control bytes escaped, cut to about 60 bytes.
std::string Quoted(std::string_view text);
// A number as error messages write it.
std::string NumberText(double value);

class JsonDocument;

// A value inside a parsed data file. Every read checks the type and the range and throws DataError
// naming the file and this value's path, which is worked out only then.
class JsonValue {
public:
    [[noreturn]] void Fail(const std::string& what) const;
    // The same value named by another path, for entries better known by a name of their own.
    JsonValue WithPath(std::string path) const;

    // A member that must be there, and one that may be left out.
    JsonValue operator[](std::string_view key) const;
    std::optional<JsonValue> Find(std::string_view key) const;
    // The entries of a list that must hold minCount to maxCount of them.
    std::vector<JsonValue> Items(std::size_t minCount = 0,
                                 std::size_t maxCount = std::numeric_limits<std::size_t>::max()) const;
    // The members of an object with their names, in the file's order (a repeated name as often as
    // it is written: of those the last counts, as for Find).
    std::vector<std::pair<std::string, JsonValue>> Members() const;

    int Int(int min, int max) const;
    // A finite number inside [min, max]; without bounds, any that a float holds.
    float Float(double min = std::numeric_limits<float>::lowest(),
                double max = std::numeric_limits<float>::max()) const;
    bool Bool() const;
    std::string Text() const;
    HexColour Colour(bool alphaAllowed = false) const;

    template <class E, std::size_t N>
    E Choice(const NamedValues<E, N>& options) const {
        return Pick(Text(), options);
    }
    // The option called `name` (a text read from this value), or an error here listing them all.
    template <class E, std::size_t N>
    E Pick(std::string_view name, const NamedValues<E, N>& options) const {
        for (const auto& [optionName, value] : options)
            if (optionName == name) return value;
        std::string names;
        for (const auto& option : options) names += (names.empty() ? "" : ", ") + std::string(option.first);
        Fail("expected one of " + names + " (found " + Quoted(name) + ")");
    }

private:
    friend class JsonDocument;
    // Paths inside a value that WithPath renamed start from its new name.
    struct Renamed {
        std::uint32_t node;
        std::string path;
    };

    JsonValue(const JsonDocument& document, std::uint32_t node, const Renamed* renamed)
        : document_(&document), node_(node), renamed_(renamed) {}
    [[noreturn]] void Expected(const std::string& what) const;
    std::string Path() const;
    std::string_view TextView() const;
    void RequireObject() const;
    JsonValue At(std::uint32_t node) const { return JsonValue(*document_, node, renamed_); }

    const JsonDocument* document_;
    std::uint32_t node_;
    const Renamed* renamed_;
};

// A data file parsed whole into one flat list of values; values read from its root name the file
// in their errors. It stays where it was made, since those values point into it.
class JsonDocument {
public:
    // Errors: "FILE: cannot be opened", "FILE: not valid JSON: line L, column C: ...".
    static JsonDocument Read(const std::string& file);
    static JsonDocument Parse(std::string_view text, const std::string& file);
    // The same, kept on the heap for readers that hold on to its values.
    static std::shared_ptr<const JsonDocument> ReadShared(const std::string& file);

    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;

    JsonValue root() const { return JsonValue(*this, 0, nullptr); }
    const std::string& name() const { return file_; }

private:
    friend class JsonValue;
    class Parser;

    enum class Kind : std::uint8_t { Null, False, True, Signed, Unsigned, Real, Text, List, Object };
    // Where a text lies in `texts_`.
    struct Span {
        std::uint32_t at = 0, size = 0;
    };
    // Values are stored parent first, each followed by everything inside it, so a list's or an
    // object's first entry is the next value and each entry's `end` is where its sibling starts.
    struct Node {
        Kind kind = Kind::Null;
        std::uint32_t parent = 0;
        std::uint32_t end = 0;
        std::uint32_t count = 0;  // entries of a list, members of an object
        Span key;                 // the member name, inside an object
        std::uint32_t keyHash = 0;  // of that name, so that a search compares names only where these match
        union {
            std::int64_t whole;
            std::uint64_t natural;
            double real;
            Span text;
            std::uint64_t memberMask;  // of an object: a bit for each member's KeyHash, so most misses cost no search
        };
        Node() : whole(0) {}
    };

    JsonDocument(std::string file, std::string_view text);
    std::string_view TextAt(Span span) const { return {texts_.data() + span.at, span.size}; }
    static std::uint32_t KeyHash(std::string_view key);
    static std::uint64_t MaskBit(std::uint32_t keyHash) { return std::uint64_t{1} << (keyHash * 2654435761u >> 26); }

    std::string file_;
    std::vector<Node> nodes_;
    std::string texts_;  // every key and text, unescaped, end to end
    mutable std::deque<JsonValue::Renamed> renamed_;  // made by WithPath, kept while values point to them
};

}  // namespace engine
