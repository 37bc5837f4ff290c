/*
 * Checks the world's frame loop, lifecycle callbacks, routines, delayed calls, references,
 * copying, look-up, transforms and scene loading, and the random draws. Small components serve as
 * instruments: they append strings to a journal or raise counters, and the tests step a World of
 * their own by fixed frames and compare the record with the exact order expected. Where the moment
 * inside a frame matters, a test calls the frame's phases by hand, from BeginFrame to EndFrame,
 * instead of Step. A journal that callbacks may still write to while the world is torn down has to
 * be declared before that world. The random draws share one generator, so those tests seed it
 * first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// Thirty of these make half a second and sixty a whole one; the timing tests count their frames by
// that.
constexpr float kFrame = 1.0f / 60.0f;

// Each Step is a complete frame, so removals and scene loads that wait for a frame's end have
// happened when this returns.
void RunFrames(World& world, int frames) {
    for (int i = 0; i < frames; ++i) world.Step(kFrame);
}

// Records its lifecycle steps and offers routines and delayed calls to the tests.
class Probe : public ComponentOf<Probe> {
public:
    // Null keeps the probe silent, so tests that look only at the counters need no journal.
    // Callbacks that run before it is set leave no trace.
    std::vector<std::string>* journal = nullptr;
    int ticks = 0;
    int invoked = 0;
    // These two give the Instantiate test one reference to an object and one to a component, as a
    // copy has to remap both kinds.
    Ref<GameObject> buddy;
    Ref<Probe> other;

    void Awake() override { Note("awake"); }
    void OnEnable() override { Note("enable"); }
    void OnDisable() override { Note("disable"); }
    void Start() override { Note("start"); }
    void Update() override { Note("update"); }
    void OnDestroy() override { Note("destroy"); }
    void Ping() { ++invoked; }

    // Counts before it waits, so ticks is 1 as soon as the routine is started and grows by one a
    // frame. It has no end of its own: it runs until it is stopped or its object goes inactive.
    Routine CountEveryFrame() {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    }
    // Both waits take seconds; the scaled one follows the world's time scale, the real one ignores
    // it.
    Routine WaitThenTick(float seconds, bool realTime) {
        if (realTime)
            co_await WaitRealtime(seconds);
        else
            co_await Wait(seconds);
        // Reached once, in the frame that completes the wait, so ticks is 0 while waiting and 1
        // afterwards.
        ++ticks;
    }
    // Parent and Child each append a decimal digit to the same number, so its digits spell the
    // order in which the pieces ran: 1, 12, 123, 1234.
    Routine Child(int* order) {
        *order = *order * 10 + 2;
        // The pause between digits 2 and 3 leaves a moment at which a test can look at, or stop,
        // the pair half done.
        co_await NextFrame();
        *order = *order * 10 + 3;
    }
    Routine Parent(int* order) {
        *order = 1;
        // The child runs at once up to its own wait, and digit 4 is held back until the child has
        // ended.
        co_await Child(order);
        *order = *order * 10 + 4;
    }

private:
    void Note(const char* step) {
        if (journal) journal->push_back(step);
    }
};

// The journal is attached after AddComponent has already run Awake and OnEnable, so those two are
// absent from the expected list.
TEST(Lifecycle, StepsRunInOrderAndStartPrecedesTheFirstUpdate) {
    std::vector<std::string> journal;  // outlives the world, which still reports to it
    World world;
    auto* probe = world.CreateObject("a")->AddComponent<Probe>();
    probe->journal = &journal;  // set after Awake, like code that is not in a scene builder
    RunFrames(world, 2);
    // Deactivating notes "disable" at once. The object is then destroyed while inactive, so the
    // last frame adds neither an update nor a second "disable", just "destroy".
    probe->gameObject().SetActive(false);
    world.Destroy(&probe->gameObject());
    RunFrames(world, 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"start", "update", "update", "disable", "destroy"}));
}

// Names itself in the journal on each update and runs `then` once after it.
class Stepper : public ComponentOf<Stepper> {
public:
    std::vector<std::string>* journal = nullptr;
    // Lets a test change the world from the middle of the update pass, at a position it chooses by
    // choosing the component.
    std::function<void()> then;
    void Update() override {
        journal->push_back(gameObject().name());
        // Emptying the member before the call makes it run once, and the local copy keeps the
        // callable alive while it runs.
        if (auto call = std::exchange(then, nullptr)) call();
    }
};

// Only live components are stepped; what an update changes on the way takes effect within the
// same frame for those still to come, and what it makes waits for the next frame.
TEST(Lifecycle, AnUpdateThatChangesOthersIsSeenByThoseStillToCome) {
    std::vector<std::string> journal;
    World world;
    std::vector<Stepper*> s;
    for (const char* name : {"a", "b", "c", "d", "hidden"}) {
        s.push_back(world.CreateObject(name)->AddComponent<Stepper>());
        s.back()->journal = &journal;
    }
    // Deactivated before any frame has run, so this one has never been started when it is switched
    // on later.
    s[4]->gameObject().SetActive(false);
    RunFrames(world, 1);
    // A disabled component is skipped although its object stays active, so the second frame
    // records a, b, c without d.
    s[3]->SetEnabled(false);
    RunFrames(world, 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "c", "d", "a", "b", "c"}));
    journal.clear();
    // Runs inside b's update, the second of the pass: a has had its turn, while c and d are still
    // to come. This frame therefore records a, b, d.
    s[1]->then = [&] {
        s[0]->SetEnabled(false);  // done this frame: seen next frame
        s[2]->gameObject().SetActive(false);
        s[3]->SetEnabled(true);
        s[4]->gameObject().SetActive(true);  // never started: starts next frame
        // Update uses the journal without a null check, so it must be set before this component's
        // first update. That holds here because a new component is not updated in the frame that
        // made it.
        world.CreateObject("new")->AddComponent<Stepper>()->journal = &journal;
    };
    RunFrames(world, 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "d"}));
    journal.clear();
    // The changes from b have now all taken hold: a is disabled and c inactive, and the hidden and
    // new ones are started and updated for the first time, in creation order.
    RunFrames(world, 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"b", "d", "hidden", "new"}));
}

TEST(Lifecycle, ABuildScopeDefersAwakeUntilFieldsAreSet) {
    std::vector<std::string> journal;  // outlives the world, which still reports to it
    World world;
    {
        // While the scope is open, AddComponent does not call Awake. Closing it runs Awake and
        // OnEnable, which by then find the journal set; "start" is missing from the result because
        // no frame follows.
        World::BuildScope scope(world);
        auto* probe = world.CreateObject("a")->AddComponent<Probe>();
        probe->journal = &journal;
        EXPECT_TRUE(journal.empty());
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"awake", "enable"}));
}

TEST(Lifecycle, AnInactiveObjectWakesWhenFirstActivated) {
    std::vector<std::string> journal;  // outlives the world, which still reports to it
    World world;
    GameObject* object;
    {
        World::BuildScope scope(world);
        object = world.CreateObject("a");
        // Being inactive when the scope closes postpones Awake further, until the first
        // activation. Without this line the closing scope would wake the probe.
        object->SetActive(false);
        object->AddComponent<Probe>()->journal = &journal;
    }
    RunFrames(world, 1);
    EXPECT_TRUE(journal.empty());
    // Awake and OnEnable answer the activation itself, while Start and Update come with the frame
    // after it.
    object->SetActive(true);
    RunFrames(world, 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"awake", "enable", "start", "update"}));
}

TEST(Routines, StopForGoodWhenTheirObjectIsDeactivated) {
    World world;
    auto* probe = world.CreateObject("a")->AddComponent<Probe>();
    // The first tick happens inside StartRoutine; three frames then bring the count to 4.
    probe->StartRoutine(probe->CountEveryFrame());
    EXPECT_EQ(probe->ticks, 1);  // ran at once, up to its first wait
    RunFrames(world, 3);
    EXPECT_EQ(probe->ticks, 4);
    // Switching off and on again with no frame between is enough to end the routine. Coming back
    // active does not resume it, so the count stays at 4 and the world holds no routine.
    probe->gameObject().SetActive(false);
    probe->gameObject().SetActive(true);
    RunFrames(world, 3);
    EXPECT_EQ(probe->ticks, 4);
    EXPECT_EQ(world.RoutineCount(), 0u);
}

TEST(Routines, StopWhenAParentIsDeactivatedAndCanBeStoppedByHandle) {
    World world;
    GameObject* parent = world.CreateObject("parent");
    auto* a = world.CreateObject("a", &parent->transform())->AddComponent<Probe>();
    auto* b = world.CreateObject("b")->AddComponent<Probe>();
    a->StartRoutine(a->CountEveryFrame());
    RoutineHandle handle = b->StartRoutine(b->CountEveryFrame());
    // The routine on a ends although a's own active flag is untouched, since it is the state in
    // the hierarchy that counts. The one on b has no such parent and is ended by its handle.
    parent->SetActive(false);
    b->StopRoutine(handle);
    RunFrames(world, 2);
    EXPECT_EQ(a->ticks, 1);
    EXPECT_EQ(b->ticks, 1);
}

TEST(Routines, AwaitingAnotherRoutineResumesWhenItEnds) {
    World world;
    auto* probe = world.CreateObject("a")->AddComponent<Probe>();
    int order = 0;
    // Starting runs Parent to its await and Child to its first wait, which gives 1 and then 12
    // before any frame.
    probe->StartRoutine(probe->Parent(&order));
    EXPECT_EQ(order, 12);
    // One frame both finishes the child and resumes the parent: 123, then 1234. Handing control
    // back to the parent costs no extra frame, and both routines are gone from the count.
    RunFrames(world, 1);
    EXPECT_EQ(order, 1234);
    EXPECT_EQ(world.RoutineCount(), 0u);
}

TEST(Routines, StoppingAParentEndsTheChildItAwaits) {
    World world;
    auto* probe = world.CreateObject("a")->AddComponent<Probe>();
    int order = 0;
    RoutineHandle handle = probe->StartRoutine(probe->Parent(&order));
    // The handle names the parent alone, while the wait in progress belongs to the child. If the
    // child survived, the next frame would turn 12 into 123.
    probe->StopRoutine(handle);
    RunFrames(world, 2);
    EXPECT_EQ(order, 12);
}

class Waiter : public ComponentOf<Waiter> {
public:
    // Shared by the routines and Update, so the position of an entry shows which of them ran first
    // within a frame.
    std::vector<std::string> seen;
    bool flag = false;
    Routine UntilFlag() {
        // The condition reads the member anew at each test, so a flag changed between frames is
        // noticed in the next one.
        co_await Until([this] { return flag; });
        seen.push_back("until");
    }
    // Passes two different waits in a row, to show that the second does not complete in the frame
    // that ended the first.
    Routine EndOfFrameThenNext() {
        co_await EndOfFrame();
        seen.push_back("end");
        co_await NextFrame();
        seen.push_back("next");
    }
    void Update() override { seen.push_back("update"); }
};

TEST(Routines, UntilCostsNoFrameWhenItAlreadyHolds) {
    World world;
    auto* waiter = world.CreateObject("a")->AddComponent<Waiter>();
    waiter->flag = true;
    // With the flag already set, the routine runs to its end inside StartRoutine, with no frame in
    // between.
    waiter->StartRoutine(waiter->UntilFlag());
    EXPECT_EQ(waiter->seen, std::vector<std::string>{"until"});

    waiter->seen.clear();
    waiter->flag = false;
    // Now the flag is down, so two frames add just their updates. In the third, "until" follows
    // "update" because waiting routines are looked at after the updates of the frame.
    waiter->StartRoutine(waiter->UntilFlag());
    RunFrames(world, 2);
    waiter->flag = true;
    RunFrames(world, 1);
    EXPECT_EQ(waiter->seen, (std::vector<std::string>{"update", "update", "update", "until"}));
}

TEST(Routines, EndOfFrameResumesAfterTheFramesUpdates) {
    World world;
    auto* waiter = world.CreateObject("a")->AddComponent<Waiter>();
    // The phases are called one by one so that the routine can be started after the updates but
    // before the frame ends, a moment that Step does not offer.
    world.BeginFrame(kFrame);
    world.RunStarts();
    world.RunUpdates();
    waiter->StartRoutine(waiter->EndOfFrameThenNext());
    world.RunRoutines();
    world.RunDelayedCalls();
    world.EndFrame();
    // The routine noted "end" in the frame that started it. Its NextFrame wait then passes over
    // that frame, so "next" comes behind the second frame's update.
    RunFrames(world, 1);
    EXPECT_EQ(waiter->seen, (std::vector<std::string>{"update", "end", "update", "next"}));
}

TEST(Time, ScaleZeroFreezesScaledWaitsAndDelayedCallsButNotRealTimeOnes) {
    World world;
    auto* scaled = world.CreateObject("scaled")->AddComponent<Probe>();
    auto* real = world.CreateObject("real")->AddComponent<Probe>();
    scaled->StartRoutine(scaled->WaitThenTick(0.5f, false));
    real->StartRoutine(real->WaitThenTick(0.5f, true));
    scaled->Invoke(&Probe::Ping, 0.5f);
    // The waits and the delayed call were begun at the normal scale; setting it to zero afterwards
    // must still hold the scaled ones, so time is counted frame by frame.
    world.SetTimeScale(0);
    // One second of real time, twice what the real wait needs, while scaled time stands still.
    RunFrames(world, 60);
    EXPECT_EQ(scaled->ticks, 0);
    EXPECT_EQ(scaled->invoked, 0);
    EXPECT_EQ(real->ticks, 1);
    world.SetTimeScale(1);
    // Half a second of scaled time, the full delay: nothing was counted during the freeze and
    // nothing was lost by it.
    RunFrames(world, 30);
    EXPECT_EQ(scaled->ticks, 1);
    EXPECT_EQ(scaled->invoked, 1);
}

TEST(Time, ScaledWaitsRunFasterUnderAHigherScale) {
    World world;
    auto* probe = world.CreateObject("a")->AddComponent<Probe>();
    world.SetTimeScale(3);
    probe->StartRoutine(probe->WaitThenTick(1.5f, false));
    // At scale 3 a frame adds 0.05 seconds, so 29 frames reach 1.45 of the 1.5 seconds and the
    // thirtieth completes them, after half a second of real time.
    RunFrames(world, 29);
    EXPECT_EQ(probe->ticks, 0);
    RunFrames(world, 1);
    EXPECT_EQ(probe->ticks, 1);
    EXPECT_NEAR(world.time().time, 1.5, 1e-4);
    EXPECT_NEAR(world.time().realtimeSinceStartup, 0.5, 1e-4);
}

TEST(DelayedCalls, RunForInactiveObjectsAndAreDroppedForDestroyedOnes) {
    World world;
    auto* inactive = world.CreateObject("inactive")->AddComponent<Probe>();
    auto* doomed = world.CreateObject("doomed")->AddComponent<Probe>();
    inactive->Invoke(&Probe::Ping, 0.1f);
    doomed->Invoke(&Probe::Ping, 0.1f);
    // Unlike a routine, a delayed call survives the deactivation of its object.
    inactive->gameObject().SetActive(false);
    Ref<Probe> doomedRef(doomed);
    world.Destroy(&doomed->gameObject());
    // A delay of 0.1 seconds is six frames, so ten leave a margin. The doomed object goes at the
    // end of the first, before its call is due, and the call leaves the pending count with it.
    RunFrames(world, 10);
    EXPECT_EQ(inactive->invoked, 1);
    EXPECT_FALSE(doomedRef);
    EXPECT_EQ(world.PendingInvokeCount(), 0u);
}

TEST(DelayedCalls, AZeroDelayWaitsForTheNextFrame) {
    World world;
    auto* probe = world.CreateObject("a")->AddComponent<Probe>();
    // The call has to be requested inside a frame that is already open, otherwise the frame that
    // follows would rightly run it.
    world.BeginFrame(kFrame);
    probe->Invoke(&Probe::Ping, 0);
    // The phase that runs due calls passes over one requested in the same frame, even with no
    // delay left to wait.
    world.RunDelayedCalls();
    EXPECT_EQ(probe->invoked, 0);
    world.EndFrame();
    RunFrames(world, 1);
    EXPECT_EQ(probe->invoked, 1);
}

class SelfDestroyer : public ComponentOf<SelfDestroyer> {
public:
    bool finishedStep = false;
    Ref<GameObject> self;
    // Destroy only marks the object, so the component's own members may still be used after the
    // call, until the frame ends.
    void Update() override {
        world().Destroy(&gameObject());
        finishedStep = self.get() == &gameObject();  // still readable for the rest of the step
    }
};

TEST(Refs, ReadEmptyOnceTheObjectIsRemovedAtTheEndOfTheFrame) {
    World world;
    GameObject* object = world.CreateObject("a");
    auto* destroyer = object->AddComponent<SelfDestroyer>();
    destroyer->self = object;
    Ref<SelfDestroyer> ref(destroyer);
    Ref<GameObject> objectRef(object);
    world.BeginFrame(kFrame);
    world.RunStarts();
    world.RunUpdates();
    // Read before EndFrame, because the raw pointer to the component is of no use once the object
    // has been removed. The references declared above can still be asked then, and answer empty.
    EXPECT_TRUE(destroyer->finishedStep);
    EXPECT_TRUE(objectRef);
    world.EndFrame();
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(ref);
    EXPECT_EQ(world.Find("a"), nullptr);
}

// Names its object in the journal as it goes, and takes others with it.
class TakesOthers : public ComponentOf<TakesOthers> {
public:
    std::vector<std::string>* journal = nullptr;
    // Plain pointers, so an object listed here must still exist when the owner's OnDestroy runs.
    std::vector<GameObject*> others;
    void OnDestroy() override {
        journal->push_back(gameObject().name());
        for (GameObject* other : others) world().Destroy(other);
    }
};

// Removal goes through the marked objects in creation order; one marked by a callback joins the
// removal under way if it was made later than the object being removed, else it goes after.
TEST(Destroy, ObjectsMarkedByCallbacksGoInCreationOrderPassByPass) {
    World world;
    std::vector<std::string> journal;
    std::vector<TakesOthers*> takers;
    std::vector<GameObject*> objects;
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        objects.push_back(world.CreateObject(name));
        takers.push_back(objects.back()->AddComponent<TakesOthers>());
        takers.back()->journal = &journal;
    }
    takers[3]->others = {objects[0], objects[4]};  // d takes an earlier and a later one
    takers[0]->others = {objects[1]};               // a, taken in the second pass, takes b
    // Marks c and d. The first pass removes c, then d, which marks a and e: e was made later than
    // d and joins this pass, while a waits for the second, where it brings b along. Hence c, d, e,
    // a, b.
    world.Destroy(objects[2]);
    world.Destroy(objects[3]);
    // Both passes belong to the end of one frame; objects marked by a callback do not linger until
    // the next.
    RunFrames(world, 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"c", "d", "e", "a", "b"}));
    EXPECT_TRUE(world.objects().empty());
    EXPECT_TRUE(world.ComponentsOfType<TakesOthers>().empty());
}

TEST(Refs, ASlotReusedByANewObjectDoesNotRevive) {
    World world;
    Ref<GameObject> old(world.CreateObject("old"));
    world.Destroy(old.get());
    RunFrames(world, 1);
    // Several new objects make it likely that one lands in the freed place. The old reference must
    // tell the newcomer from the object it was made for.
    for (int i = 0; i < 8; ++i) world.CreateObject("new");
    EXPECT_FALSE(old);
}

TEST(Instantiate, RemapsReferencesInsideTheCopyAndKeepsOutsideOnes) {
    World world;
    GameObject* outside = world.CreateObject("outside");
    GameObject* root = world.CreateObject("monster");
    GameObject* child = world.CreateObject("anchor", &root->transform());
    auto* rootProbe = root->AddComponent<Probe>();
    auto* childProbe = child->AddComponent<Probe>();
    // Four links cover the cases: root to child object, root to child component, child back to
    // root, and child to an object outside the tree. The first three must point into the copy, the
    // last must stay as it is.
    rootProbe->buddy = child;
    rootProbe->other = childProbe;
    childProbe->buddy = outside;
    childProbe->other = rootProbe;
    child->transform().SetLocalPosition({0, 1, 0});

    GameObject* copy = world.Instantiate(*root, {5, 0, 0}, Quat::Identity());
    auto* copyProbe = copy->GetComponent<Probe>();
    GameObject* copyChild = copy->FindChild("anchor");
    // These stop the test early, as the lines below read through copyChild and mean nothing if it
    // is the original child.
    ASSERT_NE(copyChild, nullptr);
    ASSERT_NE(copyChild, child);
    EXPECT_EQ(copyProbe->buddy.get(), copyChild);
    EXPECT_EQ(copyProbe->other.get(), copyChild->GetComponent<Probe>());
    EXPECT_EQ(copyChild->GetComponent<Probe>()->buddy.get(), outside);
    EXPECT_EQ(copyChild->GetComponent<Probe>()->other.get(), copyProbe);
    EXPECT_EQ(rootProbe->buddy.get(), child);  // the original is untouched
    // The copied root stands at x 5 without rotation, and the child keeps its local offset of y 1,
    // so its world position is (5, 1).
    EXPECT_NEAR(copyChild->transform().position().x, 5, 1e-5);
    EXPECT_NEAR(copyChild->transform().position().y, 1, 1e-5);
}

TEST(Instantiate, CopiesWakeWithTheirFieldsAlreadyCopied) {
    std::vector<std::string> journal;  // outlives the world, which still reports to it
    World world;
    GameObject* templ;
    {
        World::BuildScope scope(world);
        templ = world.CreateObject("template");
        // The template stays asleep for the whole test, so entries in the journal that both probes
        // share can come from the copy alone.
        templ->SetActive(false);
        templ->AddComponent<Probe>()->journal = &journal;
    }
    GameObject* copy = world.Instantiate(*templ);
    EXPECT_TRUE(journal.empty());  // the copy is inactive like its template
    // The copy received the journal pointer before it woke, otherwise "awake" and "enable" would
    // be missing.
    copy->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"awake", "enable"}));
}

TEST(Lookup, FindsObjectsChildrenAndComponents) {
    World world;
    GameObject* root = world.CreateObject("root");
    GameObject* panel = world.CreateObject("panel", &root->transform());
    GameObject* label = world.CreateObject("label", &panel->transform());
    auto* probe = label->AddComponent<Probe>();
    EXPECT_EQ(world.Find("label"), label);
    EXPECT_EQ(root->FindChild("panel/label"), label);
    EXPECT_EQ(root->FindChild("label"), nullptr);  // only direct children without a path
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), probe);
    // The search upwards begins at the component's own object, so it finds the label's transform
    // rather than the panel's.
    EXPECT_EQ(probe->GetComponentInParent<Transform>(), &label->transform());
    EXPECT_EQ(world.FindFirstObjectOfType<Probe>(), probe);
    // The label's own flag stays on; an inactive parent is enough to hide it from searches that do
    // not pass true to include inactive objects.
    panel->SetActive(false);
    EXPECT_EQ(world.Find("label"), nullptr);
    EXPECT_EQ(world.FindFirstObjectOfType<Probe>(), nullptr);
    EXPECT_EQ(world.FindFirstObjectOfType<Probe>(true), probe);
    EXPECT_EQ(root->GetComponentInChildren<Probe>(true), probe);
}

// The answer is kept, not worked out on asking: after each change below, every object of the
// world must give what its own flag and its parents' say.
TEST(Lookup, ActiveInHierarchyFollowsActivationReparentingAndCopies) {
    World world;
    GameObject* a = world.CreateObject("a");
    GameObject* b = world.CreateObject("b", &a->transform());
    GameObject* c = world.CreateObject("c", &b->transform());
    GameObject* other = world.CreateObject("other");
    GameObject* copy = nullptr;
    // Works the answer out afresh by walking from the object up to its root, then compares it with
    // the kept one. It covers every object in the world, so a change that forgets a distant
    // descendant shows up too.
    auto check = [&](const char* step) {
        for (const auto& object : world.objects()) {
            bool walked = true;
            for (const Transform* t = &object->transform(); t; t = t->parent()) walked = walked && t->gameObject().activeSelf();
            EXPECT_EQ(object->activeInHierarchy(), walked) << step << ": " << object->name();
        }
    };
    // The steps build on each other and must stay in this order: for example, the copy is made in
    // one step and activated in the next. They capture the locals by reference, so later steps see
    // what earlier ones assigned.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"middle off", [&] { b->SetActive(false); }},
        {"leaf off under an inactive parent", [&] { c->SetActive(false); }},
        {"middle on, leaf still off", [&] { b->SetActive(true); }},
        {"leaf on", [&] { c->SetActive(true); }},
        {"inactive new parent", [&] { other->SetActive(false); b->transform().SetParent(&other->transform()); }},
        {"copy of an inactive tree", [&] { copy = world.Instantiate(*other); }},
        {"copy placed under an active parent", [&] { copy->SetActive(true); }},
        {"copy of a subtree under an inactive parent", [&] { world.Instantiate(*b, &other->transform()); }},
        {"back to the root", [&] { b->transform().SetParent(nullptr); }},
        {"built in a scope", [&] {
             // Objects made in an open scope have not been woken, yet their kept answer has to be
             // right already.
             World::BuildScope scope(world);
             GameObject* built = world.CreateObject("built", &other->transform());
             GameObject* copied = world.Instantiate(*a, &other->transform());
             check("in the scope");
             // The parent was inactive, so this must reach both new children at once, before the
             // scope closes.
             other->SetActive(true);
             EXPECT_TRUE(built->activeInHierarchy() && copied->activeInHierarchy());
         }},
    };
    for (const auto& [name, step] : steps) {
        step();
        check(name);
    }
}

// The per-type lists are made on the first look-up; later additions, copies and removals must
// show in them, in creation order, for base classes as for the exact type.
TEST(Lookup, ObjectsOfATypeFollowAdditionsCopiesAndRemovalsAfterTheFirstLookUp) {
    World world;
    auto* first = world.CreateObject("first")->AddComponent<Probe>();
    // This first look-up makes the list, so everything after it tests whether the list is kept up
    // to date.
    EXPECT_EQ(world.FindObjectsOfType<Probe>(), std::vector<Probe*>{first});
    EXPECT_EQ(world.FindObjectsOfType<Component>().size(), 2u);  // with first's transform

    auto* second = world.CreateObject("second")->AddComponent<Probe>();
    auto* copy = world.Instantiate(first->gameObject())->GetComponent<Probe>();
    EXPECT_EQ(world.FindObjectsOfType<Probe>(), (std::vector<Probe*>{first, second, copy}));
    // Three objects with a transform and a probe each.
    EXPECT_EQ(world.FindObjectsOfType<Component>().size(), 6u);

    world.Destroy(&first->gameObject());
    EXPECT_EQ(world.FindObjectsOfType<Probe>(), (std::vector<Probe*>{second, copy}));  // marked: left out
    RunFrames(world, 1);
    EXPECT_EQ(world.FindFirstObjectOfType<Probe>(), second);
    EXPECT_EQ(world.ComponentsOfType<Probe>().size(), 2u);  // and gone from the list itself
}

// A class derived without ComponentOf keeps its own answers: a type's answer is kept per class,
// never per the class it inherits its copying from.
class SpecialProbe : public Probe {};

TEST(Lookup, ComponentsAreFoundByTheirClassAndEveryBaseOnly) {
    World world;
    GameObject* special = world.CreateObject("special");
    auto* specialProbe = special->AddComponent<SpecialProbe>();
    GameObject* plain = world.CreateObject("plain");
    auto* plainProbe = plain->AddComponent<Probe>();
    // Asking about both objects in turn would expose an answer kept for Probe being reused for
    // SpecialProbe, or the other way round.
    for (int ask = 0; ask < 2; ++ask) {  // the first ask decides, the second reads what it kept
        EXPECT_EQ(special->GetComponent<SpecialProbe>(), specialProbe);
        EXPECT_EQ(special->GetComponent<Probe>(), specialProbe);
        EXPECT_EQ(special->GetComponent<Transform>(), &special->transform());
        EXPECT_EQ(plain->GetComponent<SpecialProbe>(), nullptr);
        EXPECT_EQ(plain->GetComponent<Probe>(), plainProbe);
        EXPECT_EQ(plain->GetComponent<Waiter>(), nullptr);
        std::vector<Component*> all;
        // The transform comes first, as it exists before any component is added.
        plain->GetComponents(all);
        EXPECT_EQ(all, (std::vector<Component*>{&plain->transform(), plainProbe}));
    }
    EXPECT_EQ(world.FindObjectsOfType<SpecialProbe>(), std::vector<SpecialProbe*>{specialProbe});
    EXPECT_EQ(world.FindObjectsOfType<Probe>(), (std::vector<Probe*>{specialProbe, plainProbe}));
}

TEST(Transforms, ComposeThroughTheParentChain) {
    World world;
    GameObject* parent = world.CreateObject("parent");
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetEulerAngles({0, 90, 0});
    parent->transform().SetLocalScale({2, 2, 2});
    GameObject* child = world.CreateObject("child", &parent->transform());
    // The parent scales the offset to (0, 0, 2), its quarter turn about y swings that to (2, 0,
    // 0), and its position moves it to x 12 and z 0.
    child->transform().SetLocalPosition({0, 0, 1});
    Vec3 p = child->transform().position();
    EXPECT_NEAR(p.x, 12, 1e-4);
    EXPECT_NEAR(p.z, 0, 1e-4);
    child->transform().SetParent(nullptr);  // keeps its world placement
    EXPECT_NEAR(child->transform().position().x, 12, 1e-4);
    EXPECT_NEAR(child->transform().eulerAngles().y, 90, 1e-3);
}

TEST(Scenes, LoadAtTheEndOfTheFrameAndKeepPersistentObjects) {
    World world;
    world.AddScene("first", [](World& w) { w.CreateObject("first-only"); });
    world.AddScene("second", [](World& w) { w.CreateObject("second-only"); });
    // Builds the scene at once, unlike LoadScene, which accepts the request and leaves the switch
    // to the end of the frame.
    world.LoadSceneNow(0);
    GameObject* kept = world.CreateObject("kept");
    world.DontDestroyOnLoad(kept);
    Ref<GameObject> keptRef(kept);
    EXPECT_TRUE(world.LoadScene("second"));
    EXPECT_NE(world.Find("first-only"), nullptr);  // not before the end of the frame
    RunFrames(world, 1);
    EXPECT_EQ(world.Find("first-only"), nullptr);
    EXPECT_NE(world.Find("second-only"), nullptr);
    EXPECT_TRUE(keptRef);
    EXPECT_EQ(world.sceneName(), "second");
    // An unknown name and an index beyond the two scenes are refused by the return value.
    EXPECT_FALSE(world.LoadScene("missing"));
    EXPECT_FALSE(world.LoadScene(7));
}

TEST(RandomDraws, IntegerRangesExcludeTheTopUnlessInclusiveAndFloatRangesIncludeBothEnds) {
    // Two ways of asking for the whole numbers 2 to 6, held to the same checks.
    int (*const draws[])() = {[] { return Random::Range(2, 7); }, [] { return Random::RangeInclusive(2, 6); }};
    for (auto draw : draws) {
        Random::Seed(42);
        bool sawLow = false, sawHigh = false;
        // With five possible values, this many draws make missing either end practically
        // impossible, and the fixed seed makes the run repeatable.
        for (int i = 0; i < 10000; ++i) {
            int v = draw();
            ASSERT_GE(v, 2);
            ASSERT_LE(v, 6);
            sawLow |= v == 2;
            sawHigh |= v == 6;
        }
        EXPECT_TRUE(sawLow && sawHigh);
    }
    EXPECT_EQ(Random::RangeInclusive(5, 5), 5);
    // With the bounds reversed the first one is returned.
    EXPECT_EQ(Random::RangeInclusive(5, 3), 5);
    bool sawMin = false, sawMax = false;
    // Stops as soon as both ends have been seen; the large limit allows for how rarely an exact
    // end value of a float range turns up.
    for (int i = 0; i < 2'000'000 && !(sawMin && sawMax); ++i) {
        float f = Random::Range(1.75f, 3.5f);
        ASSERT_GE(f, 1.75f);
        ASSERT_LE(f, 3.5f);
        sawMin |= f == 1.75f;
        sawMax |= f == 3.5f;
    }
    EXPECT_TRUE(sawMin);
    EXPECT_TRUE(sawMax);
}

TEST(RandomDraws, TheSameSeedGivesTheSameSequence) {
    Random::Seed(7);
    std::vector<int> first;
    for (int i = 0; i < 5; ++i) first.push_back(Random::Range(0, 1000));
    // Seeding again must rewind the sequence completely, whatever has been drawn in between.
    Random::Seed(7);
    for (int v : first) EXPECT_EQ(Random::Range(0, 1000), v);
}

}  // namespace
}  // namespace engine
