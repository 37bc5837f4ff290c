/*
 * Checks the services root as a game start builds it: its components, the device key, the
 * configuration, the drawn A/B sample and the language. A ServicesRun makes the root in its
 * constructor, so a test puts its configuration, stored values and random seed in place first and
 * reads the outcome afterwards through the root, the network or the store. Two runs over one save
 * file stand for two starts of the same install, while a run over in-memory prefs is a new
 * install. The random generator is shared by the whole process, so tests that depend on its draws
 * seed it themselves. The configuration tests need no run and call the loader or parser directly.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>
#include <regex>
#include <set>
#include <string>

#include "engine/core/random.h"
#include "engine/store/sqlite_backend.h"
#include "game/core/content.h"
#include "game/services/ab_testing_manager.h"
#include "game/services/analytics_manager.h"
#include "game/services/i18n_manager.h"
#include "game/services/mmp_manager.h"
#include "game/services/qn_data_manager.h"
#include "tests/game/services/services_fixture.h"
#include "tests/support/named_cases.h"

namespace lapmon {
namespace {

using namespace lapmon::testing;
using Mode = engine::SimulatedAdNetwork::Mode;

using lapmon::testing::PrintTo;

// Goes from one scene to another and checks that the root is still the same object. The first
// scene's object has to vanish, or the test would not show that a real scene change took place.
TEST(QnServices, TheRootHoldsEveryServiceAndOutlivesSceneLoads) {
    ServicesRun run;
    engine::World& world = run.world();
    world.AddScene("first", [](engine::World& w) { w.CreateObject("firstThing"); });
    world.AddScene("second", [](engine::World& w) { w.CreateObject("secondThing"); });
    world.LoadSceneNow(0);
    // Taken before the load, so the comparison further down tells a surviving root from one made
    // anew.
    QnManager* root = QnManager::instance.get();
    ASSERT_NE(root, nullptr);
    // The switch is checked after a frame has run, unlike LoadSceneNow above, whose scene is
    // relied on at once.
    world.LoadScene(1);
    run.Frame();
    ASSERT_NE(world.Find("secondThing"), nullptr);
    EXPECT_EQ(world.Find("firstThing"), nullptr);
    EXPECT_EQ(QnManager::instance.get(), root);
    EXPECT_EQ(world.Find("QnManager"), &root->gameObject());
    EXPECT_TRUE(root->gameObject().persistent());

    // The root's handles must point at the components on its own game object, not at copies
    // elsewhere in the world.
    EXPECT_EQ(root->adsManager.get(), root->GetComponent<AdsManager>());
    EXPECT_EQ(root->analyticsManager.get(), root->GetComponent<AnalyticsManager>());
    EXPECT_EQ(root->dataManager.get(), root->GetComponent<QnDataManager>());
    EXPECT_EQ(root->mmpManager.get(), root->GetComponent<MmpManager>());
    EXPECT_EQ(root->abTestingManager.get(), root->GetComponent<ABTestingManager>());
    EXPECT_EQ(root->i18nManager.get(), root->GetComponent<I18nManager>());
    EXPECT_TRUE(root->analyticsManager->collectionEnabled());
    // The key comes from AndroidRewarded, which TestConfig fills with kTestUnit.
    EXPECT_EQ(root->qnConfig.GetRewardedKey(), kTestUnit);
}

// The inner block destroys the run, and with it the world, before the checks.
TEST(QnServices, TheRootIsGoneWithItsWorld) {
    { ServicesRun run; }
    // The static handle outlives the world, so it has to test false here instead of pointing at a
    // destroyed root.
    EXPECT_FALSE(QnManager::instance);
    // Asking for the root without one is an error by exception, not a null result.
    EXPECT_THROW(BaseManager::Root(), std::logic_error);
}

// ---- the device key

const std::regex kRandomId("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");

// The blocks end one run before the next opens the same file, so the second can learn the key from
// the store alone.
TEST(QnServices, EachInstallMakesItsOwnDeviceKeyOnceAndKeepsIt) {
    TempFolder folder;
    const std::string save = folder.File("save.db");
    std::string firstKey;
    {
        ServicesRun first(TestConfig(), Mode::Ready, engine::OpenStoreFile(save));
        firstKey = first.root().dataManager->DeviceKey();
        // The pattern is that of a random (version 4) UUID: the third group starts with 4 and the
        // fourth with 8, 9, a or b.
        EXPECT_TRUE(std::regex_match(firstKey, kRandomId)) << firstKey;
    }
    {
        ServicesRun again(TestConfig(), Mode::Ready, engine::OpenStoreFile(save));
        EXPECT_EQ(again.root().dataManager->DeviceKey(), firstKey);
        // The ad network is given the same key as its user id, so one install stays one user
        // across starts.
        EXPECT_EQ(again.network.userId(), firstKey);
    }
    // Both new installs start from seed 7. A key drawn from this generator would come out the same
    // twice, so two different keys show that it has another source.
    engine::Random::Seed(7);
    const std::string otherInstall = ServicesRun().root().dataManager->DeviceKey();
    engine::Random::Seed(7);
    EXPECT_NE(ServicesRun().root().dataManager->DeviceKey(), otherInstall)
        << "not drawn from the game's seeded generator";
}

// A seeded run is alike to the last byte: its new install's key comes from the seed, and making
// it leaves the game's own draws as they were. A key saved before is kept.
TEST(QnServices, ASeededRunDrawsItsNewDeviceKeyFromTheSeedAlone) {
    // An install whose key comes from the system's entropy sets the game's draws the bar.
    engine::Random::Seed(1);
    (void)ServicesRun().root().dataManager->DeviceKey();
    // The first draw after a run without keySeed is the bar: the seeded run below must leave the
    // generator at the same point.
    const int nextDraw = engine::Random::Range(0, 1 << 30);

    QnConfig seeded = TestConfig();
    // With a keySeed the new key is derived from that number instead of the system's entropy.
    seeded.keySeed = 4;
    // The same seed as for the bar. If making the key took even one draw from this generator, the
    // comparison after the run would be off by that draw.
    engine::Random::Seed(1);
    const std::string key = ServicesRun(seeded).root().dataManager->DeviceKey();
    EXPECT_EQ(engine::Random::Range(0, 1 << 30), nextDraw);
    EXPECT_TRUE(std::regex_match(key, kRandomId)) << key;
    // The generator is not seeded again and has moved on since the first key, so an equal key can
    // depend on keySeed alone.
    EXPECT_EQ(ServicesRun(seeded).root().dataManager->DeviceKey(), key);

    seeded.keySeed = 5;
    EXPECT_NE(ServicesRun(seeded).root().dataManager->DeviceKey(), key);

    // A stored key goes before the seed: keySeed is still 5 here, yet the install keeps what it
    // had.
    std::unique_ptr<engine::Prefs> saved = engine::Prefs::InMemory();
    saved->SetString(QnDataManager::kDeviceKeyKey, "kept-key");
    EXPECT_EQ(ServicesRun(seeded, Mode::Ready, std::move(saved)).root().dataManager->DeviceKey(), "kept-key");
}

TEST(QnServices, AConfiguredDeviceKeyWinsWithAWarningWhileTheInstallKeepsItsOwn) {
    // Must exist before the parse, which is what logs the warning.
    LogCapture log;
    QnConfig config = ParseServicesConfig(R"({"VERSION": "2.6.1", "gameQnId": "g", "AndroidRewarded": "u",
        "activeLogs": [], "deviceKey": " tester-1 ", "ABSamples": [], "ABVersion": 1,
        "loaderSamples": {"testA": "a", "testB": "b"}, "privacyUrl": "https://tamberlo.example/privacy", "languages": ["EN"]})",
                                          "services.json");
    // The file holds the key with a blank on either side; the parser trims them.
    EXPECT_EQ(config.deviceKey, "tester-1");
    // Asserted, since the next check reads the first line and must not run on an empty list.
    ASSERT_EQ(log.lines.size(), 1u);
    // rfind with position 0 matches at the start alone, so this is a test for a prefix.
    EXPECT_EQ(log.lines[0].rfind("[Tamberlo][CONFIG] deviceKey is set in services.json", 0), 0u) << log.lines[0];

    ServicesRun run(config);
    EXPECT_EQ(run.network.userId(), "tester-1");
    // The store gets a random key and not "tester-1", so the configured key does not overwrite the
    // install's own.
    EXPECT_TRUE(std::regex_match(run.engine.prefs().GetString(QnDataManager::kDeviceKeyKey), kRandomId));
}

// ---- the configuration file

TEST(QnConfig, TheShippedFileLoads) {
    // Reads the real content folder, so a changed VERSION in the shipped file has to be changed
    // here too.
    const QnConfig config = LoadServicesConfig(LAPMON_CONTENT_DIR);
    EXPECT_EQ(config.VERSION, "2.6.1");
    EXPECT_FALSE(config.GetRewardedKey().empty());
    EXPECT_TRUE(config.deviceKey.empty()) << "a shipped key would make every player one advertising user";
    EXPECT_FALSE(config.gameQnId.empty());
    EXPECT_FALSE(config.languages.empty());
}

TEST(QnConfig, AMissingFileIsNamed) {
    TempFolder folder;
    // Caught by hand instead of with EXPECT_THROW, because the text of the message is checked as
    // well.
    try {
        LoadServicesConfig(folder.File(""));
        FAIL() << "loaded a missing file";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("services.json: cannot be opened"), std::string::npos) << e.what();
    }
}

// The accepted file that each fault case starts from. Some values carry blanks, so that the
// trimming can be seen in what is read back.
nlohmann::json ValidConfig() {
    // The json library turns a braced list of pairs that each start with a string into an object,
    // and other lists into arrays. So loaderSamples becomes an object and ABSamples an array.
    return {{"VERSION", "2.6.1"},
            {"gameQnId", "game-7"},
            {"AndroidRewarded", " unit-9 "},
            {"activeLogs", {"ads", "analytics"}},
            {"deviceKey", ""},
            {"ABSamples", {" fast ", "slow"}},
            {"ABVersion", 4},
            {"loaderSamples", {{"testA", " fast "}, {"testB", "slow"}}},
            {"privacyUrl", "https://tamberlo.example/privacy"},
            {"languages", {"EN", "FR"}}};
}

TEST(QnConfig, ReadsEveryFieldWithBlanksTrimmed) {
    const QnConfig config = ParseServicesConfig(ValidConfig().dump(), "services.json");
    EXPECT_EQ(config.AndroidRewarded, "unit-9");
    // The listed names become bits of one mask, so their order in the file does not matter.
    EXPECT_EQ(config.activeLogs, unsigned{kLogAds | kLogAnalytics});
    EXPECT_EQ(config.ABSamples, (std::vector<std::string>{"fast", "slow"}));
    EXPECT_EQ(config.ABVersion, 4u);
    EXPECT_EQ(config.testA, "fast");
    EXPECT_EQ(config.testB, "slow");
    EXPECT_EQ(config.languages, (std::vector<std::string>{"EN", "FR"}));
}

// One way to break the valid file: `spoil` edits a fresh copy in place, and `message` is the
// complete text expected after the file's name.
struct BadConfigCase {
    const char* name;
    std::function<void(nlohmann::json&)> spoil;
    const char* message;  // after "services.json: "
};

class QnConfigFault : public ::testing::TestWithParam<BadConfigCase> {};

// The path passed in has a folder in front, which shows that the message repeats the name it was
// given and not a fixed one.
TEST_P(QnConfigFault, IsRefusedNamingTheFileAndTheField) {
    nlohmann::json file = ValidConfig();
    GetParam().spoil(file);
    try {
        ParseServicesConfig(file.dump(), "content/services.json");
        FAIL() << "accepted " << file.dump();
    } catch (const ContentError& e) {
        // Compared whole, so new wording in the parser needs the same change in the table of
        // cases.
        EXPECT_EQ(std::string(e.what()), std::string("content/services.json: ") + GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QnConfigFault,
    ::testing::Values(
        BadConfigCase{"MissingUnit", [](auto& f) { f.erase("AndroidRewarded"); }, "AndroidRewarded: missing"},
        BadConfigCase{"UnitNotText", [](auto& f) { f["AndroidRewarded"] = 5; },
                      "AndroidRewarded: expected a text (found 5)"},
        BadConfigCase{"EmptyVersion", [](auto& f) { f["VERSION"] = " "; }, "VERSION: must not be empty"},
        BadConfigCase{"EmptyPassword", [](auto& f) { f["gameQnId"] = ""; }, "gameQnId: must not be empty"},
        BadConfigCase{"UnknownLog",
                      [](auto& f) {
                          // The first entry is valid, so the index in the message shows that
                          // counting starts at 0 and points at the bad entry.
                          f["activeLogs"] = {"ads", "sound"};
                      },
                      "activeLogs[1]: expected one of services, analytics, ads (found \"sound\")"},
        BadConfigCase{"LogsNotAList", [](auto& f) { f["activeLogs"] = 4; }, "activeLogs: expected a list (found 4)"},
        BadConfigCase{"SampleTwice",
                      [](auto& f) {
                          // The second entry equals the first once its blank is trimmed, so
                          // duplicates are looked for after trimming, and the later one is
                          // reported.
                          f["ABSamples"] = {"fast", "fast "};
                      },
                      "ABSamples[1]: \"fast\" is listed twice"},
        BadConfigCase{"ControlListed",
                      [](auto& f) {
                          // "control" is added by the game itself; listing it would name the same
                          // sample twice.
                          f["ABSamples"] = {"fast", "control"};
                      },
                      "ABSamples[1]: \"control\" is always a sample and must not be listed"},
        BadConfigCase{"BlankSample", [](auto& f) { f["ABSamples"] = {"  "}; }, "ABSamples[0]: must not be empty"},
        BadConfigCase{"NegativeVersion", [](auto& f) { f["ABVersion"] = -1; },
                      "ABVersion: expected a whole number from 0 to 2147483647 (found -1)"},
        BadConfigCase{"FractionalVersion", [](auto& f) { f["ABVersion"] = 1.5; },
                      "ABVersion: expected a whole number from 0 to 2147483647 (found 1.5)"},
        BadConfigCase{"LoaderSampleBlank", [](auto& f) { f["loaderSamples"]["testA"] = " "; },
                      "loaderSamples.testA: must not be empty"},
        BadConfigCase{"LoaderSamplesSame", [](auto& f) { f["loaderSamples"]["testB"] = "fast"; },
                      "loaderSamples.testB: must differ from testA"},
        BadConfigCase{"NotAnAddress", [](auto& f) { f["privacyUrl"] = "tamberlo.example"; },
                      "privacyUrl: expected a web address starting with https:// (found \"tamberlo.example\")"},
        BadConfigCase{"NoLanguage", [](auto& f) { f["languages"] = nlohmann::json::array(); },
                      "languages: expected at least one language"},
        BadConfigCase{"NotAnObject", [](auto& f) { f = nlohmann::json::array(); },
                      "top level: expected an object (found [])"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Text cut off in the middle raises the same ContentError as a bad field, so a caller has one type
// to catch.
TEST(QnConfig, TextThatIsNotJsonIsRefused) {
    EXPECT_THROW(ParseServicesConfig("{\"VERSION\": ", "services.json"), ContentError);
}

// ---- A/B samples

QnConfig WithSamples(std::vector<std::string> samples, unsigned version = 3) {
    QnConfig config = TestConfig();
    config.ABSamples = std::move(samples);
    // The version becomes the prefix of the stored sample: version 3 and "fast" give "3-fast".
    config.ABVersion = version;
    return config;
}

// The first run draws and stores a sample; later runs over the same file must report that one.
TEST(AbTest, ASampleIsDrawnOnceFromControlAndTheSamplesAndKept) {
    TempFolder folder;
    const std::string save = folder.File("save.db");
    std::string drawn;
    {
        ServicesRun first(WithSamples({"fast", "slow"}), Mode::Ready, engine::OpenStoreFile(save));
        drawn = first.root().abTestingManager->GetPlayerSample();
        EXPECT_TRUE(drawn == "3-control" || drawn == "3-fast" || drawn == "3-slow") << drawn;
        EXPECT_EQ(first.engine.prefs().GetString(QnDataManager::kPlayerSampleKey), drawn);
    }
    // Different seeds, so that a sample drawn again at each start would have to match the stored
    // one five times to go unnoticed.
    for (unsigned long long seed = 1; seed <= 5; ++seed) {
        engine::Random::Seed(seed);
        ServicesRun again(WithSamples({"fast", "slow"}), Mode::Ready, engine::OpenStoreFile(save));
        EXPECT_EQ(again.root().abTestingManager->GetPlayerSample(), drawn);
    }
}

// Forty new installs, one for each seed. The set keeps the distinct results, so equality shows
// both that each of the three samples turns up and that nothing else does.
TEST(AbTest, EverySampleComesUpAcrossInstalls) {
    std::set<std::string> drawn;
    for (unsigned long long seed = 1; seed <= 40; ++seed) {
        engine::Random::Seed(seed);
        drawn.insert(ServicesRun(WithSamples({"fast", "slow"})).root().abTestingManager->GetPlayerSample());
    }
    EXPECT_EQ(drawn, (std::set<std::string>{"3-control", "3-fast", "3-slow"}));
}

// What the store holds before the start, the samples being run, and whether the stored one
// survives.
struct SampleCase {
    const char* name;
    const char* stored;
    std::vector<std::string> samples;
    bool keptAsStored;
};

class AbTestStoredSample : public ::testing::TestWithParam<SampleCase> {};

TEST_P(AbTestStoredSample, IsKeptOnlyWhenItBelongsToTheRunningTest) {
    const SampleCase& c = GetParam();
    auto prefs = engine::Prefs::InMemory();
    prefs->SetString(QnDataManager::kPlayerSampleKey, c.stored);
    // The stored sample is judged while the run is built, so it has to be in prefs by now. The
    // prefs then belong to the engine and are read back from there.
    ServicesRun run(WithSamples(c.samples), Mode::Ready, std::move(prefs));
    const std::string sample = run.engine.prefs().GetString(QnDataManager::kPlayerSampleKey);
    if (c.keptAsStored) {
        EXPECT_EQ(sample, c.stored);
    } else {
        // Both checks are needed: "3-medium" has the right prefix already, so the prefix alone
        // would not show that it was replaced.
        EXPECT_NE(sample, c.stored);
        EXPECT_EQ(sample.rfind("3-", 0), 0u) << sample;
    }
}

// The running version is 3. "2-fast" fails by its version and "3-medium" by its name, while with
// an empty sample list even "2-fast" is left untouched.
INSTANTIATE_TEST_SUITE_P(Cases, AbTestStoredSample,
                         ::testing::Values(SampleCase{"ChosenInTheDebugWindow", "3-slow", {"fast", "slow"}, true},
                                           SampleCase{"ControlOfThisTest", "3-control", {"fast"}, true},
                                           SampleCase{"EarlierTestVersion", "2-fast", {"fast", "slow"}, false},
                                           SampleCase{"SampleNoLongerRun", "3-medium", {"fast", "slow"}, false},
                                           SampleCase{"NoTestRunsAndNothingIsDrawn", "2-fast", {}, true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(AbTest, IsPlayerSampleComparesTheVersionedTrimmedName) {
    auto prefs = engine::Prefs::InMemory();
    prefs->SetString(QnDataManager::kPlayerSampleKey, "3-fast");
    ServicesRun run(WithSamples({"fast", "slow"}), Mode::Ready, std::move(prefs));
    ABTestingManager& ab = *run.root().abTestingManager;
    EXPECT_TRUE(ab.IsPlayerSample("fast"));
    EXPECT_TRUE(ab.IsPlayerSample("  fast "));
    EXPECT_FALSE(ab.IsPlayerSample("slow"));
    // The caller gives the bare name; one that already carries the version does not match.
    EXPECT_FALSE(ab.IsPlayerSample("3-fast"));
    EXPECT_EQ(ab.VersionedName(" control "), "3-control");
    // Control comes first, followed by the samples in the order of the configuration.
    EXPECT_EQ(ab.Samples(), (std::vector<std::string>{"control", "fast", "slow"}));
}

// The old sample stays in the store, but the game must act as if there were none. A new install
// without a test writes no sample at all.
TEST(AbTest, WithoutATestThePlayerIsInNoSample) {
    auto prefs = engine::Prefs::InMemory();
    prefs->SetString(QnDataManager::kPlayerSampleKey, "3-fast");
    ServicesRun run(WithSamples({}), Mode::Ready, std::move(prefs));
    EXPECT_EQ(run.root().abTestingManager->GetPlayerSample(), "");
    EXPECT_FALSE(run.root().abTestingManager->IsPlayerSample("fast"));
    EXPECT_FALSE(ServicesRun(WithSamples({})).engine.prefs().HasKey(QnDataManager::kPlayerSampleKey));
}

// ---- languages

TEST(QnServices, TheLanguageIsOneOfTheConfiguredAndIsKept) {
    QnConfig config = TestConfig();
    config.languages = {"EN", "FR", "DE"};
    auto prefs = engine::Prefs::InMemory();
    // Stored before the run, as a leftover code that the configuration does not list.
    prefs->SetString(I18nManager::kLanguageKey, "XX");
    ServicesRun run(config, Mode::Ready, std::move(prefs));
    I18nManager& i18n = *run.root().i18nManager;
    EXPECT_EQ(i18n.CurrentLanguage(), "EN") << "an unknown stored code falls back to the first";
    EXPECT_TRUE(i18n.SetLanguage("FR"));
    // A language outside the configuration is refused with false, and the checks after it show
    // that FR stays chosen.
    EXPECT_FALSE(i18n.SetLanguage("IT"));
    EXPECT_EQ(i18n.CurrentLanguage(), "FR");
    EXPECT_EQ(run.engine.prefs().GetString(I18nManager::kLanguageKey), "FR");
}

}  // namespace
}  // namespace lapmon
