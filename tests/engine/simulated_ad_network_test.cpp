/*
 * Drives the simulated ad network through simulated frames, with no real waiting. NetworkRun
 * registers callbacks that record event kinds, then alternates Advance and DeliverEvents as a
 * frame loop would. A typical test loads a unit, runs past the load time of about a second, shows
 * the advert and compares the events in order. Further tests cover forced outcomes, the failing
 * modes, refused shows and the parsing of names.
 */
#include "engine/services/simulated_ad_network.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/named_cases.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60;
const std::string kUnit = "unit-1";

using Mode = SimulatedAdNetwork::Mode;
using Outcome = SimulatedAdNetwork::Outcome;

using lapmon::testing::PrintTo;

// Runs the network as the frame loop does and keeps every event it delivers.
class NetworkRun {
public:
    // The handlers capture this, so a NetworkRun has to stay where it was built; a copy's network
    // would still report into the first object.
    explicit NetworkRun(Mode mode) : network(mode) {
        AdCallbacks callbacks;
        callbacks.onLoaded = [this](const std::string&, const AdInfo&) { Note(AdEventKind::Loaded); };
        callbacks.onRewardReceived = [this](const std::string&, const AdReward&, const AdInfo&) {
            Note(AdEventKind::RewardReceived);
        };
        callbacks.onDisplayed = [this](const std::string&, const AdInfo&) { Note(AdEventKind::Displayed); };
        callbacks.onHidden = [this](const std::string&, const AdInfo&) { Note(AdEventKind::Hidden); };
        callbacks.onLoadFailed = [this](const std::string&, int) { Note(AdEventKind::LoadFailed); };
        callbacks.onDisplayFailed = [this](const std::string&, int, const AdInfo&) {
            Note(AdEventKind::DisplayFailed);
        };
        // Keeps the advert's details as well as the kind, so a test can check the unit, network,
        // format and revenue reported.
        callbacks.onRevenuePaid = [this](const std::string&, const AdInfo& info) {
            Note(AdEventKind::RevenuePaid);
            paid.push_back(info);
        };
        network.SetCallbacks(std::move(callbacks));
    }

    // Real seconds in frames; returns the events of that time.
    std::vector<AdEventKind> Run(float seconds) {
        // Clearing first makes each call return its own events only. Events queued earlier but not
        // yet delivered arrive with the first frame.
        seen.clear();
        // Adding a half rounds to the nearest frame. 0.9 seconds is 54 frames, but float division
        // may give slightly less, and plain truncation would then run 53.
        for (int i = static_cast<int>(seconds / kFrame + 0.5f); i > 0; --i) {
            network.Advance(kFrame);
            network.DeliverEvents();
        }
        return seen;
    }
    // Delivers without advancing time, which shows that an event was queued by the call itself and
    // not by a later frame.
    std::vector<AdEventKind> Deliver() {
        seen.clear();
        network.DeliverEvents();
        return seen;
    }

    SimulatedAdNetwork network;
    std::vector<AdEventKind> seen;
    std::vector<AdInfo> paid;

private:
    void Note(AdEventKind kind) { seen.push_back(kind); }
};

using K = AdEventKind;

TEST(SimulatedAdNetwork, AnAdvertIsReadyAboutASecondAfterALoad) {
    NetworkRun run(Mode::Ready);
    run.network.Load(kUnit);
    EXPECT_TRUE(run.network.IsLoading(kUnit));
    // 54 frames pass with nothing, then 9 more bring the total to 1.05 seconds, so the load must
    // complete between those two points.
    EXPECT_TRUE(run.Run(0.9f).empty());
    EXPECT_FALSE(run.network.IsReady(kUnit));
    EXPECT_EQ(run.Run(0.15f), std::vector<K>{K::Loaded});
    EXPECT_TRUE(run.network.IsReady(kUnit));
    EXPECT_FALSE(run.network.IsReady("other-unit"));
    run.network.Load(kUnit);
    EXPECT_FALSE(run.network.IsLoading(kUnit)) << "a ready unit needs no second load";
}

