/*
 * Carries game objects and their components through their lives: making, copying, waking,
 * per-frame steps, delayed calls, coroutines, scene changes and removal. In a step, starts come
 * first, then updates, routines and delayed calls, with removals and a requested scene load last.
 * Destroying only marks an object; its callbacks and its freeing wait for RemoveDestroyed, so
 * pointers hold until then. Serial numbers rise with creation and keep the main component lists
 * sorted, which lets updates and removal find their place by binary search. Waking waits for the
 * outermost build scope to end, and coroutine frames are freed only while no routine runs.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/log.h"

namespace engine {
namespace {
World* g_current = nullptr;
// Slack for rounding in summed frame times: a call due at 2.0 counts as due once the clock reads
// 1.9999995.
constexpr double kTimeEpsilon = 1e-6;

// Counts nested resumes so that a routine frame is never destroyed while it runs.
struct ExecutionGuard {
    int& depth;
    explicit ExecutionGuard(int& d) : depth(d) { ++depth; }
    ~ExecutionGuard() { --depth; }
};
// Shared by all worlds. While it is above zero a coroutine is on the stack, so stopped routines
// are only flagged, and their frames and entries stay in place.
int g_executing = 0;
}  // namespace

namespace detail {
void BeginWait(Routine::Handle waiting, RoutineWait wait) { World::Current().BeginWait(waiting, std::move(wait)); }
bool ConditionHolds(const std::function<bool()>& condition) { return condition(); }
}  // namespace detail

// Numbers run 0, 1, 2 across the process, so a type has the same slot in whichever world asks.
size_t detail::NewComponentTypeSlot() {
    static size_t next = 0;
    return next++;
}

WaitAwaiter Wait(float seconds) { return {{RoutineWait::Kind::ScaledTime, seconds}}; }
WaitAwaiter WaitRealtime(float seconds) { return {{RoutineWait::Kind::RealTime, seconds}}; }
WaitAwaiter NextFrame() { return {{RoutineWait::Kind::NextFrame}}; }
WaitAwaiter EndOfFrame() { return {{RoutineWait::Kind::EndOfFrame}}; }

// Worlds stack up through previous_, so they must be destroyed in the reverse order of their
// making.
World::World() : previous_(g_current) { g_current = this; }

// Uses the normal removal, so OnDisable and OnDestroy still run, before g_current is put back.
// Persistent objects go too.
World::~World() {
    for (auto& object : objects_) Destroy(object.get());
    RemoveDestroyed();
    for (auto& entry : routines_) entry.root.destroy();
    routines_.clear();
    invokes_.clear();
    g_current = previous_;
}

World& World::Current() {
    if (!g_current) throw std::logic_error("no engine world exists");
    return *g_current;
}

// ---------------------------------------------------------------- objects

GameObject* World::CreateObject(std::string name, Transform* parent) {
    objects_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name))));
    GameObject* object = objects_.back().get();
    // Holds back waking until the parent is set; inside an outer scope, such as a scene builder's,
    // it waits for that one to end.
    BuildScope scope(*this);
    object->AddComponent<Transform>();
    if (parent) object->transform().SetParent(parent, false);
    return object;
}

// Parents come out before their children, and siblings in order; Instantiate relies on both.
void World::CollectTree(const GameObject& root, std::vector<const GameObject*>& out) const {
    out.push_back(&root);
    for (Transform* child : root.transform().children()) CollectTree(child->gameObject(), out);
}

GameObject* World::Instantiate(const GameObject& source, Vec3 position, Quat rotation, Transform* parent) {
    GameObject* copy = Instantiate(source, parent);
    copy->transform().SetPosition(position);
    copy->transform().SetRotation(rotation);
    return copy;
}

GameObject* World::Instantiate(const GameObject& source, Transform* parent) {
    std::vector<const GameObject*> tree;
    CollectTree(source, tree);

    // Reserve every slot first, so that handles between members of the tree can be redirected.
    std::unordered_map<uint32_t, ObjectRegistry::Id> remap;
    // ids[k][0] is for object k itself, ids[k][j + 1] for its component j.
    std::vector<std::vector<ObjectRegistry::Id>> ids(tree.size());
    for (size_t k = 0; k < tree.size(); ++k) {
        ids[k].push_back(ObjectRegistry::Reserve());
        remap[tree[k]->id().index] = ids[k].back();
        for (auto& component : tree[k]->components_) {
            ids[k].push_back(ObjectRegistry::Reserve());
            remap[component->id().index] = ids[k].back();
        }
    }

    // Declared before `redirect` so that it ends after it: waking held back by this scope runs
    // when handles are no longer redirected.
    BuildScope scope(*this);
    std::unordered_map<const GameObject*, GameObject*> copies;
    ObjectRegistry::RemapScope redirect(remap);
    for (size_t k = 0; k < tree.size(); ++k) {
        const GameObject& original = *tree[k];
        ObjectRegistry::SetReservedForNextCopy(ids[k][0]);
        objects_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, original)));
        GameObject* copy = objects_.back().get();
        copies[&original] = copy;
        for (size_t j = 0; j < original.components_.size(); ++j) {
            ObjectRegistry::SetReservedForNextCopy(ids[k][j + 1]);
            copy->Attach(original.components_[j]->Clone());
        }
        // The root is left out because its original parent lies outside the tree. Links are
        // written directly, as the copied local placement already holds; the parent's copy exists
        // by now because parents were collected first.
        if (k > 0) {
            Transform* copiedParent = &copies.at(&original.transform().parent()->gameObject())->transform();
            copy->transform_->parent_ = copiedParent;
            copiedParent->children_.push_back(copy->transform_);
            copy->SyncActiveInHierarchy();
        }
    }
    GameObject* root = copies.at(&source);
    if (parent) {
        root->transform_->parent_ = parent;
        parent->children_.push_back(root->transform_);
        root->SyncActiveInHierarchy();
    }
    return root;
}

// Marks the object and its children and runs no callback. The flag makes a second call do nothing,
// and null is ignored.
void World::Destroy(GameObject* object) {
    if (!object || object->destroyed_) return;
    object->destroyed_ = true;
    marked_.emplace(object->serial_, object);
    for (Transform* child : object->transform().children()) Destroy(&child->gameObject());
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // UnloadScene checks the flag on roots alone, so the object must become one; its children then
    // survive with it.
    object->transform().SetParent(nullptr, true);
    object->persistent_ = true;
}

// Serials only rise, so appending keeps these lists in creation order, which the binary searches
// in RemoveDestroyed need.
void World::Track(Component& component) {
    component.serial_ = nextSerial_++;
    components_.push_back(&component);
    if (component.HasOwnDump()) dumping_.push_back(&component);
    // A component with just an Update queues as well, since RunUpdates skips those that RunStarts
    // has not marked as started.
    if (component.HasOwnStart() || component.HasOwnUpdate()) {
        awaitingStart_.push_back(&component);
        component.startQueued_ = true;
        startsMayRun_ = true;
    }
    for (TypeListEntry& list : typeLists_)
        if (list.matches && list.matches(&component)) list.members.push_back(&component);
}

const std::vector<Component*>& World::TypeList(size_t slot, bool (*matches)(const Component*)) const {
    if (slot >= typeLists_.size()) typeLists_.resize(slot + 1);
    TypeListEntry& list = typeLists_[slot];
    if (!list.matches) {
        list.matches = matches;
        for (Component* c : components_)
            if (matches(c)) list.members.push_back(c);
    }
    return list.members;
}

GameObject* World::Find(std::string_view name) const {
    for (auto& object : objects_)
        if (!object->destroyed_ && object->name_ == name && object->activeInHierarchy()) return object.get();
    return nullptr;
}

std::vector<GameObject*> World::RootObjects() const {
    std::vector<GameObject*> roots;
    for (auto& object : objects_)
        if (!object->destroyed_ && !object->transform().parent()) roots.push_back(object.get());
    return roots;
}

World::BuildScope::BuildScope(World& world) : world_(world) { ++world_.buildDepth_; }

// Only the outermost scope wakes objects: going from depth 2 to 1 returns at once. The queue is
// moved out first, because an Awake may build objects and open scopes of its own.
World::BuildScope::~BuildScope() {
    if (--world_.buildDepth_ > 0) return;
    auto waiting = std::move(world_.awaitingAwake_);
    world_.awaitingAwake_.clear();
    world_.queuedForAwake_.clear();
    for (GameObject* object : waiting)
        if (!object->destroyed_) world_.RefreshLiveState(*object);
}

void World::RefreshLiveState(GameObject& root) {
    // Done even inside a build scope, so that activeInHierarchy() is up to date there; only the
    // callbacks wait.
    root.SyncActiveInHierarchy();
    if (buildDepth_ > 0) {
        if (queuedForAwake_.insert(&root).second) awaitingAwake_.push_back(&root);
        return;
    }
    RefreshLive(root, root.activeInHierarchy());
}

void World::RefreshLive(GameObject& object, bool active) {
    // By index, since a callback may add components and move the vector's storage.
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component* c = object.components_[i].get();
        if (active && !c->awoken_ && !object.destroyed_) {
            // Set before the call, so that a refresh set off from inside Awake does not wake the
            // component twice.
            c->awoken_ = true;
            c->Awake();
        }
        bool live = active && c->enabled_ && c->awoken_ && !object.destroyed_;
        if (live != c->live_) {
            SetLive(*c, live);
            if (live && c->startQueued_) startsMayRun_ = true;
            live ? c->OnEnable() : c->OnDisable();
        }
        // Depends on the object, not on enabled_: disabling a component alone leaves its routines
        // running.
        if (!active) StopRoutinesOf(*c);
    }
    // A copy, because callbacks may re-parent children during the walk.
    std::vector<Transform*> children = object.transform().children();
    for (Transform* child : children) RefreshLive(child->gameObject(), active && child->gameObject().activeSelf_);
}

// ---------------------------------------------------------------- scenes

void World::AddScene(std::string name, SceneBuilder builder) {
    scenes_.emplace_back(std::move(name), std::move(builder));
}

std::optional<int> World::SceneIndex(std::string_view name) const {
    for (size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].first == name) return static_cast<int>(i);
    return std::nullopt;
}

bool World::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= SceneCount()) {
        Log::Error("no scene with build index " + std::to_string(buildIndex));
        return false;
    }
    // Only a note for EndFrame. A later request in the same frame replaces it: asking for 1 and
    // then 2 loads 2.
    pendingScene_ = buildIndex;
    return true;
}

bool World::LoadScene(std::string_view name) {
    auto index = SceneIndex(name);
    if (!index) {
        Log::Error("no scene named " + std::string(name));
        return false;
    }
    return LoadScene(*index);
}

void World::UnloadScene() {
    for (GameObject* root : RootObjects())
        if (!root->persistent_) Destroy(root);
    RemoveDestroyed();
}

// The old scene's OnDestroy calls finish before the new builder runs, and the name and index are
// already the new ones when it does.
void World::LoadSceneNow(int buildIndex) {
    UnloadScene();
    sceneIndex_ = buildIndex;
    sceneName_ = scenes_.at(buildIndex).first;
    ++sceneLoadCount_;
    BuildScope scope(*this);
    scenes_.at(buildIndex).second(*this);
}

// ---------------------------------------------------------------- the frame

void World::BeginFrame(float realDeltaSeconds) {
    // With a time scale of 0.5, a real step of 0.02 moves time by 0.01 and realtimeSinceStartup by
    // 0.02.
    time_.unscaledDeltaTime = realDeltaSeconds;
    time_.deltaTime = realDeltaSeconds * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.realtimeSinceStartup += realDeltaSeconds;
    ++time_.frameCount;
}

void World::RunStarts() {
    if (!startsMayRun_) return;
    // Cleared before the loop, so that a component made by a Start sets it again and gets its turn
    // in the next RunStarts.
    startsMayRun_ = false;
    auto queued = std::move(awaitingStart_);
    awaitingStart_.clear();
    for (Component* c : queued) {
        if (c->started_) continue;
        if (!c->live_ || c->gameObject().destroyed_) {
            awaitingStart_.push_back(c);  // starts once it is live
            continue;
        }
        c->started_ = true;
        c->startQueued_ = false;
        c->Start();
    }
}

// Components made by an update wait for the next frame. One that an update makes live or stops
// is found in its place or missed, as the list goes by creation order.
void World::RunUpdates() {
    // Serials from here on belong to components made during this pass; as the list is sorted, the
    // first of them ends the loop.
    const uint64_t madeBefore = nextSerial_;
    for (size_t i = 0; i < liveUpdating_.size(); ++i) {
        Component* c = liveUpdating_[i];
        uint64_t serial = c->serial_;
        if (serial >= madeBefore) break;
        if (!c->started_ || c->gameObject().destroyed_) continue;
        // If the list changed, the place is found again by serial. With 3, 5, 8 and the Update of
        // 5 taking 3 out, 8 moves to index 1; plain counting would go on to index 2 and miss it.
        uint64_t changes = liveUpdatingChanges_;
        c->Update();
        if (changes != liveUpdatingChanges_)
            i = static_cast<size_t>(std::upper_bound(liveUpdating_.begin(), liveUpdating_.end(), serial,
                                                     [](uint64_t s, const Component* m) { return s < m->serial_; }) -
                                    liveUpdating_.begin()) -
                1;  // wraps round to 0 with the loop's step
    }
}

// Inserts by serial to keep liveUpdating_ sorted, and raises the count by which RunUpdates notices
// a change during its walk.
void World::SetLive(Component& component, bool live) {
    component.live_ = live;
    if (!component.HasOwnUpdate()) return;
    auto at = std::lower_bound(liveUpdating_.begin(), liveUpdating_.end(), component.serial_,
                               [](const Component* m, uint64_t s) { return m->serial_ < s; });
    if (live)
        liveUpdating_.insert(at, &component);
    else if (at != liveUpdating_.end() && *at == &component)
        liveUpdating_.erase(at);
    ++liveUpdatingChanges_;
}

void World::RunRoutines() { ResumeRoutines(false); }

// Keys sort by due time, then by order of scheduling, so the scan can stop at the first call not
// yet due. Due calls are taken out before any runs, which lets them schedule more without
// disturbing the scan.
void World::RunDelayedCalls() {
    std::vector<DelayedCall> due;
    for (auto it = invokes_.begin(); it != invokes_.end() && std::get<0>(it->first) <= time_.time + kTimeEpsilon;) {
        if (it->second.sinceFrame >= time_.frameCount) {
            ++it;  // scheduled during this frame: never runs in the frame that asked for it
            continue;
        }
        due.push_back(std::move(it->second));
        it = invokes_.erase(it);
    }
    for (auto& call : due) {
        // Looked up only now, as an earlier call may have destroyed the owner; its call is then
        // dropped. An inactive owner still gets its call.
        Component* owner = call.owner.get();
        if (owner && !owner->gameObject().destroyed_) call.call();
    }
}

void World::EndFrame() {
    ResumeRoutines(true);
    if (!marked_.empty()) RemoveDestroyed();
    if (pendingScene_) {
        int index = *pendingScene_;
        // Cleared before loading, so that a load requested by the new scene is kept for the next
        // EndFrame.
        pendingScene_.reset();
        LoadSceneNow(index);
    }
}

void World::Step(float realDeltaSeconds) {
    BeginFrame(realDeltaSeconds);
    RunStarts();
    RunUpdates();
    RunRoutines();
    RunDelayedCalls();
    EndFrame();
}

namespace {
// The lists below are in creation order: what a removal changes starts at its first doomed member.
template <class T>
auto FirstFrom(std::vector<T>& list, uint64_t serial, uint64_t (*serialOf)(const T&)) {
    // The list must be sorted by serial; members before the result are older than the first doomed
    // one and need no check.
    return std::lower_bound(list.begin(), list.end(), serial,
                            [serialOf](const T& member, uint64_t s) { return serialOf(member) < s; });
}
}  // namespace

void World::RemoveDestroyed() {
    // Callbacks may destroy further objects. Each pass takes the marked objects in creation order,
    // and one marked during a pass joins it if it comes later in that order, else the next pass.
    std::vector<GameObject*> doomed;
    while (!marked_.empty()) {
        // Looked up afresh after each object, as callbacks change the map. With 4 and 9 marked, if
        // 4 marks 2 and 6, this pass goes on to 6 and 9, and the next takes 2.
        for (auto next = marked_.begin(); next != marked_.end(); next = marked_.upper_bound(doomed.back()->serial_)) {
            GameObject* object = next->second;
            marked_.erase(next);
            doomed.push_back(object);
            for (size_t j = 0; j < object->components_.size(); ++j) {
                Component* c = object->components_[j].get();
                StopRoutinesOf(*c);
                if (c->live_) {
                    SetLive(*c, false);
                    c->OnDisable();
                }
                if (c->awoken_) c->OnDestroy();
            }
        }
    }
    if (doomed.empty()) return;

    uint64_t firstObject = doomed.front()->serial_, firstComponent = UINT64_MAX;
    bool waitedToStart = false;
    for (GameObject* object : doomed) {
        // A later pass may have added an object older than the first, so the front alone is not
        // the minimum.
        firstObject = std::min(firstObject, object->serial_);
        for (auto& c : object->components_) {
            firstComponent = std::min(firstComponent, c->serial_);
            waitedToStart = waitedToStart || c->startQueued_;
        }
        Transform* parent = object->transform().parent();
        // A parent that is doomed too needs no unlinking, as both go together.
        if (parent && !parent->gameObject().destroyed_) {
            auto& siblings = parent->children_;
            siblings.erase(std::find(siblings.begin(), siblings.end(), object->transform_));
        }
    }
    auto gone = [](Component* c) { return c->gameObject().destroyed_; };
    auto serialOf = [](Component* const& c) { return c->serial_; };
    auto removeFrom = [&](std::vector<Component*>& list) {
        list.erase(std::remove_if(FirstFrom<Component*>(list, firstComponent, serialOf), list.end(), gone),
                   list.end());
    };
    removeFrom(components_);
    removeFrom(dumping_);
    for (TypeListEntry& list : typeLists_) removeFrom(list.members);
    // Searched in full: RunStarts puts waiting components back among newly made ones, so this
    // queue may be out of creation order.
    if (waitedToStart) std::erase_if(awaitingStart_, gone);
    std::erase_if(awaitingAwake_, [this](GameObject* o) {
        if (!o->destroyed_) return false;
        // Queue and set must agree: a leftover pointer could match a new object at the same
        // address and keep it from being queued.
        queuedForAwake_.erase(o);
        return true;
    });
    if (g_executing == 0) {
        for (auto& entry : routines_)
            if (entry.stopped) DestroyRoutine(entry);
        std::erase_if(routines_, [](const RoutineEntry& e) { return !e.root; });
    }
    auto objectSerial = [](const std::unique_ptr<GameObject>& o) { return o->serial_; };
    // Last, because this frees the components, and the clean-ups above still read them.
    objects_.erase(std::remove_if(FirstFrom<std::unique_ptr<GameObject>>(objects_, firstObject, objectSerial),
                                  objects_.end(), [](auto& o) { return o->destroyed_; }),
                   objects_.end());
}

// ---------------------------------------------------------------- delayed calls and routines

void World::ScheduleInvoke(Component& owner, std::function<void()> call, float seconds) {
    // A negative delay counts as zero. The rising order number keeps keys unique, so calls due at
    // the same time all fit in the map.
    double due = time_.time + std::max(0.0f, seconds);
    invokes_.emplace(InvokeKey{due, nextInvokeOrder_++},
                     DelayedCall{Ref<Component>(&owner), std::move(call), time_.frameCount});
}

RoutineHandle World::StartRoutine(Component& owner, Routine routine) {
    if (!owner.gameObject().activeInHierarchy() || owner.gameObject().destroyed_) {
        Log::Warning("a routine was not started: " + owner.gameObject().name() + " is inactive");
        return {};
    }
    Routine::Handle handle = routine.Release();
    if (!handle) return {};
    uint64_t id = nextRoutineId_++;
    // Entered before the first resume, so that StopRoutinesOf reaches the routine even from its
    // own body, which runs here up to its first wait.
    routines_.push_back({id, Ref<Component>(&owner), handle});
    {
        ExecutionGuard guard(g_executing);
        handle.resume();
    }
    if (handle.done()) StopRoutine({id});
    return {id};
}

// Ids start at 1, so passing 0 stops nothing new and just clears out entries already flagged.
// While a routine runs, clearing is left to a later call.
void World::StopRoutine(RoutineHandle handle) {
    for (auto& entry : routines_)
        if (entry.id == handle.id) entry.stopped = true;
    if (g_executing == 0) {
        for (auto& entry : routines_)
            if (entry.stopped) DestroyRoutine(entry);
        std::erase_if(routines_, [](const RoutineEntry& e) { return !e.root; });
    }
}

void World::StopRoutinesOf(const Component& owner) {
    if (routines_.empty()) return;
    bool any = false;
    for (auto& entry : routines_)
        if (!entry.stopped && entry.owner.get() == &owner) entry.stopped = any = true;
    if (any && g_executing == 0) StopRoutine({0});
}

size_t World::RoutineCount() const {
    return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(), [](auto& e) { return !e.stopped; }));
}

size_t World::RoutineCount(const Component& owner) const {
    return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(),
                                             [&owner](auto& e) { return !e.stopped && e.owner.get() == &owner; }));
}

void World::DestroyRoutine(RoutineEntry& entry) {
    if (entry.root) entry.root.destroy();
    entry.root = {};
}

// Called for the coroutine that waits, which may be nested: the root's promise records it as the
// leaf to resume. Lengths become due times here, so Wait(2) at time 10 gives 12.
void World::BeginWait(Routine::Handle waiting, RoutineWait wait) {
    auto* root = waiting.promise().root;
    root->leaf = waiting;
    wait.sinceFrame = time_.frameCount;
    if (wait.kind == RoutineWait::Kind::ScaledTime) wait.until += time_.time;
    if (wait.kind == RoutineWait::Kind::RealTime) wait.until += time_.realtimeSinceStartup;
    root->wait = std::move(wait);
}

bool World::WaitIsOver(const RoutineWait& wait, bool endOfFrame) const {
    using Kind = RoutineWait::Kind;
    if (wait.kind == Kind::EndOfFrame) return endOfFrame;
    if (wait.kind == Kind::Event) return *wait.happened;
    // The remaining kinds resume in the normal pass alone, and not in the frame that began the
    // wait: Wait(0) begun in frame 5 ends in frame 6.
    if (endOfFrame || time_.frameCount <= wait.sinceFrame) return false;
    switch (wait.kind) {
        case Kind::ScaledTime: return time_.time + kTimeEpsilon >= wait.until;
        case Kind::RealTime: return time_.realtimeSinceStartup + kTimeEpsilon >= wait.until;
        case Kind::NextFrame: return true;
        case Kind::Condition: return wait.condition();
        default: return false;
    }
}

void World::ResumeRoutines(bool endOfFrame) {
    {
        ExecutionGuard guard(g_executing);
        // Routines started during the pass lie beyond this count and have already run to their
        // first wait. Entries are indexed afresh because appending may move them.
        size_t count = routines_.size();
        for (size_t i = 0; i < count; ++i) {
            if (routines_[i].stopped) continue;
            Component* owner = routines_[i].owner.get();
            if (!owner || owner->gameObject().destroyed_ || !owner->gameObject().activeInHierarchy()) {
                // Inactivity ends a routine for good; it does not pause it.
                routines_[i].stopped = true;
                continue;
            }
            Routine::Handle root = routines_[i].root;
            auto& promise = root.promise();
            if (!WaitIsOver(promise.wait, endOfFrame)) continue;
            // Reset before resuming, since the routine may store its next wait during the call.
            promise.wait = {};
            promise.leaf.resume();
            if (root.done()) routines_[i].stopped = true;
        }
    }
    if (g_executing == 0) StopRoutine({0});
}

}  // namespace engine
