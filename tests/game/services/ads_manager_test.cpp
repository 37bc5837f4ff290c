/*
 * Drives the rewarded-advert service against a simulated network and checks what the asking
 * feature hears, how game time stops and returns, when the next load is requested and how small
 * revenues are held back. A test builds a ServicesRun, brings an advert to readiness where it
 * needs one, then steers it through run.network, and the effects are read after further frames.
 * Results arrive by callback or in a routine that awaits the advert, and both write Heard records,
 * so the state at the moment of the answer can be checked as well as the state afterwards. Later
 * tests cover start-up, consent, and revenue that is summed, stored and sent on to analytics.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/store/sqlite_backend.h"
#include "game/services/analytics_manager.h"
#include "game/services/mmp_manager.h"
#include "game/services/qn_data_manager.h"
#include "tests/game/services/services_fixture.h"
#include "tests/support/named_cases.h"

namespace lapmon {
namespace {

using namespace lapmon::testing;
using engine::SimulatedAdNetwork;
using Mode = SimulatedAdNetwork::Mode;
using Outcome = SimulatedAdNetwork::Outcome;

using lapmon::testing::PrintTo;

// What a feature's callback saw when it ran.
struct Heard {
    bool rewarded;
    // Read inside the callback, so it shows whether game time was already back before the feature
    // ran, not just some time later.
    float timeScale;
    bool visible;
    // True when the replacement advert was already being loaded at the moment of the answer.
    bool nextLoadRequested;
};

// Holds both arguments by reference, so they must still exist when the answer comes. Each call
// adds one record, which lets the size of the list prove that a feature was answered exactly once.
std::function<void(bool)> Listener(ServicesRun& run, std::vector<Heard>& heard) {
    return [&run, &heard](bool rewarded) {
        heard.push_back({rewarded, run.timeScale(), run.ads().rewardedVisible(), run.network.IsLoading(kTestUnit)});
    };
}

// A revenue report as the network would send it, handled before the next frame.
void PayRevenue(ServicesRun& run, double amount, const std::string& networkName = "NetA") {
    // The report goes through the network's own event queue, so nothing is handled until the frame
    // below delivers it.
    engine::AdEvent event{engine::AdEventKind::RevenuePaid, kTestUnit};
    // The format and network name given here become part of the key under which small amounts are
    // summed, so another networkName starts a separate sum.
    event.info = {kTestUnit, "REWARDED", networkName, "net-placement", "", "creative-7", amount};
    run.network.events().Push(event);
    run.Frame();
}

// Keeps the order of the parameters, so comparing the result with a list checks the order as well
// as the names.
std::vector<std::string> ParamNames(const engine::AnalyticsParams& params) {
    std::vector<std::string> names;
    for (const auto& param : params) names.push_back(param.name);
    return names;
}

// The ad-revenue events among everything the sink was sent.
std::vector<engine::AnalyticsEvent> Impressions(const ServicesRun& run) {
    // Collects from the whole run, not since the last call, so counts grow through a test and
    // earlier impressions keep their index.
    std::vector<engine::AnalyticsEvent> impressions;
    for (const engine::AnalyticsEvent& event : run.analytics.events())
        if (event.name == "ad_impression") impressions.push_back(event);
    return impressions;
}

// The order is part of what is checked: ExpectImpression reads the values by these positions, 0 to
// 5.
const std::vector<std::string> kImpressionParams = {"ad_platform", "ad_source", "ad_unit_name",
                                                    "ad_format",   "value",     "currency"};

// ---- a shown advert that earns its reward

struct RewardCase {
    // Becomes the last part of the test's name, so it must be unique in the suite and made of
    // characters that gtest accepts in a name.
    const char* name;
    float gameTimeScale;  // 3 is the speed-up boost
    bool scriptedReward;  // the script's "ad reward" instead of the countdown
};

class AdsManagerReward : public ::testing::TestWithParam<RewardCase> {};

// Returns the whole section so that tests can compare it in one go; a key added to the dump would
// make those comparisons fail.
nlohmann::json AdsSection(ServicesRun& run) {
    nlohmann::json state;
    run.ads().AddToDump(state);
    return state["ads"];
}

// The sequence is the same for both cases and only the way to the reward differs: 2 s and then the
// script, or the full 5 s countdown.
TEST_P(AdsManagerReward, TimeStandsStillOnScreenAndIsBackBeforeTheOneTrueCallback) {
    const RewardCase& c = GetParam();
    ServicesRun run;
    ASSERT_TRUE(run.WaitUntilReady());
    run.world().SetTimeScale(c.gameTimeScale);
    std::vector<Heard> heard;
    ASSERT_TRUE(run.ads().ShowRewarded(Listener(run, heard)));
    run.Frame();
    EXPECT_EQ(run.timeScale(), 0);
    // Not ready while visible: this advert is used up, and its replacement has yet to load.
    EXPECT_EQ(AdsSection(run), (nlohmann::json{{"ready", false}, {"visible", true}, {"shown", 1}}));

    // Taken once the scale is already 0, so the later comparison can ask for exact equality.
    const double gameTime = run.world().time().time;
    if (c.scriptedReward) {
        run.RunFor(2);
        run.network.SetNextOutcome(Outcome::Reward);
    } else {
        run.RunFor(4.9f);
        EXPECT_TRUE(heard.empty()) << "the countdown is 5 s of real time";
    }
    EXPECT_EQ(run.world().time().time, gameTime) << "no game time passes while the advert is on screen";
    // Carries the countdown from 4.9 s to 5.1 s, just past its end; in the scripted case it gives
    // the reward set above time to be delivered.
    run.RunFor(0.2f);

    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(heard[0].rewarded);
    // The speed-up case expects 3 here, which tells bringing back the earlier scale apart from
    // simply setting it to 1.
    EXPECT_EQ(heard[0].timeScale, c.gameTimeScale);
    EXPECT_FALSE(heard[0].visible);
    EXPECT_TRUE(heard[0].nextLoadRequested);
    // Longer than the one second a simulated load takes, so the next advert is ready below, and
    // long enough for a repeated callback to show up.
    run.RunFor(2);
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(AdsSection(run), (nlohmann::json{{"ready", true}, {"visible", false}, {"shown", 1}}));
    EXPECT_EQ(run.root().dataManager->GetRewardedsNb(), 1);
    EXPECT_EQ(run.root().analyticsManager->GetSession().rewardedShows, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, AdsManagerReward,
                         ::testing::Values(RewardCase{"CountdownAtNormalSpeed", 1, false},
                                           RewardCase{"ScriptedRewardDuringSpeedUp", 3, true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The scale is 3 when the advert comes up and is set to 1 during it. The callback must find 1, so
// closing may not blindly write back the value saved at the start.
TEST(AdsManager, ATimeScaleSetWhileTheAdvertIsUpIsNotUndoneAtClose) {
    ServicesRun run;
    ASSERT_TRUE(run.WaitUntilReady());
    run.world().SetTimeScale(3);
    std::vector<Heard> heard;
    ASSERT_TRUE(run.ads().ShowRewarded(Listener(run, heard)));
    run.Frame();
    run.world().SetTimeScale(1);  // the speed-up's real-time end while the card is up
    run.network.SetNextOutcome(Outcome::Reward);
    run.Frame();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].timeScale, 1) << "bringing back the saved 3 would leave the game sped up for good";
}

// ---- a shown advert closed before its reward

struct CloseCase {
    const char* name;
    bool beforeShow;    // the script's "ad close" given before the advert came up
    // Read only when beforeShow is false, since an advert that is not up yet has no card to close.
    bool closeControl;  // the card's close control rather than the script
};

class AdsManagerClose : public ::testing::TestWithParam<CloseCase> {};

// An early close still answers the feature, with false, and in the same order as a reward: time is
// back and the next load requested before the callback runs.
TEST_P(AdsManagerClose, ClosingEarlyGivesFalseWithTimeBack) {
    const CloseCase& c = GetParam();
    ServicesRun run;
    ASSERT_TRUE(run.WaitUntilReady());
    std::vector<Heard> heard;
    // An outcome set in advance is kept for the next advert, which then comes up and closes within
    // the single frame below.
    if (c.beforeShow) run.network.SetNextOutcome(Outcome::Close);
    ASSERT_TRUE(run.ads().ShowRewarded(Listener(run, heard)));
    if (!c.beforeShow) {
        run.RunFor(2);
        EXPECT_TRUE(heard.empty());
        c.closeControl ? run.network.Close() : run.network.SetNextOutcome(Outcome::Close);
    }
    run.Frame();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_FALSE(heard[0].rewarded);
    EXPECT_EQ(heard[0].timeScale, 1);
    EXPECT_TRUE(heard[0].nextLoadRequested);
    // Goes past the 5 s countdown, so a countdown that kept running after the close would be
    // caught as a second callback.
    run.RunFor(6);
    EXPECT_EQ(heard.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, AdsManagerClose,
                         ::testing::Values(CloseCase{"CloseControl", false, true},
                                           CloseCase{"ScriptedCloseOnScreen", false, false},
                                           CloseCase{"ScriptedCloseOfTheNextAdvert", true, false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// ---- display failures

struct DisplayFailureCase {
    const char* name;
    Mode mode;
    bool failOnScreen;  // the script's "ad fail" while the card is up
};

class AdsManagerDisplayFailure : public ::testing::TestWithParam<DisplayFailureCase> {};

// With the callback form a failed display gives no answer at all, so a feature must not count on
// hearing back once ShowRewarded has returned true. A routine that awaits the advert does go on,
// with false; the AdsManagerAwaited cases show that side.
TEST_P(AdsManagerDisplayFailure, NoCallbackAndTheNextLoadAtOnce) {
    const DisplayFailureCase& c = GetParam();
    ServicesRun run(TestConfig(), c.mode);
    ASSERT_TRUE(run.WaitUntilReady());
    run.world().SetTimeScale(3);
    std::vector<Heard> heard;
    // True says only that an advert was ready to be shown; in the first case the display fails
    // right afterwards.
    ASSERT_TRUE(run.ads().ShowRewarded(Listener(run, heard))) << "the advert was ready";
    if (c.failOnScreen) {
        run.Frame();
        ASSERT_TRUE(run.ads().rewardedVisible());
        run.network.SetNextOutcome(Outcome::Fail);
    }
    // Delivers the failure: the display's own in the first case, the scripted one in the second,
    // where the card has already been up for a frame.
    run.Frame();
    EXPECT_TRUE(run.network.IsLoading(kTestUnit)) << "reloads in the same delivery";
    EXPECT_FALSE(run.ads().rewardedVisible());
    EXPECT_EQ(run.timeScale(), 3) << "the game's own time scale, also when the display failed after it began";
    EXPECT_TRUE(run.WaitUntilReady());
    // Outlasts a full countdown, to show that no late callback comes from the failed advert.
    run.RunFor(6);
    EXPECT_TRUE(heard.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, AdsManagerDisplayFailure,
                         ::testing::Values(DisplayFailureCase{"NetworkFailsEveryDisplay", Mode::FailDisplay, false},
                                           DisplayFailureCase{"ScriptedFailOnScreen", Mode::Ready, true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// ---- load failures

class AdsManagerLoadFailure : public ::testing::TestWithParam<float> {};

// The wait is measured in game time. Two seconds of it take 4 s of real time at scale 0.5 and
// about 0.67 s at scale 3. Three rounds show that the retry is repeated and not a single second
// chance.
TEST_P(AdsManagerLoadFailure, RetriesTwoSecondsOfScaledTimeLaterWithoutEnd) {
    const float timeScale = GetParam();
    ServicesRun run(TestConfig(), Mode::FailLoad);
    run.world().SetTimeScale(timeScale);
    const auto loading = [&] { return run.network.IsLoading(kTestUnit); };
    ASSERT_TRUE(run.RunUntil(loading, 1)) << "the first load follows the SDK's start";
    for (int attempt = 0; attempt < 3; ++attempt) {
        ASSERT_TRUE(run.RunUntil([&] { return !loading(); }, 2)) << "the simulated load fails after a second";
        int frames = 0;
        // The limit on frames keeps the test from hanging if no retry ever comes; the comparison
        // below then fails instead.
        while (!loading() && frames < 1000) {
            run.Frame();
            ++frames;
        }
        // Frames have a fixed length, so their count gives the real time waited. Two frames of
        // slack allow for the steps in which the failure and the retry are noticed.
        EXPECT_NEAR(frames * kFrame, 2 / timeScale, 2 * kFrame) << "attempt " << attempt;
    }
    EXPECT_FALSE(run.ads().IsRewardedAdReady());
}

INSTANTIATE_TEST_SUITE_P(TimeScales, AdsManagerLoadFailure, ::testing::Values(1.0f, 0.5f, 3.0f));

TEST(AdsManager, ALoadFailureWaitsWhileGameTimeStandsStill) {
    ServicesRun run(TestConfig(), Mode::FailLoad);
    // Enough for the first load to fail after its one second, yet well short of the retry two
    // seconds later.
    run.RunFor(1.2f);
    ASSERT_FALSE(run.network.IsLoading(kTestUnit));
    run.world().SetTimeScale(0);
    run.RunFor(10);
    EXPECT_FALSE(run.network.IsLoading(kTestUnit));
    run.world().SetTimeScale(1);
    // Covers the whole two-second wait by itself, so the check does not depend on how much of it
    // had passed before time stopped.
    run.RunFor(2.1f);
    EXPECT_TRUE(run.network.IsLoading(kTestUnit));
}

// ---- one request at a time

TEST(AdsManager, ASecondRequestWhileAnAdvertIsOnScreenIsRefusedWithoutTakingTheFirstResult) {
    ServicesRun run;
    ASSERT_TRUE(run.WaitUntilReady());
    // Separate lists show which feature each answer reached.
    std::vector<Heard> first, second;
    ASSERT_TRUE(run.ads().ShowRewarded(Listener(run, first)));
    run.Frame();
    EXPECT_FALSE(run.ads().ShowRewarded(Listener(run, second)));
    ASSERT_EQ(second.size(), 1u) << "answered in the same call";
    EXPECT_FALSE(second[0].rewarded);

    run.network.SetNextOutcome(Outcome::Reward);
    run.Frame();
    ASSERT_EQ(first.size(), 1u) << "the advert's result goes to the feature that asked for it";
    EXPECT_TRUE(first[0].rewarded);
    EXPECT_EQ(second.size(), 1u) << "the refused feature hears once";
}

struct NotReadyCase {
    const char* name;
    const char* unitId;
    Mode mode;
};

class AdsManagerNeverReady : public ::testing::TestWithParam<NotReadyCase> {};

// Covers two ways of having no advert: no unit to load, and a network that never offers one.
// Either way the feature is refused within the call and hears nothing more.
TEST_P(AdsManagerNeverReady, ShowRewardedAnswersFalseAtOnce) {
    const NotReadyCase& c = GetParam();
    QnConfig config = TestConfig();
    config.AndroidRewarded = c.unitId;
    // Set up before the services so that lines logged while they are being built are caught too.
    LogCapture log;
    ServicesRun run(config, c.mode);
    // Three times as long as a simulated load takes, so slow loading cannot be why nothing is
    // ready.
    run.RunFor(3);
    EXPECT_FALSE(run.ads().IsRewardedAdReady());
    EXPECT_FALSE(run.ads().IsRewardBasedVideo());
    std::vector<bool> heard;
    EXPECT_FALSE(run.ads().ShowRewarded([&](bool rewarded) { heard.push_back(rewarded); }));
    // The expected list holds one element, false; it is not an empty list. It is compared before
    // any further frame runs, so the answer must have come during the call.
    EXPECT_EQ(heard, std::vector<bool>{false});
    run.RunFor(6);
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(run.network.ShownCount(), 0);
    // Compares two truth values: the line must appear in the case without a unit and must be
    // absent in the other.
    EXPECT_EQ(log.Contains("[Tamberlo][CONFIG] [Ads] not init"), std::string(c.unitId).empty());
    if (std::string(c.unitId).empty()) {
        EXPECT_EQ(run.network.userId(), "") << "the SDK is never started";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AdsManagerNeverReady,
                         ::testing::Values(NotReadyCase{"NoRewardedUnit", "", Mode::Ready},
                                           NotReadyCase{"NetworkWithoutAdverts", "test-rewarded", Mode::Never}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// ---- a routine that waits for the advert

// A feature's routine: asks for an advert and writes down what it saw when it went on.
class AdvertRequest : public engine::ComponentOf<AdvertRequest> {
public:
    ServicesRun* run = nullptr;
    std::vector<Heard>* heard = nullptr;

    // Suspends at the co_await until the advert has a result. If none is ready it does not suspend
    // and runs to its end within StartRoutine.
    engine::Routine Watch() {
        bool rewarded = co_await run->ads().ShowRewarded();
        // The services root may be gone by now.
        AdsManager* ads = QnManager::instance ? QnManager::instance->adsManager.get() : nullptr;
        // With the services root gone, ads is null and visible is recorded as false. The run and
        // the list belong to the test, so they can still be used here.
        heard->push_back(
            {rewarded, run->timeScale(), ads && ads->rewardedVisible(), run->network.IsLoading(kTestUnit)});
    }
};

AdvertRequest& StartRequest(ServicesRun& run, std::vector<Heard>& heard) {
    auto* request = run.world().CreateObject("feature")->AddComponent<AdvertRequest>();
    // Both pointers must be set before StartRoutine, because the routine begins inside that call
    // and may already finish there.
    request->run = &run;
    request->heard = &heard;
    request->StartRoutine(request->Watch());
    return *request;
}

struct AwaitedCase {
    const char* name;
    Mode mode;
    std::optional<Outcome> onScreen;  // what the script does once the advert is up
    bool rewarded;
};

class AdsManagerAwaited : public ::testing::TestWithParam<AwaitedCase> {};

// Unlike the callback form, the awaited form always ends here, with false for failed displays too;
// a routine left suspended would never finish its work.
TEST_P(AdsManagerAwaited, TheRoutineGoesOnOnceWithTheResultAndTheGamesTimeBack) {
    const AwaitedCase& c = GetParam();
    ServicesRun run(TestConfig(), c.mode);
    // Waiting for an advert succeeds in every mode but Never, even in FailDisplay, where loading
    // works and only the display fails.
    ASSERT_EQ(run.WaitUntilReady(), c.mode != Mode::Never);
    run.world().SetTimeScale(3);
    std::vector<Heard> heard;
    StartRequest(run, heard);
    if (c.mode == Mode::Never) {
        ASSERT_EQ(heard.size(), 1u) << "without an advert the routine goes on at once";
    } else {
        EXPECT_TRUE(heard.empty());
        run.Frame();
    }
    if (c.onScreen) {
        EXPECT_EQ(run.timeScale(), 0);
        run.network.SetNextOutcome(*c.onScreen);
    }
    // Gives the scripted outcome its turn. The cases without one have their answer by now, and the
    // extra frame must not produce a second.
    run.Frame();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].rewarded, c.rewarded);
    EXPECT_EQ(heard[0].timeScale, 3);
    EXPECT_FALSE(heard[0].visible);
    EXPECT_EQ(heard[0].nextLoadRequested, c.mode != Mode::Never);
    run.RunFor(6);
    EXPECT_EQ(heard.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, AdsManagerAwaited,
                         ::testing::Values(AwaitedCase{"Rewarded", Mode::Ready, Outcome::Reward, true},
                                           AwaitedCase{"ClosedEarly", Mode::Ready, Outcome::Close, false},
                                           AwaitedCase{"FailedOnScreen", Mode::Ready, Outcome::Fail, false},
                                           AwaitedCase{"FailedToDisplay", Mode::FailDisplay, std::nullopt, false},
                                           AwaitedCase{"NotReady", Mode::Never, std::nullopt, false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Destroying the waiting feature takes away only the listener. The advert itself still runs to its
// reward, leaves the screen and gives game time back.
TEST(AdsManager, ARoutineStoppedMidAdvertIsNotResumedAndTheNextAdvertWorks) {
    ServicesRun run;
    ASSERT_TRUE(run.WaitUntilReady());
    std::vector<Heard> heard;
    AdvertRequest& gone = StartRequest(run, heard);
    run.Frame();
    ASSERT_TRUE(run.ads().rewardedVisible());
    run.world().Destroy(&gone.gameObject());
    run.Frame();
    run.network.SetNextOutcome(Outcome::Reward);
    run.RunFor(2);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(run.ads().rewardedVisible());
    EXPECT_EQ(run.timeScale(), 1);

    ASSERT_TRUE(run.WaitUntilReady());
    // A new request from a new feature must get its own result, which shows that the abandoned
    // wait left nothing behind to block or receive it.
    StartRequest(run, heard);
    run.Frame();
    run.network.SetNextOutcome(Outcome::Reward);
    run.Frame();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(heard[0].rewarded);
    EXPECT_EQ(heard[0].timeScale, 1);
}

// Destroying the services while a routine waits must not leave it suspended for good: it goes on
// with false, as no reward was earned.
TEST(AdsManager, AWaitingRoutineHearsNoRewardWhenTheServicesRootGoes) {
    ServicesRun run;
    ASSERT_TRUE(run.WaitUntilReady());
    std::vector<Heard> heard;
    StartRequest(run, heard);
    run.Frame();
    run.world().Destroy(&run.root().gameObject());
    run.Frame();
    EXPECT_FALSE(QnManager::instance);
    run.Frame();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_FALSE(heard[0].rewarded);
}

// ---- start-up

struct LogsCase {
    const char* name;
    // A set of category bits joined with |; only the kLogAds bit should make the SDK verbose.
    unsigned activeLogs;
    bool verbose;
};

class AdsManagerSdkStart : public ::testing::TestWithParam<LogsCase> {};

TEST_P(AdsManagerSdkStart, VerboseExactlyWithTheAdsLogCategory) {
    QnConfig config = TestConfig();
    config.activeLogs = GetParam().activeLogs;
    ServicesRun run(config);
    // Checked without running a frame, so the logging settings must be in place as soon as the
    // services have been built.
    EXPECT_EQ(run.network.verbose(), GetParam().verbose);
    // The parameter is the reverse of verbose and is passed as text. The whole map is compared, so
    // any additional parameter would fail the test.
    EXPECT_EQ(run.network.extraParameters(),
              (engine::AdNetwork::Parameters{{"disable_all_logs", GetParam().verbose ? "false" : "true"}}));
}

// OtherLogs guards against treating any non-zero set of bits as a request for advert logs.
INSTANTIATE_TEST_SUITE_P(Cases, AdsManagerSdkStart,
                         ::testing::Values(LogsCase{"NoLogs", 0, false}, LogsCase{"AdsLogs", kLogAds, true},
                                           LogsCase{"OtherLogs", kLogServices | kLogAnalytics, false},
                                           LogsCase{"AllLogs", kLogServices | kLogAnalytics | kLogAds, true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The order matters at start-up: the user id is set while the services are built, and the first
// frame, in which the SDK reports its start, brings both attribution and the first load.
TEST(AdsManager, TheSdkUserIsTheInstallsDeviceKeyAndAttributionStartsWithTheSdk) {
    ServicesRun run;
    const std::string stored = run.engine.prefs().GetString(QnDataManager::kDeviceKeyKey);
    EXPECT_FALSE(stored.empty());
    EXPECT_EQ(run.network.userId(), stored);
    EXPECT_EQ(run.root().mmpManager->initCount(), 0) << "not before the SDK reports its start";
    EXPECT_FALSE(run.ads().IsRewardedAdReady());
    run.Frame();
    EXPECT_EQ(run.root().mmpManager->initCount(), 1);
    EXPECT_TRUE(run.network.IsLoading(kTestUnit)) << "the first advert is asked for at once";

    QnConfig config = TestConfig();
    // A key given in the configuration is used as the SDK user.
    config.deviceKey = "fixed-test-user";
    ServicesRun configured(config);
    EXPECT_EQ(configured.network.userId(), "fixed-test-user");
}

TEST(AdsManager, APrivacyRequestOpensTheConsentFormOnlyInTheConsentRegion) {
    ServicesRun elsewhere(TestConfig(), Mode::Ready, engine::Prefs::InMemory(),
                          {"BR", engine::ConsentGeography::Other});
    elsewhere.ads().DisplayGDPR();  // before the SDK has reported a region
    elsewhere.Frame();
    elsewhere.ads().DisplayGDPR();
    // The parentheses build a list of two equal entries, one for each request: the one made before
    // the region was known and the one made after.
    EXPECT_EQ(elsewhere.browser.opened(), (std::vector<std::string>(2, "https://tamberlo.example/privacy")));
    EXPECT_EQ(elsewhere.network.consentFormsShown(), 0);
}

TEST(AdsManager, APrivacyRequestInTheConsentRegionShowsTheForm) {
    ServicesRun gdpr(TestConfig(), Mode::Ready, engine::Prefs::InMemory(), {"FR", engine::ConsentGeography::Gdpr});
    // The region arrives with the SDK's start report, so a frame has to pass before the request
    // can lead to the form.
    gdpr.Frame();
    gdpr.ads().DisplayGDPR();
    EXPECT_EQ(gdpr.network.consentFormsShown(), 1);
    EXPECT_TRUE(gdpr.browser.opened().empty());
}

TEST(AdsManager, ClicksAndRevenueReportsReachTheAnalyticsSession) {
    ServicesRun run;
    ASSERT_TRUE(run.WaitUntilReady());
    ASSERT_TRUE(run.ads().ShowRewarded([](bool) {}));
    run.Frame();
    run.network.events().Push({engine::AdEventKind::Clicked, kTestUnit});
    run.Frame();
    AnalyticsManager::Session& session = run.root().analyticsManager->GetSession();
    EXPECT_EQ(session.rewardedClicks, 1);
    // The test pushes no revenue itself; this one entry comes from the simulated network's own
    // report for the advert that was shown.
    ASSERT_EQ(session.ads_rewarded.size(), 1u);
    const AnalyticsManager::AdData& data = session.ads_rewarded[0];
    // The session keeps revenue as a float, so the expected double is narrowed before the
    // comparison.
    EXPECT_FLOAT_EQ(data.revenue, static_cast<float>(SimulatedAdNetwork::kRevenue));
    EXPECT_EQ(data.country_code, "US");
    EXPECT_EQ(data.currency, "");
    EXPECT_EQ(data.network_name, SimulatedAdNetwork::kNetworkName);
    EXPECT_EQ(data.ad_unit_id, kTestUnit);
    EXPECT_EQ(data.network_placement, "simulated-" + kTestUnit);
    EXPECT_EQ(data.creative_id, "simulated-creative-1");
}

// ---- revenue below the reporting threshold

void ExpectImpression(const engine::AnalyticsEvent& event, const std::string& source, double value) {
    EXPECT_EQ(event.name, "ad_impression");
    // Stops this helper if the names differ, so that the indexing below cannot run past a shorter
    // list.
    ASSERT_EQ(ParamNames(event.params), kImpressionParams);
    EXPECT_EQ(std::get<std::string>(event.params[0].value), AdsManager::kAdPlatform);
    EXPECT_EQ(std::get<std::string>(event.params[1].value), source);
    EXPECT_EQ(std::get<std::string>(event.params[2].value), kTestUnit);
    EXPECT_EQ(std::get<std::string>(event.params[3].value), "REWARDED");
    // The amount must be held as a double, since std::get throws on any other type. The small
    // tolerance allows for rounding in summed amounts.
    EXPECT_NEAR(std::get<double>(event.params[4].value), value, 1e-15);
    EXPECT_EQ(std::get<std::string>(event.params[5].value), "USD");
}

TEST(AdsManager, SmallAmountsWaitPerFormatNetworkAndCountryUntilTheirSumReachesTheThreshold) {
    ServicesRun run;
    run.Frame();
    // Format, network and country joined without a separator; US is the country the simulated
    // network reports by default.
    const std::string key = "REWARDEDNetAUS";
    PayRevenue(run, 0.00004);
    PayRevenue(run, 0.00004);
    EXPECT_TRUE(Impressions(run).empty());
    EXPECT_NEAR(run.ads().tooSmallRevenues().at(key), 0.00008, 1e-15);
    EXPECT_NEAR(run.root().dataManager->GetZavUderRevenue().value().at(key), 0.00008, 1e-15) << "persisted";

    PayRevenue(run, 0.0002, "NetB");
    ASSERT_EQ(Impressions(run).size(), 1u) << "a large amount goes at once";
    ExpectImpression(Impressions(run)[0], "NetB", 0.0002);
    EXPECT_EQ(run.ads().tooSmallRevenues().count(key), 1u) << "and leaves the waiting amounts alone";

    PayRevenue(run, 0.00003);
    ASSERT_EQ(Impressions(run).size(), 2u);
    ExpectImpression(Impressions(run)[1], "NetA", 0.00011);
    EXPECT_TRUE(run.ads().tooSmallRevenues().empty());
    // The stored value must be an empty map, which differs from no value at all, so the amounts
    // already sent cannot return after a restart.
    EXPECT_EQ(run.root().dataManager->GetZavUderRevenue(), QnDataManager::RevenueMap{});
    // Three reports from NetA and one from NetB: the session records each as it comes, whether or
    // not its amount is held back from the impressions.
    EXPECT_EQ(run.root().analyticsManager->GetSession().ads_rewarded.size(), 4u) << "every report is recorded";
}

// On paper the three amounts make 0.0001, but their sum as doubles comes out slightly lower. The
// comparison with the threshold therefore needs a tolerance, or this sum would go on waiting.
TEST(AdsManager, AmountsThatAddUpToTheThresholdExactlyAreSent) {
    ServicesRun run;
    run.Frame();
    PayRevenue(run, 0.000001);
    PayRevenue(run, 0.00003);
    PayRevenue(run, 0.000069);
    ASSERT_EQ(Impressions(run).size(), 1u) << "0.000001 + 0.00003 + 0.000069 falls a rounding error short";
    ExpectImpression(Impressions(run)[0], "NetA", 0.0001);
}

TEST(AdsManager, WaitingAmountsSurviveARestartAndTheAnalyticsFileHoldsTheImpression) {
    TempFolder folder;
    const std::string save = folder.File("save.db");
    {
        // Lives in its own block so that the first run has ended and released the save file before
        // the second opens it.
        ServicesRun first(TestConfig(), Mode::Ready, engine::OpenStoreFile(save));
        first.Frame();
        PayRevenue(first, 0.00004);
        PayRevenue(first, 0.00004);
        EXPECT_TRUE(Impressions(first).empty());
    }
    const std::string analyticsPath = folder.File("analytics.jsonl");
    {
        ServicesRun second(TestConfig(), Mode::Ready, engine::OpenStoreFile(save));
        engine::JsonLinesAnalytics file(analyticsPath);
        // Sends analytics to the file until the block ends. Both this and the file sink are gone
        // before the file is read back below.
        engine::AnalyticsSink::Scope fileScope(file);
        second.Frame();
        // Added to the 0.00008 left by the first run this gives 0.00011, so the impression appears
        // only if the earlier sum was read from the save file.
        PayRevenue(second, 0.00003);
    }
    std::ifstream in(analyticsPath);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u) << "the report's record, then the impression";
    EXPECT_EQ(nlohmann::json::parse(lines[0])["event"], "rewarded_revenue");
    // ordered_json keeps the parameters in the order of the file; plain json would sort them by
    // name and the comparison with kImpressionParams would fail.
    const auto line = nlohmann::ordered_json::parse(lines[1]);
    EXPECT_EQ(line["event"], "ad_impression");
    std::vector<std::string> names;
    for (const auto& [name, value] : line["params"].items()) names.push_back(name);
    EXPECT_EQ(names, kImpressionParams);
    EXPECT_NEAR(line["params"]["value"].get<double>(), 0.00011, 1e-15);
    EXPECT_EQ(line["params"]["ad_source"], "NetA");
}

TEST(AdsManager, AnUnreadableStoredMapIsReportedAndReplaced) {
    auto prefs = engine::Prefs::InMemory();
    // Well-formed JSON, but the amount is text where a number is needed, so it cannot be read as a
    // revenue map.
    prefs->SetString(QnDataManager::kRevenueKey, "{\"REWARDEDNetAUS\": \"lots\"}");
    LogCapture log;
    ServicesRun run(TestConfig(), Mode::Ready, std::move(prefs));
    run.Frame();
    EXPECT_TRUE(log.Contains(QnDataManager::kRevenueKey));
    EXPECT_TRUE(run.ads().tooSmallRevenues().empty());
    PayRevenue(run, 0.00004);
    // Only the new amount is stored under the key: nothing of the unreadable map is carried over,
    // and saving works again.
    EXPECT_NEAR(run.root().dataManager->GetZavUderRevenue().value().at("REWARDEDNetAUS"), 0.00004, 1e-15);
}

}  // namespace
}  // namespace lapmon
