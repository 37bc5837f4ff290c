/*
 * Checks the small service layer between game code and the platform. The analytics tests write
 * real files in a temporary folder and read them back, while haptics, browser and audio are
 * exercised through recorders that keep calls for comparison. The scope test covers how a current
 * service is installed and restored. The last test drives an ad network whose calls only push
 * events, so handlers run when DeliverEvents is called and not before.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/services/ad_network.h"
#include "engine/services/analytics.h"
#include "engine/services/application.h"
#include "engine/services/audio_out.h"
#include "engine/services/browser.h"
#include "engine/services/haptics.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class AnalyticsFile : public ::testing::Test {
protected:
    AnalyticsFile() {
        // mkdtemp overwrites the X characters in place with the name it created, so the pattern
        // has to be a writable string and is read again afterwards.
        std::string pattern = (fs::temp_directory_path() / "analytics_test.XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir = pattern;
        path = (dir / "analytics.jsonl").string();
    }
    ~AnalyticsFile() override { fs::remove_all(dir); }

    // Reopens the file on each call, so it sees what has reached the file so far. A missing file
    // gives an empty list, and a final newline adds no empty line.
    std::vector<std::string> Lines() const {
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    fs::path dir;
    std::string path;
};

TEST_F(AnalyticsFile, EachEventIsOneJsonLineWithItsParametersInOrder) {
    {
        JsonLinesAnalytics sink(path);
        sink.Event("ad_impression", {{"ad_platform", "sim"},
                                     {"ad_source", "house"},
                                     {"ad_unit_name", "rewarded-1"},
                                     {"ad_format", "REWARDED"},
                                     {"value", 0.00011},
                                     {"currency", "USD"}});
        ASSERT_EQ(Lines().size(), 1u) << "written at once, before the sink goes";
        sink.Event("level_up", {{"level", 3}, {"zero", 0}});
    }
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    // Searched in the raw text because parsing would hide the notation: 1.1e-04 would parse to the
    // same number.
    EXPECT_NE(lines[0].find("0.00011"), std::string::npos) << lines[0];

    // ordered_json keeps the keys as written. Plain json sorts them, which would put "currency"
    // before "value" and hide a wrong order.
    auto first = nlohmann::ordered_json::parse(lines[0]);
    EXPECT_EQ(first["event"], "ad_impression");
    std::vector<std::string> names;
    for (const auto& [name, value] : first["params"].items()) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name", "ad_format",
                                               "value", "currency"}));
    EXPECT_EQ(first["params"]["value"].get<double>(), 0.00011);
    EXPECT_EQ(first["params"]["currency"], "USD");

    // Read as double, which accepts 3 and 3.0 alike. The zero parameter must be present as a
    // number, not dropped as empty.
    auto second = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(second["params"]["level"].get<double>(), 3.0);
    EXPECT_EQ(second["params"]["zero"].get<double>(), 0.0);
}

TEST_F(AnalyticsFile, TheFileIsPrivateAndLaterRunsAppendToIt) {
    // The temporary sink is destroyed at the end of the statement, so the second sink below opens
    // an existing file and has to append to it.
    JsonLinesAnalytics(path).Event("first_open", {});
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask removes the file type bits, leaving read and write for the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The byte 0xff cannot occur in UTF-8. The space after it also ends the hex escape, which
    // would otherwise swallow the "b". The expected EF BF BD is the replacement character U+FFFD.
    JsonLinesAnalytics(path).Event("second_open", {{"text", std::string("bad \xff byte")}});
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["event"], "first_open");
    EXPECT_EQ(nlohmann::json::parse(lines[1])["params"]["text"], "bad \xef\xbf\xbd byte")
        << "a byte that is not UTF-8 is replaced, the event kept";
}

TEST_F(AnalyticsFile, AFileThatCannotBeOpenedIsNamedInTheError) {
    std::string missing = (dir / "no_such_dir" / "analytics.jsonl").string();
    try {
        JsonLinesAnalytics sink(missing);
        FAIL() << "opened a file in a missing folder";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
}

TEST(Services, TheRecordersKeepEveryCall) {
    AnalyticsRecorder analytics;
    analytics.Event("rewarded_show", {{"count", 2}, {"unit", "r1"}});
    // The int 2 passed above must compare equal to 2.0, so numbers are kept alike whichever type
    // the caller used.
    EXPECT_EQ(analytics.events(),
              (std::vector<AnalyticsEvent>{{"rewarded_show", {{"count", 2.0}, {"unit", "r1"}}}}));

    HapticsRecorder haptics;
    haptics.Medium();
    haptics.Failure();
    haptics.Heavy();
    haptics.Success();
    EXPECT_EQ(haptics.calls(), (std::vector<HapticKind>{HapticKind::Medium, HapticKind::Failure,
                                                        HapticKind::Heavy, HapticKind::Success}));

    BrowserRecorder browser;
    // The address holds characters a shell would interpret and must be recorded unchanged.
    browser.Open("https://example.org/privacy?a=1&b=$(x)");
    EXPECT_EQ(browser.opened(), (std::vector<std::string>{"https://example.org/privacy?a=1&b=$(x)"}));

    AudioOutRecorder audio;
    int rain = audio.StartLoop("rain", 1);
    int sunny = audio.StartLoop("sunny", 1);
    // Distinct handles let StopLoop end the rain and leave the other loop running.
    EXPECT_NE(rain, sunny);
    audio.StopLoop(rain);
    audio.SetMuted(true);
    EXPECT_TRUE(audio.muted());
    EXPECT_EQ(audio.activeLoops(), (std::map<int, std::string>{{sunny, "sunny"}}));
    // Two starts, one stop and one mute make four; the queries are not counted.
    EXPECT_EQ(audio.calls().size(), 4u);
}

TEST(Services, CurrentNeedsAnInstalledServiceAndAScopePutsThePreviousBack) {
    // Relies on no earlier test in this process having left a service installed.
    EXPECT_FALSE(Haptics::HasCurrent());
    EXPECT_THROW(Haptics::Current(), std::logic_error);
    // Declared outside the blocks so that both recorders outlive the scopes that point the current
    // service at them.
    HapticsRecorder outer, inner;
    {
        Haptics::Scope outerScope(outer);
        {
            Haptics::Scope innerScope(inner);
            Haptics::Current().Heavy();
        }
        Haptics::Current().Medium();
    }
    EXPECT_FALSE(Haptics::HasCurrent());
    EXPECT_EQ(inner.calls(), (std::vector<HapticKind>{HapticKind::Heavy}));
    EXPECT_EQ(outer.calls(), (std::vector<HapticKind>{HapticKind::Medium}));
}

TEST(Services, TheApplicationKeepsItsVersionQuitRequestAndFrameRate) {
    EXPECT_EQ(Application().version(), "1.0.0");
    // An empty version falls back to the same default as none at all.
    EXPECT_EQ(Application("").version(), "1.0.0");
    Application app("2.3.4");
    EXPECT_EQ(app.version(), "2.3.4");
    EXPECT_FALSE(app.quitRequested());
    app.Quit();
    EXPECT_TRUE(app.quitRequested());
    EXPECT_EQ(app.targetFrameRate(), Application::kPlatformFrameRate);
    app.SetTargetFrameRate(60);
    EXPECT_EQ(app.targetFrameRate(), 60);
    // Zero, set while the rate is 60, returns to the platform's own rate.
    app.SetTargetFrameRate(0);
    EXPECT_EQ(app.targetFrameRate(), Application::kPlatformFrameRate);
}

// Reports through the queue the way a network does; the test decides what happens.
class ScriptedNetwork final : public AdNetwork {
public:
    void Initialise(const std::string&, bool, const Parameters&) override {
        events().Push({AdEventKind::Initialised, "", {}, {}, 0, {"DE", ConsentGeography::Gdpr}});
    }
    void Load(const std::string& unit) override {
        events().Push({AdEventKind::Loaded, unit, {unit, "REWARDED"}});
    }
    bool IsReady(const std::string&) const override { return false; }
    void Show(const std::string& unit) override {
        // The fifth field is the code handed to onDisplayFailed; in Initialise the sixth is the
        // configuration handed to onInitialised.
        events().Push({AdEventKind::DisplayFailed, unit, {unit}, {}, 7});
    }
    void ShowConsentForm() override {}
    void ShowMediationDebugger() override {}
};

TEST(ServicesAdEvents, HandlersRunOnlyWhenTheFrameLoopDeliversAndInOrder) {
    ScriptedNetwork network;
    std::vector<std::string> heard;
    AdCallbacks callbacks;
    callbacks.onInitialised = [&](const AdSdkConfiguration& c) { heard.push_back("init " + c.countryCode); };
    callbacks.onLoaded = [&](const std::string& unit, const AdInfo& info) {
        heard.push_back("loaded " + unit + " " + info.format);
        network.Show(unit);  // what it causes waits for the next delivery
    };
    callbacks.onDisplayFailed = [&](const std::string& unit, int code, const AdInfo&) {
        heard.push_back("display failed " + unit + " " + std::to_string(code));
    };
    network.SetCallbacks(callbacks);

    network.Initialise("device", false, {{"disable_all_logs", "true"}});
    network.Load("r1");
    network.events().Push({AdEventKind::Clicked, "r1"});  // no handler: passes unseen
    EXPECT_TRUE(heard.empty());
    network.DeliverEvents();
    EXPECT_EQ(heard, (std::vector<std::string>{"init DE", "loaded r1 REWARDED"}));
    // Three events were delivered, the click without a handler. The one left is the display
    // failure pushed by Show inside onLoaded, which shows that a delivery does not run events
    // added during it.
    EXPECT_EQ(network.events().size(), 1u);
    network.DeliverEvents();
    EXPECT_EQ(heard.back(), "display failed r1 7");
    EXPECT_EQ(network.events().size(), 0u);
}

}  // namespace
}  // namespace engine