TEST(SimulatedAdNetwork, TheCardRewardsWhenItsFiveSecondCountdownRunsOut) {
    NetworkRun run(Mode::Ready);
    run.network.Load(kUnit);
    run.Run(1.1f);
    run.network.Show(kUnit);
    EXPECT_EQ(run.Deliver(), (std::vector<K>{K::Displayed, K::RevenuePaid}));
    EXPECT_TRUE(run.network.IsShowing());
    EXPECT_FALSE(run.network.IsReady(kUnit)) << "showing uses the advert up";
    EXPECT_EQ(run.network.ShownCount(), 1);
    // 240 frames leave about one second of the five. The tolerance of 0.02 is a little more than
    // one frame of 0.0167, and the next 63 frames carry the countdown past zero.
    EXPECT_TRUE(run.Run(4.0f).empty());
    EXPECT_NEAR(run.network.SecondsLeft(), 1.0f, 0.02f);
    EXPECT_EQ(run.Run(1.05f), (std::vector<K>{K::RewardReceived, K::Hidden}));
    EXPECT_FALSE(run.network.IsShowing());
    // One payment for one show. The assertion stops the test before paid[0] could be read from an
    // empty list.
    ASSERT_EQ(run.paid.size(), 1u);
    EXPECT_EQ(run.paid[0].adUnitId, kUnit);
    EXPECT_EQ(run.paid[0].networkName, SimulatedAdNetwork::kNetworkName);
    EXPECT_EQ(run.paid[0].format, "REWARDED");
    EXPECT_DOUBLE_EQ(run.paid[0].revenue, SimulatedAdNetwork::kRevenue);
}

// How the advert on screen ends, or the next one when none is.
struct OutcomeCase {
    const char* name;
    // True sets the outcome before Show, so it waits for that advert; false sets it two seconds
    // into the card, which must end at once.
    bool setBeforeShow;
    Outcome outcome;
    std::vector<K> events;  // from the show on
};

class SimulatedAdOutcome : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(SimulatedAdOutcome, EndsTheAdvertAsTold) {
    const OutcomeCase& c = GetParam();
    NetworkRun run(Mode::Ready);
    run.network.Load(kUnit);
    run.Run(1.1f);
    if (c.setBeforeShow) run.network.SetNextOutcome(c.outcome);
    run.network.Show(kUnit);
    if (!c.setBeforeShow) {
        // Two seconds stay well inside the five second countdown. This run also delivers Displayed
        // and RevenuePaid and drops them, which is why they are put back at the front of the list
        // below.
        run.Run(2.0f);
        run.network.SetNextOutcome(c.outcome);
    }
    std::vector<K> events = run.Deliver();
    if (!c.setBeforeShow) events.insert(events.begin(), {K::Displayed, K::RevenuePaid});
    EXPECT_EQ(events, c.events);
    EXPECT_FALSE(run.network.IsShowing());
    // A second advert with no outcome set must display normally and not repeat a Close or Fail
    // left over from the first.
    run.network.Load(kUnit);
    run.Run(1.1f);
    run.network.Show(kUnit);
    EXPECT_EQ(run.Deliver(), (std::vector<K>{K::Displayed, K::RevenuePaid})) << "an outcome holds for one advert";
}

