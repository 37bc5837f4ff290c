/*
 * Works out whether an object is active from its own flag and its parent's cached answer, and
 * hands new components to the world. SetActive and Attach finish changing the object before they
 * call World::RefreshLiveState, so the world sees the new state.
 */
#include "engine/core/game_object.h"

#include "engine/core/world.h"

namespace engine {

GameObject::GameObject(World& world, std::string name)
    : world_(&world), serial_(world.nextSerial_++), name_(std::move(name)) {}

GameObject::GameObject(World& world, const GameObject& source)
    : Object(source),
      world_(&world),
      serial_(world.nextSerial_++),
      name_(source.name_),
      tag_(source.tag_),
      layer_(source.layer_),
      activeSelf_(source.activeSelf_),
      activeInHierarchy_(source.activeSelf_) {}

void GameObject::SyncActiveInHierarchy() {
    const Transform* parent = transform_ ? transform_->parent() : nullptr;
    bool active = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    // Children depend on this object only through this flag, so when it is unchanged their answers
    // still hold and the walk down can stop.
    if (active == activeInHierarchy_) return;
    activeInHierarchy_ = active;
    if (transform_)
        for (Transform* child : transform_->children()) child->gameObject().SyncActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_->RefreshLiveState(*this);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->owner_ = this;
    raw->kind_ = detail::ComponentKindOf(typeid(*raw));
    // Only the first Transform is taken; a later one is stored as an ordinary component.
    if (!transform_ && raw->Is<Transform>()) transform_ = static_cast<Transform*>(raw);
    components_.push_back(std::move(component));
    world_->Track(*raw);
    world_->RefreshLiveState(*this);
}

}  // namespace engine
