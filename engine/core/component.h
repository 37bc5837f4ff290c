#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class World;

namespace detail {
// A small number per concrete component class, given when the first of its kind is attached.
uint32_t ComponentKindOf(const std::type_info& type);
// For each type asked about, whether each kind of component is one: 1 or 0, -1 not asked yet.
template <class T>
inline std::vector<signed char> isOfKind;
}  // namespace detail

// A behaviour attached to a game object. The engine calls its steps:
// Awake once the object is first active, OnEnable/OnDisable as it goes live or stops being live,
// Start before its first Update, Update once a frame, OnPress when the pointer presses its
// object's collider, trigger contacts, and OnDestroy when its object is removed.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
    ~Component() override = default;

    virtual std::unique_ptr<Component> Clone() const = 0;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Whether this component is a T (or derives from it). The first ask per class and type makes
    // a dynamic_cast; later ones read a table, so that look-ups by type cost no string compares.
    template <class T>
    bool Is() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Calls `method` on this component after `seconds` of scaled time. Never cancelled; runs
    // even while the object is inactive; dropped once the component is gone.
    template <class T>
    void Invoke(void (T::*method)(), float seconds);

    // Runs the routine at once up to its first wait.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnPress() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnDestroy() {}
    // Adds what this component shows to scripts to the state dump: one section, named after what it
    // describes. Most components show nothing of their own.
    virtual void AddToDump(nlohmann::json& /*state*/) const {}

    // Whether the class has a Start or an Update of its own; the world queues and steps only the
    // components that do, so a plain transform or widget costs nothing per frame.
    virtual bool HasOwnStart() const { return true; }
    virtual bool HasOwnUpdate() const { return true; }
    // Whether the class adds a section of its own to the dump; the world lists those that do.
    virtual bool HasOwnDump() const { return true; }
    // Whether the class hears of trigger contacts; physics tells only those that do.
    virtual bool HasOwnTriggerCalls() const { return true; }

private:
    friend class GameObject;
    friend class World;
    void ScheduleInvoke(std::function<void()> call, float seconds);

    GameObject* owner_ = nullptr;
    uint32_t kind_ = 0;  // detail::ComponentKindOf its class, from its attaching on
    uint64_t serial_ = 0;  // creation order in its world, which keeps the world's lists sorted
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable has run and OnDisable has not run since
    bool startQueued_ = false;
};

// Gives a component class its copy for Instantiate.
template <class Derived, class Base = Component>
class ComponentOf : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    // A class that declares no step of its own names the empty one of Component.
    bool HasOwnStart() const override { return !std::is_same_v<decltype(&Derived::Start), void (Component::*)()>; }
    bool HasOwnUpdate() const override { return !std::is_same_v<decltype(&Derived::Update), void (Component::*)()>; }
    bool HasOwnDump() const override {
        return !std::is_same_v<decltype(&Derived::AddToDump), void (Component::*)(nlohmann::json&) const>;
    }
    bool HasOwnTriggerCalls() const override {
        using Call = void (Component::*)(Collider&);
        return !std::is_same_v<decltype(&Derived::OnTriggerEnter), Call> ||
               !std::is_same_v<decltype(&Derived::OnTriggerStay), Call>;
    }
};

template <class T>
bool Component::Is() const {
    if constexpr (std::is_base_of_v<T, Component>) return true;
    std::vector<signed char>& known = detail::isOfKind<T>;
    if (kind_ >= known.size()) known.resize(kind_ + 1, -1);
    signed char& answer = known[kind_];
    if (answer < 0) answer = dynamic_cast<const T*>(this) != nullptr;
    return answer != 0;
}

template <class T>
void Component::Invoke(void (T::*method)(), float seconds) {
    T* self = static_cast<T*>(this);
    ScheduleInvoke([self, method] { (self->*method)(); }, seconds);
}

}  // namespace engine
