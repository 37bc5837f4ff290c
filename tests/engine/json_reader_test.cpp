/*
 * Pins down the JSON reader's behaviour, above all the exact wording of its refusals, since the
 * file name, path and reason are what a person has to go by. There are two tables of failures:
 * texts that parse but hold the wrong value, which fail when they are read, and texts that are not
 * valid JSON, which fail while parsing. Both end in a DataError whose message is compared as a
 * whole. The remaining tests cover accepted values at their bounds, long quotations, nesting,
 * escapes, renamed paths and reading from disk.
 */
#include "engine/core/json_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/named_cases.h"
#include "tests/support/temp_folder.h"

namespace engine {
namespace {

using lapmon::testing::PrintTo;

enum class Fruit { apple, pear };
// The order here is the order in which a refusal lists the allowed names: "apple, pear".
constexpr NamedValues<Fruit, 2> kFruits = {{{"apple", Fruit::apple}, {"pear", Fruit::pear}}};

// Reads the one document and fails the test unless it throws exactly `message`.
void ExpectRefused(const std::string& text, const std::function<void(const JsonValue&)>& read,
                   const std::string& message) {
    // Parsed outside the try block, so a text that is not valid JSON fails the test as an
    // unexpected exception instead of passing for a refusal.
    const JsonDocument doc = JsonDocument::Parse(text, "data/f.json");
    try {
        read(doc.root());
        // Reached when the read threw nothing. It records a failure without throwing, so the
        // handler below is not involved.
        ADD_FAILURE() << "accepted " << text;
    } catch (const DataError& e) {
        EXPECT_EQ(e.what(), "data/f.json: " + message);
    }
}

// One row of the table: a valid text, the read that must fail on it and the words it must fail
// with.
struct BadInput {
    // Becomes part of the test's name, so it must be unique in its table and made of letters,
    // digits or underscores.
    const char* name;
    const char* text;
    std::function<void(const JsonValue&)> read;
    const char* message;  // after "FILE: "
};

class JsonReaderRefuses : public ::testing::TestWithParam<BadInput> {};

TEST_P(JsonReaderRefuses, NamingTheFileAndThePath) {
    ExpectRefused(GetParam().text, GetParam().read, GetParam().message);
}

// Paths are built from the steps taken: member b of a, entry 1, member d gives "a.b[1].d", with
// entries counted from 0. Limits appear in a message only as far as they restrict: a full int
// range is left out, equal list bounds give one number, and a missing upper bound gives "at
// least". The whole numbers -2147483649 and 2147483648 lie one beyond either end of a 32-bit int,
// and 1e39 is above the largest float though a double holds it.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonReaderRefuses,
    ::testing::Values(
        BadInput{"Missing", R"({"b": 1})", [](auto& r) { r["a"]; }, "a: missing"},
        BadInput{"MissingDeepInside", R"({"a": {"b": [{"c": 1}, {"c": 2}]}})",
                 [](auto& r) { r["a"]["b"].Items()[1]["d"]; }, "a.b[1].d: missing"},
        BadInput{"TopLevelNotAnObject", "[]", [](auto& r) { r["a"]; }, "top level: expected an object (found [])"},
        BadInput{"MemberOfAList", R"({"a": [1]})", [](auto& r) { r["a"].Find("b"); },
                 "a: expected an object (found [1])"},
        BadInput{"IntGivenText", R"({"a": "5"})", [](auto& r) { r["a"].Int(0, 5); },
                 R"(a: expected a whole number from 0 to 5 (found "5"))"},
        BadInput{"IntGivenFraction", R"({"a": 1.5})", [](auto& r) { r["a"].Int(0, 5); },
                 "a: expected a whole number from 0 to 5 (found 1.5)"},
        BadInput{"IntAboveRange", R"({"a": [0, 6]})", [](auto& r) { r["a"].Items()[1].Int(0, 5); },
                 "a[1]: expected a whole number from 0 to 5 (found 6)"},
        BadInput{"IntBelowRange", R"({"a": -2147483649})", [](auto& r) { r["a"].Int(-10, 10); },
                 "a: expected a whole number from -10 to 10 (found -2147483649)"},
        // Read as signed, the largest unsigned value is -1 and would pass.
        BadInput{"UnsignedThatWrapsIntoRange", R"({"a": 18446744073709551615})", [](auto& r) { r["a"].Int(-5, -1); },
                 "a: expected a whole number from -5 to -1 (found 18446744073709551615)"},
        BadInput{"IntAboveAnyInt", R"({"a": 2147483648})",
                 [](auto& r) { r["a"].Int(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()); },
                 "a: expected a whole number (found 2147483648)"},
        BadInput{"FloatAboveRange", R"({"a": 2.5})", [](auto& r) { r["a"].Float(0, 1); },
                 "a: expected a number from 0 to 1 (found 2.5)"},
        BadInput{"FloatGivenBool", R"({"a": true})", [](auto& r) { r["a"].Float(0.5, 1); },
                 "a: expected a number from 0.5 to 1 (found true)"},
        BadInput{"FloatBeyondAFloat", R"({"a": 1e39})", [](auto& r) { r["a"].Float(); },
                 "a: expected a number (found 1e+39)"},
        BadInput{"BoolGivenNumber", R"({"a": 1})", [](auto& r) { r["a"].Bool(); },
                 "a: expected true or false (found 1)"},
        BadInput{"TextGivenNull", R"({"a": null})", [](auto& r) { r["a"].Text(); }, "a: expected a text (found null)"},
        BadInput{"NotAList", R"({"a": {"b": 3}})", [](auto& r) { r["a"]["b"].Items(); },
                 "a.b: expected a list (found 3)"},
        BadInput{"ListOfWrongLength", R"({"a": [1, 2, 3]})", [](auto& r) { r["a"].Items(2, 2); },
                 "a: expected 2 entries (found 3)"},
        BadInput{"ListTooLong", R"({"a": [1, 2, 3]})", [](auto& r) { r["a"].Items(1, 2); },
                 "a: expected 1 to 2 entries (found 3)"},
        BadInput{"ListTooShort", R"({"a": [1, 2, 3]})", [](auto& r) { r["a"].Items(4); },
                 "a: expected at least 4 entries (found 3)"},
        BadInput{"UnknownName", R"({"a": {"b": "plum"}})", [](auto& r) { r["a"]["b"].Choice(kFruits); },
                 R"(a.b: expected one of apple, pear (found "plum"))"},
        BadInput{"NameGivenNumber", R"({"a": 2})", [](auto& r) { r["a"].Choice(kFruits); },
                 "a: expected a text (found 2)"},
        BadInput{"ColourNotHex", R"({"a": "#12345G"})", [](auto& r) { r["a"].Colour(); },
                 R"(a: expected a colour "#RRGGBB" (found "#12345G"))"},
        BadInput{"ColourWithUnwantedAlpha", R"({"a": "#11223344"})", [](auto& r) { r["a"].Colour(); },
                 R"(a: expected a colour "#RRGGBB" (found "#11223344"))"},
        BadInput{"ColourGivenNumber", R"({"a": 7})", [](auto& r) { r["a"].Colour(true); },
                 R"(a: expected a colour "#RRGGBB" or "#RRGGBBAA" (found 7))"},
        BadInput{"FailAtTheTopLevel", R"({})", [](auto& r) { r.Fail("says no"); }, "top level: says no"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(JsonReader, ReadsEachKindOfValueAtItsBounds) {
    const JsonDocument doc = JsonDocument::Parse(
        R"({"i": [-3, 7], "f": [0, 1.5], "b": false, "t": "x", "fruit": "pear", "c": "#0a80FF", "ca": "#01020304"})",
        "f.json");
    const JsonValue root = doc.root();
    const std::vector<JsonValue> ints = root["i"].Items(2, 2);
    // Both limits of a range belong to it, for floats as well.
    EXPECT_EQ(ints[0].Int(-3, 7), -3);
    EXPECT_EQ(ints[1].Int(-3, 7), 7);
    const std::vector<JsonValue> floats = root["f"].Items();
    EXPECT_EQ(floats[0].Float(0, 1.5), 0.0f);
    EXPECT_EQ(floats[1].Float(0, 1.5), 1.5f);
    EXPECT_FALSE(root["b"].Bool());
    EXPECT_EQ(root["t"].Text(), "x");
    EXPECT_EQ(root["fruit"].Choice(kFruits), Fruit::pear);

    const HexColour opaque = root["c"].Colour();
    // Without alpha digits the colour is opaque, 255. The pairs 0a, 80 and FF give 10, 128 and
    // 255, in either letter case.
    EXPECT_EQ((std::array<int, 4>{opaque.r, opaque.g, opaque.b, opaque.a}), (std::array<int, 4>{10, 128, 255, 255}));
    // Passing true admits the eight-digit form, which the refusals above show to be rejected
    // otherwise.
    const HexColour clear = root["ca"].Colour(true);
    EXPECT_EQ((std::array<int, 4>{clear.r, clear.g, clear.b, clear.a}), (std::array<int, 4>{1, 2, 3, 4}));

    // Find answers an absent member with an empty optional, where the square brackets would throw.
    EXPECT_FALSE(root.Find("absent").has_value());
    ASSERT_TRUE(root.Find("t").has_value());
    EXPECT_EQ(root.Find("t")->Text(), "x");
}

// A refusal stays one readable line whatever the file holds.
TEST(JsonReader, AQuotedValueIsEscapedAndCut) {
    // The file holds the six characters of an escape, which parsing turns into a single bell
    // character. Quoted whole, this text would bring the message to more than 160 characters.
    const std::string longText = "\\u0007" + std::string(100, 'z');
    const JsonDocument doc = JsonDocument::Parse(R"({"a": ")" + longText + R"("})", "f.json");
    try {
        doc.root()["a"].Int(0, 1);
        FAIL() << "accepted a text as a number";
    } catch (const DataError& e) {
        const std::string message = e.what();
        // The bell must come back as its written escape, not as the raw character.
        EXPECT_EQ(message.find('\a'), std::string::npos) << message;
        EXPECT_NE(message.find(R"((found "\u0007zzz)"), std::string::npos) << message;
        EXPECT_LT(message.size(), 120u) << message;
        // The ellipsis takes three bytes in UTF-8 and the bracket one, hence four. It also shows
        // that a cut text has no closing quote.
        EXPECT_EQ(message.substr(message.size() - 4), "…)") << message;
    }
    EXPECT_EQ(Quoted("tab\there"), R"("tab\there")");
}

// One row of the second table. It needs no read function, as parsing alone must fail.
struct BrokenText {
    const char* name;
    const char* text;
    const char* message;  // after "f.json: not valid JSON: "
};

class JsonReaderRefusesText : public ::testing::TestWithParam<BrokenText> {};

TEST_P(JsonReaderRefusesText, SayingWhereAndWhat) {
    try {
        JsonDocument::Parse(GetParam().text, "f.json");
        ADD_FAILURE() << "parsed " << GetParam().text;
    } catch (const DataError& e) {
        // The position comes ahead of the reason, so both are compared together.
        EXPECT_EQ(e.what(), std::string("f.json: not valid JSON: ") + GetParam().message);
    }
}

// Lines and columns count from 1. A column names the place where reading could not go on: in the
// trailing comma case that is the closing bracket at column 13, and for an unterminated text it is
// one past its last character. A number that is too large and a byte sequence that is not UTF-8
// are reported where they begin. A lone surrogate is reported at column 9, just after its
// six-character escape. The overlong case writes a slash in two bytes, which UTF-8 forbids.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonReaderRefusesText,
    ::testing::Values(
        BrokenText{"Empty", "", "line 1, column 1: the text ends where a value was expected"},
        BrokenText{"TrailingComma", "{\"a\": [1, 2,]}", "line 1, column 13: expected a value"},
        BrokenText{"MoreAfterTheValue", "{}\n {}", "line 2, column 2: more after the end of the value"},
        BrokenText{"UnquotedName", "{a: 1}", "line 1, column 2: expected a member name in quotes"},
        BrokenText{"LeadingZero", "[01]", "line 1, column 3: a number must not start with 0"},
        BrokenText{"BareFraction", "[1.]", "line 1, column 4: expected a digit after '.'"},
        BrokenText{"BeyondADouble", "[1e400]", "line 1, column 2: the number 1e400 is beyond any double"},
        BrokenText{"Unterminated", "[\"abc", "line 1, column 6: a text without its closing quote"},
        BrokenText{"RawControlByte", "[\"a\tb\"]", "line 1, column 4: a control character in a text (write it as an escape)"},
        BrokenText{"UnknownEscape", "[\"\\q\"]", "line 1, column 4: an unknown escape in a text"},
        BrokenText{"LoneLowSurrogate", "[\"\\udc00\"]", "line 1, column 9: a lone low surrogate in a text"},
        BrokenText{"HighSurrogateAlone", "[\"\\ud800x\"]", "line 1, column 9: a high surrogate without its low one"},
        BrokenText{"NotUtf8", "[\"\xC3\x28\"]", "line 1, column 3: a text that is not UTF-8"},
        BrokenText{"OverlongUtf8", "[\"\xC0\xAF\"]", "line 1, column 3: a text that is not UTF-8"},
        BrokenText{"Misspelt", "[tru]", "line 1, column 2: expected a value"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(JsonReader, RefusesNestingDeeperThanAnyFileIsWritten) {
    // Sets a depth that has to keep working; a lower limit in the reader would break this line.
    EXPECT_NO_THROW(JsonDocument::Parse(std::string(200, '[') + std::string(200, ']'), "f.json"));
    // Extreme nesting must end in an ordinary DataError that a caller can catch, not in an
    // exhausted stack.
    EXPECT_THROW(JsonDocument::Parse(std::string(100000, '['), "f.json"), DataError);
}

TEST(JsonReader, DecodesEscapesAndKeepsTheLastOfARepeatedName) {
    const JsonDocument doc = JsonDocument::Parse(
        R"({"t": "a\"\\\/\b\f\n\r\t\u00e9\u20ac\ud83d\ude00é", "k": 1, "k": 2, "n": {"z": 1, "y": 2}})", "f.json");
    // The two surrogate escapes join into one character, and the é written directly comes out the
    // same as the escaped one.
    EXPECT_EQ(doc.root()["t"].Text(), "a\"\\/\b\f\n\r\t\u00e9\u20ac\U0001F600\u00e9");
    EXPECT_EQ(doc.root()["k"].Int(0, 9), 2);
    std::vector<std::string> names;
    // Members come in the order of the file, z before y, not sorted by name.
    for (const auto& [name, value] : doc.root()["n"].Members()) names.push_back(name + "=" + std::to_string(value.Int(0, 9)));
    EXPECT_EQ(names, (std::vector<std::string>{"z=1", "y=2"}));
}

// A value renamed for its errors passes the name on to everything inside it.
TEST(JsonReader, ARenamedValueNamesWhatIsInsideIt) {
    const JsonDocument doc = JsonDocument::Parse(R"({"list": [{"name": "coin", "size": [1, "x"]}]})", "f.json");
    // The new name replaces the whole path so far, "list[0]", and later steps are appended to it,
    // which gives "coin.size[1]".
    const JsonValue coin = doc.root()["list"].Items()[0].WithPath("coin");
    try {
        coin["size"].Items()[1].Float();
        FAIL() << "read a text as a number";
    } catch (const DataError& e) {
        EXPECT_EQ(std::string(e.what()), R"(f.json: coin.size[1]: expected a number (found "x"))");
    }
    // The new name belongs to the returned value alone: reaching the same entry from the root
    // again still reports "list[0]".
    try {
        doc.root()["list"].Items()[0]["size"].Items()[1].Float();
        FAIL() << "read a text as a number";
    } catch (const DataError& e) {
        EXPECT_EQ(std::string(e.what()), R"(f.json: list[0].size[1]: expected a number (found "x"))");
    }
}

TEST(JsonReader, AFileThatIsMissingOrNotJsonIsNamed) {
    lapmon::testing::TempFolder folder;
    // This gives just a path; nothing is written there, so opening it has to fail.
    const std::string missing = folder.File("missing.json");
    try {
        JsonDocument::Read(missing);
        FAIL() << "read a missing file";
    } catch (const DataError& e) {
        EXPECT_EQ(std::string(e.what()), missing + ": cannot be opened");
    }

    const std::string broken = folder.File("broken.json");
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // read.
    std::ofstream(broken) << R"({"a": )";
    try {
        JsonDocument::Read(broken);
        FAIL() << "parsed a broken file";
    } catch (const DataError& e) {
        // Checks the beginning of the message only, as the table above already covers the
        // positions and reasons.
        EXPECT_EQ(std::string(e.what()).rfind(broken + ": not valid JSON: ", 0), 0u) << e.what();
    }

    // Opening the file for writing again discards the broken text, so the same path now holds a
    // valid document.
    std::ofstream(broken) << R"({"a": [1, 2]})";
    const JsonDocument doc = JsonDocument::Read(broken);
    EXPECT_EQ(doc.root()["a"].Items(2, 2)[1].Int(0, 2), 2);
}

}  // namespace
}  // namespace engine
