/*
 * Checks how a routine waits for an answer that comes later, whether from a Resolver, a Signal or
 * the clicks of a Button. The fixture owns one World and one journal; the Waiter routines write
 * into the journal what their wait came to, so its length and order show when they resumed and
 * with what result. The tests start routines, answer or drop the source, step frames and compare
 * the journal. RoutineCount tells whether ended routines have also left the world.
 */
#include "engine/core/pending.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "tests/engine/waiter.h"

namespace engine {
namespace {

using support::Waiter;
using Journal = std::vector<std::string>;
constexpr float kFrame = 1.0f / 60;

class PendingTest : public ::testing::Test {
protected:
    // Waiters made here share the fixture's journal, so their entries stand in the order they
    // resumed. The pointer is set before the waiter is handed out because a wait that is already
    // answered writes during StartRoutine.
    Waiter& NewWaiter(const std::string& name = "waiter") {
        auto* waiter = world.CreateObject(name)->AddComponent<Waiter>();
        waiter->journal = &journal;
        return *waiter;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) world.Step(kFrame);
    }

    World world;
    Journal journal;
};

TEST_F(PendingTest, ARoutineGoesOnWithTheFirstAnswerAtTheLatestAtTheEndOfThatFrame) {
    Resolver<bool> early, late;
    Waiter& waiter = NewWaiter();
    waiter.StartRoutine(waiter.Await(early.pending()));
    waiter.StartRoutine(waiter.Await(late.pending()));
    Frames(3);
    EXPECT_TRUE(journal.empty());

    early.Resolve(true);
    early.Resolve(false);  // the first answer counts
    // The frame is driven by its parts instead of Step so that the second answer can fall between
    // the pass over the routines and the end of the frame.
    world.BeginFrame(kFrame);
    world.RunRoutines();
    EXPECT_EQ(journal, Journal{"yes"});
    late.Resolve(false);  // after this frame's pass over the routines
    world.EndFrame();
    EXPECT_EQ(journal, (Journal{"yes", "no"}));
    EXPECT_EQ(world.RoutineCount(), 0u);
}

TEST_F(PendingTest, AnAnswerThatIsAlreadyThereCostsNoFrame) {
    Resolver<bool> answered;
    answered.Resolve(true);
    Waiter& waiter = NewWaiter();
    waiter.StartRoutine(waiter.Await(answered.pending()));
    // A default Pending has no Resolver behind it, so the wait ends as gone inside StartRoutine,
    // before a frame is stepped.
    waiter.StartRoutine(waiter.Await(Pending<bool>()));  // a request that could not be made
    EXPECT_EQ(journal, (Journal{"yes", "gone:no"}));
    EXPECT_EQ(world.RoutineCount(), 0u);
}

TEST_F(PendingTest, AWaitEndsAsGoneOnceTheLastCopyOfTheResolverGoesUnanswered) {
    Waiter& waiter = NewWaiter();
    auto callback = std::make_unique<std::function<void(bool)>>();
    {
        Resolver<bool> reward;
        *callback = [reward](bool ok) { reward.Resolve(ok); };
        // The local Resolver dies with this scope, which leaves the copy captured by the callback
        // as the last one able to answer.
        waiter.StartRoutine(waiter.Await(reward.pending()));
    }
    Frames(2);
    EXPECT_TRUE(journal.empty());  // the callback still holds a copy
    callback.reset();              // dropped without being called
    Frames(1);
    EXPECT_EQ(journal, Journal{"gone:no"});  // and a gone reward reads as none
}

TEST_F(PendingTest, ARoutineStoppedMidWaitIsNeverResumedAndHoldsNothing) {
    Resolver<bool> answer;
    Waiter& stopped = NewWaiter("stopped");
    Waiter& hidden = NewWaiter("hidden");
    Waiter& destroyed = NewWaiter("destroyed");
    RoutineHandle handle = stopped.StartRoutine(stopped.Await(answer.pending()));
    hidden.StartRoutine(hidden.Await(answer.pending()));
    destroyed.StartRoutine(destroyed.Await(answer.pending()));
    Frames(1);

    // A wait can be cut short from outside in three ways: stopping the routine, deactivating its
    // object or destroying its object. After one more frame none of them may still count as
    // waiting on the answer.
    stopped.StopRoutine(handle);
    hidden.gameObject().SetActive(false);
    world.Destroy(&destroyed.gameObject());
    Frames(1);
    EXPECT_EQ(world.RoutineCount(), 0u);
    EXPECT_FALSE(answer.awaited());

    answer.Resolve(true);
    // Showing the object again must not revive the routine that ended when it was hidden.
    hidden.gameObject().SetActive(true);
    Frames(3);
    EXPECT_TRUE(journal.empty());
}

TEST_F(PendingTest, ASignalAnswersEveryoneWaitingAndACopyStartsWithNobody) {
    auto signal = std::make_unique<Signal<bool>>();
    Waiter& a = NewWaiter("a");
    Waiter& b = NewWaiter("b");
    a.StartRoutine(a.Await(signal->Next()));
    b.StartRoutine(b.Await(signal->Next()));
    Signal<bool> copy = *signal;
    copy.Fire(false);  // nobody waits on the copy
    Frames(1);
    EXPECT_TRUE(journal.empty());

    // One Fire answers both Next calls made before it; the call made after it belongs to the
    // following Fire, which never comes.
    signal->Fire(true);
    a.StartRoutine(a.Await(signal->Next()));  // waits for the next one
    Frames(1);
    EXPECT_EQ(journal, (Journal{"yes", "yes"}));
    signal.reset();
    Frames(1);
    EXPECT_EQ(journal, (Journal{"yes", "yes", "gone:no"}));
}

TEST_F(PendingTest, ARoutineWaitsForEachClickOfAButtonUntilTheButtonGoes) {
    auto* button = world.CreateObject("button")->AddComponent<Button>();
    Waiter& waiter = NewWaiter();
    Waiter& other = NewWaiter("other");
    waiter.StartRoutine(waiter.CountClicks(*button));
    // The second counter ends before the first click, so each click must be journalled once, by
    // the first waiter alone.
    other.StopRoutine(other.StartRoutine(other.CountClicks(*button)));  // stopped at once
    Frames(1);
    EXPECT_TRUE(journal.empty());

    button->Click();
    Frames(1);
    button->Click();
    Frames(1);
    EXPECT_EQ(journal, (Journal{"happened", "happened"}));
    world.Destroy(&button->gameObject());
    Frames(1);  // the button goes at the end of this frame...
    EXPECT_EQ(journal.size(), 2u);
    Frames(1);  // ...and the routine hears of it in the next
    EXPECT_EQ(journal, (Journal{"happened", "happened", "gone"}));
    EXPECT_EQ(world.RoutineCount(), 0u);
}

}  // namespace
}  // namespace engine
