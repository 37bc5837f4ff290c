/*
 * Hands out object slots and redirects handles during a copy. Reserve prefers a freed index, whose
 * generation Release has already raised, so older handles to that slot no longer match. The remap
 * table and the reserved slot are global state shared by all copies.
 */
#include "engine/core/ref.h"

namespace engine {
namespace {
const std::unordered_map<uint32_t, ObjectRegistry::Id>* g_remap = nullptr;
ObjectRegistry::Id g_reservedForCopy{};
}  // namespace

ObjectRegistry::Id ObjectRegistry::Reserve() {
    auto& slots = slots_;
    auto& free = free_;
    if (slots.empty()) slots.emplace_back();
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

void ObjectRegistry::Bind(Id id, Object* object) { slots_[id.index].object = object; }

void ObjectRegistry::Release(Id id) {
    Slot& slot = slots_[id.index];
    // Releasing an outdated id does nothing, so an index cannot enter the free list twice.
    if (slot.generation != id.generation) return;
    slot.object = nullptr;
    ++slot.generation;
    ++releases_;
    free_.push_back(id.index);
}

// Only the address is kept, so the map must outlive the scope.
ObjectRegistry::RemapScope::RemapScope(const std::unordered_map<uint32_t, Id>& remap) { g_remap = &remap; }
ObjectRegistry::RemapScope::~RemapScope() { g_remap = nullptr; }

ObjectRegistry::Id ObjectRegistry::Remapped(Id id) {
    if (!g_remap || id.generation == 0) return id;
    auto it = g_remap->find(id.index);
    // The map is keyed by index alone; without the Resolve test, a stale handle to a reused slot
    // would be redirected too.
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
