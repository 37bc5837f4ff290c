/*
 * Checks LoadContent from both sides: the shipped JSON files must load with the expected species,
 * scenes and intros, and a broken set must be refused with a message that says where the fault is.
 * The refusals run on a temporary copy of the files. For each entry of the case table,
 * BrokenContentTest edits one file through Rewrite, and ExpectError then loads the whole directory
 * and compares the exception's text. A new rule in the loader is covered by adding one entry to
 * that table.
 */
#include "game/core/content.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

namespace lapmon {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

std::string ContentDir() {
#ifdef LAPMON_CONTENT_DIR
    // The build may set the directory; the macro has to expand to something a std::string can be
    // made from, such as a string literal.
    return LAPMON_CONTENT_DIR;
#else
    const std::string here = __FILE__;
    // Cuts this source file's path before its last "tests/", so /src/tests/game/content_test.cpp
    // gives /src/content. If the compiler was given a relative path, the result is relative too
    // and depends on the working directory.
    return here.substr(0, here.rfind("tests/")) + "content";
#endif
}

TEST(ContentTest, ShippedFilesLoad) {
    const Content content = LoadContent(ContentDir());

    // A species' place in the list is its MonsterName value, so the loaded order must match the
    // name table entry by entry.
    for (std::size_t value = 0; value < kCatalogueSize; ++value)
        EXPECT_EQ(content.species[value].name, kMonsterNames[value]);
    const SpeciesArt& spark = content.species[0].art;
    EXPECT_EQ(spark.body, (Rgb{0xE8, 0x55, 0x3A}));
    EXPECT_EQ(spark.bodyShape, BodyShape::roundBody);

    const std::array<std::pair<const char*, const char*>, 3> starters = {
        {{"starter1", "spark"}, {"starter2", "wolpupy"}, {"starter3", "cheeck"}}};
    // Each starter scene must begin with its own starter's line and end with lastDumb at index 12.
    for (const auto& [sceneName, starter] : starters) {
        const SceneCatalogue* scene = content.FindScene(sceneName);
        ASSERT_NE(scene, nullptr) << sceneName;
        EXPECT_EQ(kMonsterNames[scene->catalogue[0]], starter) << sceneName;
        EXPECT_EQ(scene->catalogue[12], static_cast<int>(MonsterName::lastDumb)) << sceneName;
    }
    // A scene without a catalogue is no error: the lookup answers with a null pointer, which
    // callers have to check.
    EXPECT_EQ(content.FindScene("battle"), nullptr);
    EXPECT_EQ(content.intros[3].mySprite, "monster/wolpupy/full");
    EXPECT_EQ(content.intros[3].infoTXT.size(), 3u);
}

TEST(ContentTest, SpeciesNamesFollowMonsterNameOrder) {
    EXPECT_EQ(MonsterNameFromText("spark"), MonsterName::spark);
    EXPECT_EQ(MonsterNameFromText("traking"), MonsterName::traking);
    EXPECT_EQ(MonsterNameFromText("lastDumb"), MonsterName::lastDumb);
    EXPECT_EQ(static_cast<int>(MonsterName::lastDumb), 12);
    // The match is exact, including case. Text that names no species gives an empty optional
    // rather than some default monster.
    EXPECT_EQ(MonsterNameFromText("Traking"), std::nullopt);
    EXPECT_EQ(MonsterNameFromText(""), std::nullopt);
}

// A private copy of the shipped files that a test may break.
class ContentCopy : public ::testing::Test {
protected:
    void SetUp() override {
        // The random suffix keeps tests that run at the same time in separate processes from
        // sharing a directory, where one would break or delete the other's files.
        dir_ = fs::temp_directory_path() / ("lapmon_content_" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
        for (const char* file : {"monsters.json", "scenes.json", "tuning.json", "battles.json", "intros.json"})
            fs::copy_file(fs::path(ContentDir()) / file, dir_ / file);
    }
    // Runs after a failed assertion as well, so broken copies don't pile up in the temporary
    // directory.
    void TearDown() override { fs::remove_all(dir_); }

    void Rewrite(const std::string& file, const std::function<void(json&)>& change) const {
        // The input stream is a temporary that closes at the end of this statement, before the
        // same file is opened again for writing. The output stream below likewise flushes and
        // closes before the next load.
        json doc = json::parse(std::ifstream(dir_ / file));
        change(doc);
        std::ofstream(dir_ / file) << doc.dump(2);
    }

    // The load fails and its message names the file, then exactly this field, then the detail.
    void ExpectError(const std::string& file, const std::string& field, const std::string& detail) const {
        // Only ContentError is caught. An exception of another type, such as one straight from the
        // JSON library, escapes and fails the test, so the loader has to turn such errors into its
        // own.
        try {
            LoadContent(dir_.string());
            ADD_FAILURE() << "loaded although " << file << " is broken";
        } catch (const ContentError& error) {
            const std::string message = error.what();
            const std::string head = (dir_ / file).string() + ": " + (field.empty() ? "" : field + ": ");
            // rfind with position 0 matches only at the start of the message. The closing ": " in
            // head makes the field exact: "intros[9].pages" wouldn't pass for
            // "intros[9].pages[0]". With an empty field, the path alone is compared.
            EXPECT_EQ(message.rfind(head, 0), 0u) << message;
            EXPECT_NE(message.find(detail), std::string::npos) << message;
        }
    }

    fs::path dir_;
};

TEST_F(ContentCopy, UnreadableFileIsNamed) {
    // Cut off in the middle of an object, so parsing itself fails and there is no field to name.
    // Removing the file afterwards tests the step before parsing.
    std::ofstream(dir_ / "tuning.json") << "{ \"economy\": ";
    ExpectError("tuning.json", "", "not valid JSON");
    fs::remove(dir_ / "tuning.json");
    ExpectError("tuning.json", "", "cannot be opened");
}

// One way to break the content: change edits the parsed file, field is the full path the message
// must name, and detail is a piece of text that must appear somewhere in it.
struct BrokenCase {
    const char* name;
    const char* file;
    std::function<void(json&)> change;
    const char* field;
    const char* detail;
};

// GoogleTest finds this by argument type and prints the case's name on failure instead of the
// struct's raw bytes. It must stay in the same namespace as BrokenCase.
void PrintTo(const BrokenCase& broken, std::ostream* out) { *out << broken.name; }

// ContentCopy already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class BrokenContentTest : public ContentCopy, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenContentTest, NamesFileAndField) {
    const BrokenCase& broken = GetParam();
    Rewrite(broken.file, broken.change);
    ExpectError(broken.file, broken.field, broken.detail);
}

// Returns a reference into the document, so edits reach the file that Rewrite saves. Indexing a
// non-const json object adds a missing key as null, so a mistyped name creates a field instead of
// failing here.
json& Species(json& doc, int value) { return doc["species"][value]; }
json& Catalogue(json& doc, const char* scene) { return doc[scene]["catalogue"]; }

// The expected field is where the loader reports the fault, which need not be where the edit was
// made: raising greenDamageMin is reported at greenDamageMax. Details quote computed values where
// they can, such as three pulses of 400 adding up to 1200 ms. An edit should break just the rule
// under test, or another message may come first.
const BrokenCase kBrokenCases[] = {
    {"MissingField", "monsters.json", [](json& d) { Species(d, 4).erase("evolutionLevel"); },
     "species[4].evolutionLevel", "missing"},
    {"WrongType", "monsters.json", [](json& d) { Species(d, 0)["levelno"] = "zero"; }, "species[0].levelno",
     "expected a whole number from 0 to 998 (found \"zero\")"},
    {"SpeciesOutOfOrder", "monsters.json", [](json& d) { std::swap(Species(d, 3), Species(d, 4)); }, "species[3].name",
     "expected \"wolpupy\""},
    {"BadColour", "monsters.json", [](json& d) { Species(d, 6)["art"]["body"] = "#12345G"; }, "species[6].art.body",
     "#RRGGBB"},
    {"StartAboveTop", "monsters.json", [](json& d) { Species(d, 0)["startingLevel"] = 11; }, "species[0].startingLevel",
     "must be below evolutionLevel (11 >= 10)"},
    {"StartAtTop", "monsters.json", [](json& d) { Species(d, 1)["startingLevel"] = 20; }, "species[1].startingLevel",
     "must be below evolutionLevel (20 >= 20)"},
    {"LevelsBreakWithinLine", "monsters.json",
     [](json& d) {
         // Spark ends at level 10, so inferno has to start at 11, and 12 leaves a gap. It is still
         // below inferno's top of 20, so the rule that a start lies below its top isn't the one
         // that fails. levelno moves along, staying one below the start.
         Species(d, 1)["startingLevel"] = 12;
         Species(d, 1)["levelno"] = 11;
     },
     "species[1].startingLevel", "one above spark"},
    {"WrongFinalMonster", "monsters.json", [](json& d) { Species(d, 8)["finalMonster"] = true; },
     "species[8].finalMonster", "only traking"},
    {"PaletteChangesWithinLine", "monsters.json", [](json& d) { Species(d, 10)["art"]["belly"] = "#000000"; },
     "species[10].art.belly", "pradum"},
    {"CreatureNamedLikeASpecies", "monsters.json", [](json& d) { d["creatures"]["spark"] = d["creatures"]["bee"]; },
     "creatures.spark", "a species is called \"spark\" already"},
    {"PayoutOverflows", "monsters.json", [](json& d) { Species(d, 5)["earningPerLevel"] = 25; },
     "species[5].earningPerLevel", "more than 2147483647"},
    {"LastDumbNotAt12", "scenes.json",
     [](json& d) { std::swap(Catalogue(d, "starter1")[11], Catalogue(d, "starter1")[12]); }, "starter1.catalogue[12]",
     "must be lastDumb"},
    {"DuplicateSpecies", "scenes.json", [](json& d) { Catalogue(d, "starter3")[3] = "cheeck"; },
     "starter3.catalogue[3]", "cheeck appears twice"},
    {"StageOrderBroken", "scenes.json",
     [](json& d) { std::swap(Catalogue(d, "starter1")[1], Catalogue(d, "starter1")[2]); }, "starter1.catalogue[1]",
     "expected inferno after spark"},
    {"StarterLineNotFirst", "scenes.json", [](json& d) { d["starter2"] = d["starter1"]; }, "starter2.catalogue[0]",
     "wolpupy"},
    {"NameMapDisagrees", "scenes.json", [](json& d) { d["starter2"]["nameToIndexMap"][0] = 0; },
     "starter2.nameToIndexMap[0]", "spark is at catalogue index 3"},
    {"NextEvoAfterAdult", "scenes.json", [](json& d) { d["starter3"]["nextEvoMap"][2] = 3; }, "starter3.nextEvoMap[2]",
     "must be -1"},
    {"TableNotRising", "tuning.json",
     [](json& d) {
         // The step from 3 to 20 is fine and the one from 20 to 10 fails, hence "10 after 20". The
         // message names the table without an index.
         d["economy"]["levelUpPerTotalSpawnCount"] = {3, 20, 10};
     },
     "economy.levelUpPerTotalSpawnCount", "values must rise (10 after 20)"},
    {"RangeReversed", "tuning.json", [](json& d) { d["battle"]["greenDamageMin"] = 0.4; }, "battle.greenDamageMax",
     "must not be below greenDamageMin"},
    {"PerSpeciesTableShort", "tuning.json", [](json& d) { d["shiny"]["shinyRates"].erase(12); }, "shiny.shinyRates",
     "expected 13 entries"},
    {"IntroOutOfOrder", "intros.json", [](json& d) { std::swap(d["intros"][0], d["intros"][1]); }, "intros[0].species",
     "expected \"spark\""},
    {"IntroPictureUnknown", "intros.json", [](json& d) { d["intros"][4]["picture"] = "dragon"; }, "intros[4].picture",
     "names no species"},
    {"IntroOnePage", "intros.json", [](json& d) { d["intros"][2]["pages"].erase(1); }, "intros[2].pages",
     "expected 2 to 3 entries"},
    {"IntroEmptyPage", "intros.json", [](json& d) { d["intros"][9]["pages"][0] = ""; }, "intros[9].pages[0]",
     "must be 1 to 160 characters"},
    {"ThrowWithoutSpeed", "tuning.json",
     [](json& d) {
         // All three components are zero, and the fault is reported for the vector as a whole, not
         // for one entry.
         d["picker"]["targetVelocity"] = {0, 0, 0};
     },
     "picker.targetVelocity", "must not be zero"},
    {"TiltDrawsReversed", "tuning.json", [](json& d) { d["picker"]["tiltDrawMin"] = 120; }, "picker.tiltDrawMax",
     "must not be below tiltDrawMin"},
    {"NumberOutOfRange", "tuning.json", [](json& d) { d["economy"]["startPrice"] = 0; }, "economy.startPrice",
     "expected a whole number from 1 to 2147483647 (found 0)"},
    {"VibrationTooLong", "tuning.json",
     [](json& d) { d["feedback"]["haptics"]["lineComplete"] = {400, 400, 400}; }, "feedback.haptics.lineComplete",
     "lasts 1200 ms, more than 1000"},
    {"VibrationEmpty", "tuning.json", [](json& d) { d["feedback"]["haptics"]["purchase"] = json::array(); },
     "feedback.haptics.purchase", "expected 1 to 9 entries (found 0)"},
};

// The name becomes the end of the test's name, as in
// Content/BrokenContentTest.NamesFileAndField/MissingField, so each case needs a unique one made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Content, BrokenContentTest, ::testing::ValuesIn(kBrokenCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace lapmon
