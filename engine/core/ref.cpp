#include "engine/core/ref.h"

namespace engine {
namespace {
const std::unordered_map<uint32_t, ObjectRegistry::Id>* g_remap = nullptr;
ObjectRegistry::Id g_reservedForCopy{};
}  // namespace

std::vector<ObjectRegistry::Slot>& ObjectRegistry::Slots() {
    static std::vector<Slot> slots(1);  // index 0 is never used, so an all-zero Id is empty
    return slots;
}

std::vector<uint32_t>& ObjectRegistry::FreeList() {
    static std::vector<uint32_t> free;
    return free;
}

ObjectRegistry::Id ObjectRegistry::Reserve() {
    auto& slots = Slots();
    auto& free = FreeList();
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    return {index, slots[index].generation};
}

void ObjectRegistry::Bind(Id id, Object* object) { Slots()[id.index].object = object; }

void ObjectRegistry::Release(Id id) {
    Slot& slot = Slots()[id.index];
    if (slot.generation != id.generation) return;
    slot.object = nullptr;
    ++slot.generation;
    FreeList().push_back(id.index);
}

Object* ObjectRegistry::Resolve(Id id) {
    auto& slots = Slots();
    if (id.index >= slots.size()) return nullptr;
    const Slot& slot = slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

ObjectRegistry::RemapScope::RemapScope(const std::unordered_map<uint32_t, Id>& remap) { g_remap = &remap; }
ObjectRegistry::RemapScope::~RemapScope() { g_remap = nullptr; }

ObjectRegistry::Id ObjectRegistry::Remapped(Id id) {
    if (!g_remap || id.generation == 0) return id;
    auto it = g_remap->find(id.index);
    if (it == g_remap->end() || Resolve(id) == nullptr) return id;
    return it->second;
}

void ObjectRegistry::SetReservedForNextCopy(Id id) { g_reservedForCopy = id; }

ObjectRegistry::Id ObjectRegistry::TakeReserved() {
    Id id = g_reservedForCopy;
    g_reservedForCopy = {};
    return id.generation ? id : Reserve();
}

}  // namespace engine
