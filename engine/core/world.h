#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"

namespace engine {

namespace detail {
size_t NewComponentTypeSlot();
// A small number per component type, for the world's per-type lists.
template <class T>
size_t ComponentTypeSlot() {
    static const size_t slot = NewComponentTypeSlot();
    return slot;
}
}  // namespace detail

// Owns the scene objects, the clock, delayed calls, routines and the scene list. The frame loop
// (engine/runtime) calls the phases below in order; tests may call them directly.
class World {
public:
    using SceneBuilder = std::function<void(World&)>;

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world that components and routines of this thread talk to: the one made last.
    static World& Current();

    // --- objects
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Deep copy of `source` and its children with their components; handles that point into the
    // copied tree point to the copies, others are kept.
    GameObject* Instantiate(const GameObject& source, Vec3 position, Quat rotation, Transform* parent = nullptr);
    GameObject* Instantiate(const GameObject& source, Transform* parent = nullptr);
    // The object and its children go at the end of the frame; the current step finishes normally.
    void Destroy(GameObject* object);
    void DontDestroyOnLoad(GameObject* object);

    // First active object with this name, in creation order.
    GameObject* Find(std::string_view name) const;
    template <class T>
    T* FindFirstObjectOfType(bool includeInactive = false) const {
        for (Component* c : ComponentsOfType<T>())
            if (includeInactive || c->gameObject().activeInHierarchy()) return static_cast<T*>(c);
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> found;
        for (Component* c : ComponentsOfType<T>())
            if (!c->gameObject().destroyed() && (includeInactive || c->gameObject().activeInHierarchy()))
                found.push_back(static_cast<T*>(c));
        return found;
    }
    // Every component that is a T, in creation order, active or not. The list is made by one scan
    // on the first call and kept up to date from then on, so a frame's look-ups scan nothing.
    template <class T>
    const std::vector<Component*>& ComponentsOfType() const {
        return TypeList(detail::ComponentTypeSlot<T>(),
                        [](const Component* c) { return c->Is<T>(); });
    }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    // The components that add a section to the dump, in creation order; none of them destroyed.
    const std::vector<Component*>& dumpingComponents() const { return dumping_; }
    std::vector<GameObject*> RootObjects() const;

    // Scene builders run inside a build scope: Awake waits until the whole scene exists, so that
    // a builder can set a component's fields after adding it.
    class BuildScope {
    public:
        explicit BuildScope(World& world);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        World& world_;
    };

    // --- scenes
    void AddScene(std::string name, SceneBuilder builder);
    int SceneCount() const { return static_cast<int>(scenes_.size()); }
    std::optional<int> SceneIndex(std::string_view name) const;
    // The load happens at the end of the frame. Unknown scenes are refused with false.
    bool LoadScene(int buildIndex);
    bool LoadScene(std::string_view name);
    // Loads at once; for start-up, before the first frame.
    void LoadSceneNow(int buildIndex);
    const std::string& sceneName() const { return sceneName_; }
    int sceneIndex() const { return sceneIndex_; }
    bool sceneLoadPending() const { return pendingScene_.has_value(); }
    // How many scenes were loaded so far; a reload of the same scene counts too.
    int sceneLoadCount() const { return sceneLoadCount_; }

    // --- time
    const Time& time() const { return time_; }
    void SetTimeScale(float scale) { time_.timeScale = scale < 0 ? 0 : scale; }

    // --- the phases of one frame
    void BeginFrame(float realDeltaSeconds);
    void RunStarts();
    void RunUpdates();
    void RunRoutines();
    void RunDelayedCalls();
    void EndFrame();  // end-of-frame routines, removal of destroyed objects, scene load
    // The core phases in order, for tests that need no other engine system.
    void Step(float realDeltaSeconds);

    // --- used by components
    void ScheduleInvoke(Component& owner, std::function<void()> call, float seconds);
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutinesOf(const Component& owner);
    size_t RoutineCount() const;
    // The routines `owner` runs now.
    size_t RoutineCount(const Component& owner) const;
    size_t PendingInvokeCount() const { return invokes_.size(); }

    // Called when an object's live state may have changed (activation, enabling, re-parenting).
    void RefreshLiveState(GameObject& root);
    void BeginWait(Routine::Handle waiting, RoutineWait wait);

private:
    friend class GameObject;
    struct RoutineEntry {
        uint64_t id;
        Ref<Component> owner;
        Routine::Handle root;
        bool stopped = false;
    };
    struct DelayedCall {
        Ref<Component> owner;
        std::function<void()> call;
        uint64_t sinceFrame;
    };
    using InvokeKey = std::tuple<double, uint64_t>;  // due time, order of scheduling
    struct TypeListEntry {
        bool (*matches)(const Component*) = nullptr;  // null: nobody asked for this type yet
        std::vector<Component*> members;
    };

    const std::vector<Component*>& TypeList(size_t slot, bool (*matches)(const Component*)) const;
    void Track(Component& component);

    void Register(GameObject& object);
    void AwakeTree(GameObject& root);
    void RefreshLive(GameObject& object, bool parentLive);
    // Every change of a component's live state passes here.
    void SetLive(Component& component, bool live);
    void ResumeRoutines(bool endOfFrame);
    bool WaitIsOver(const RoutineWait& wait, bool endOfFrame) const;
    void DestroyRoutine(RoutineEntry& entry);
    void RemoveDestroyed();
    void UnloadScene();
    void CollectTree(const GameObject& root, std::vector<const GameObject*>& out) const;

    World* previous_ = nullptr;
    Time time_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;           // creation order
    // Those with an Update that are live now, creation order: a frame steps these alone, not the
    // many waiting in hidden panels. Every change counts up, so that a step can find its place.
    std::vector<Component*> liveUpdating_;
    uint64_t liveUpdatingChanges_ = 0;
    std::vector<Component*> dumping_;              // those with a dump section, creation order
    mutable std::deque<TypeListEntry> typeLists_;  // a deque: growing it keeps handed-out lists in place
    std::vector<Component*> awaitingStart_;
    // Whether a component joined awaitingStart_ or went live since the last RunStarts: while not,
    // none of those waiting can start, and the queue is not walked.
    bool startsMayRun_ = false;
    uint64_t nextSerial_ = 1;  // for objects and components alike
    std::map<uint64_t, GameObject*> marked_;  // destroyed, not yet removed, by creation order
    int buildDepth_ = 0;
    // In the order they were built, so that they wake in that order; the set keeps the queue
    // free of repeats at a constant cost, which a scene of thousands of objects needs.
    std::vector<GameObject*> awaitingAwake_;
    std::unordered_set<const GameObject*> queuedForAwake_;

    std::vector<RoutineEntry> routines_;
    uint64_t nextRoutineId_ = 1;
    bool resuming_ = false;

    std::map<InvokeKey, DelayedCall> invokes_;
    uint64_t nextInvokeOrder_ = 0;

    std::vector<std::pair<std::string, SceneBuilder>> scenes_;
    std::optional<int> pendingScene_;
    std::string sceneName_;
    int sceneIndex_ = -1;
    int sceneLoadCount_ = 0;
};

}  // namespace engine
