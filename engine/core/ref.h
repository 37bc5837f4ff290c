#pragma once

#include <cstdint>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace engine {

class Object;

// Every game object and component gets a slot here. A slot's generation rises when its object
// goes away, so a handle taken earlier reads as empty from then on.
class ObjectRegistry {
public:
    struct Id {
        uint32_t index = 0;
        uint32_t generation = 0;
        friend bool operator==(Id, Id) = default;
    };

    static Id Reserve();
    static void Bind(Id id, Object* object);
    static void Release(Id id);
    // Inline: every Ref read and every tween's step goes through it.
    static Object* Resolve(Id id) {
        if (id.index >= slots_.size()) return nullptr;
        const Slot& slot = slots_[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }

    // While a copy of an object tree is being made, handles copied into it are redirected from
    // the originals to their copies.
    class RemapScope {
    public:
        explicit RemapScope(const std::unordered_map<uint32_t, Id>& remap);
        ~RemapScope();
        RemapScope(const RemapScope&) = delete;
        RemapScope& operator=(const RemapScope&) = delete;
    };
    static Id Remapped(Id id);
    // The next copied object takes this slot instead of a fresh one.
    static void SetReservedForNextCopy(Id id);
    static Id TakeReserved();

    // Reads through a Ref whose object is gone (or was never set): code that touches an object
    // it no longer has. Counted so that a long run can show it never happened.
    static void NoteStaleAccess() { ++staleAccesses_; }
    // Rises whenever an object goes away: while it stands still, every handle that resolved still does.
    static uint64_t ReleaseCount() { return releases_; }
    static uint64_t StaleAccessCount() { return staleAccesses_; }

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    // Constant-initialised, so objects made during static initialisation find them ready. Index 0
    // is never handed out, so an all-zero Id is empty.
    static inline std::vector<Slot> slots_;
    static inline std::vector<uint32_t> free_;
    static inline uint64_t staleAccesses_ = 0;
    static inline uint64_t releases_ = 0;
};

// Base of everything a Ref can point at.
class Object {
public:
    Object() : id_(ObjectRegistry::Reserve()) { ObjectRegistry::Bind(id_, this); }
    virtual ~Object() { ObjectRegistry::Release(id_); }
    // A copy is a new object. Instantiate reserves its slot beforehand so that handles into the
    // copied tree can be redirected before the copies exist.
    Object(const Object&) : id_(ObjectRegistry::TakeReserved()) { ObjectRegistry::Bind(id_, this); }
    Object& operator=(const Object&) = delete;

    ObjectRegistry::Id id() const { return id_; }

private:
    ObjectRegistry::Id id_;
};

// A generation-checked handle. It reads as empty once its object has been removed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : id_(object ? static_cast<const Object*>(object)->id() : ObjectRegistry::Id{}) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    Ref(const Ref& other) : id_(ObjectRegistry::Remapped(other.id_)) {}
    Ref& operator=(const Ref& other) {
        id_ = other.id_;
        return *this;
    }

    T* get() const {
        Object* o = id_.generation ? ObjectRegistry::Resolve(id_) : nullptr;
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return get() != nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* Checked() const {
        T* object = get();
        if (!object) ObjectRegistry::NoteStaleAccess();
        return object;
    }
    template <class U>
    friend class Ref;
    ObjectRegistry::Id id_{};
};

}  // namespace engine