// A failure on screen comes after the display and its revenue, while a failure set beforehand
// gives DisplayFailed alone. The names become part of the test names, so they must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimulatedAdOutcome,
    ::testing::Values(
        OutcomeCase{
            "RewardOnScreen", false, Outcome::Reward, {K::Displayed, K::RevenuePaid, K::RewardReceived, K::Hidden}},
        OutcomeCase{"CloseOnScreen", false, Outcome::Close, {K::Displayed, K::RevenuePaid, K::Hidden}},
        OutcomeCase{"FailOnScreen", false, Outcome::Fail, {K::Displayed, K::RevenuePaid, K::DisplayFailed}},
        OutcomeCase{"RewardNext", true, Outcome::Reward, {K::Displayed, K::RevenuePaid, K::RewardReceived, K::Hidden}},
        OutcomeCase{"CloseNext", true, Outcome::Close, {K::Displayed, K::RevenuePaid, K::Hidden}},
        OutcomeCase{"FailNext", true, Outcome::Fail, {K::DisplayFailed}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(SimulatedAdNetwork, TheCloseControlEndsTheCardWithoutAReward) {
    NetworkRun run(Mode::Ready);
    run.network.Load(kUnit);
    run.Run(1.1f);
    run.network.Show(kUnit);
    // Takes delivery of the display events, so that Hidden is alone in the next delivery.
    run.Run(1.0f);
    run.network.Close();
    EXPECT_EQ(run.Deliver(), std::vector<K>{K::Hidden});
    // Six seconds outlast the four that were left, so a countdown still running after Close would
    // show up as a late reward.
    EXPECT_TRUE(run.Run(6.0f).empty());
}

TEST(SimulatedAdNetwork, ModesNeverLoadFailLoadsOrFailDisplays) {
    NetworkRun never(Mode::Never);
    never.network.Load(kUnit);
    // Five times the usual load time, and not even a failure is reported.
    EXPECT_TRUE(never.Run(5.0f).empty());
    EXPECT_FALSE(never.network.IsReady(kUnit));

    NetworkRun failLoad(Mode::FailLoad);
    failLoad.network.Load(kUnit);
    EXPECT_EQ(failLoad.Run(1.1f), std::vector<K>{K::LoadFailed});
    EXPECT_FALSE(failLoad.network.IsReady(kUnit));
    EXPECT_FALSE(failLoad.network.IsLoading(kUnit));

    NetworkRun failDisplay(Mode::FailDisplay);
    failDisplay.network.Load(kUnit);
    EXPECT_EQ(failDisplay.Run(1.1f), std::vector<K>{K::Loaded});
    failDisplay.network.Show(kUnit);
    EXPECT_EQ(failDisplay.Deliver(), std::vector<K>{K::DisplayFailed});
    // A failed display still uses the advert up, though it does not count as shown.
    EXPECT_FALSE(failDisplay.network.IsReady(kUnit));
    EXPECT_EQ(failDisplay.network.ShownCount(), 0);
}

TEST(SimulatedAdNetwork, ShowingWithoutAReadyAdvertOrOverACardFails) {
    NetworkRun run(Mode::Ready);
    run.network.Show(kUnit);
    EXPECT_EQ(run.Deliver(), std::vector<K>{K::DisplayFailed});
    run.network.Load(kUnit);
    run.Run(1.1f);
    run.network.Show(kUnit);
    // Loading works while a card is up. The 1.1 seconds also deliver the first show's events and
    // leave the card well short of its end, so the second Show meets both a ready advert and an
    // open card.
    run.network.Load(kUnit);
    run.Run(1.1f);
    run.network.Show(kUnit);
    EXPECT_EQ(run.Deliver(), std::vector<K>{K::DisplayFailed}) << "one card at a time";
    EXPECT_TRUE(run.network.IsShowing());
    EXPECT_TRUE(run.network.IsReady(kUnit)) << "the refused show keeps its advert";
}

TEST(SimulatedAdNetwork, ModesAndOutcomesReadTheirCommandLineNames) {
    EXPECT_EQ(SimulatedAdNetwork::ModeFromText("ready"), Mode::Ready);
    EXPECT_EQ(SimulatedAdNetwork::ModeFromText("never"), Mode::Never);
    EXPECT_EQ(SimulatedAdNetwork::ModeFromText("fail-load"), Mode::FailLoad);
    EXPECT_EQ(SimulatedAdNetwork::ModeFromText("fail-display"), Mode::FailDisplay);
    // Matching is case-sensitive, and an unknown name gives nullopt instead of a default.
    EXPECT_EQ(SimulatedAdNetwork::ModeFromText("Ready"), std::nullopt);
    EXPECT_EQ(SimulatedAdNetwork::OutcomeFromText("reward"), Outcome::Reward);
    EXPECT_EQ(SimulatedAdNetwork::OutcomeFromText("close"), Outcome::Close);
    EXPECT_EQ(SimulatedAdNetwork::OutcomeFromText("fail"), Outcome::Fail);
    EXPECT_EQ(SimulatedAdNetwork::OutcomeFromText("skip"), std::nullopt);
}

}  // namespace
}  // namespace engine
