#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// Position, rotation and scale relative to the parent; every game object has exactly one, as
// its first component. Children are kept in order.
class Transform final : public ComponentOf<Transform> {
public:
    Transform() = default;
    // A copy starts detached; Instantiate rebuilds the copied tree's hierarchy.
    Transform(const Transform& other)
        : ComponentOf(other),
          localPosition_(other.localPosition_),
          localRotation_(other.localRotation_),
          localScale_(other.localScale_) {}

    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) {
        Changed();
        localPosition_ = p;
    }
    Quat localRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q) {
        Changed();
        localRotation_ = q.Normalized();
    }
    Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 e) {
        Changed();
        localRotation_ = Quat::Euler(e);
    }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) {
        Changed();
        localScale_ = s;
    }

    Vec3 position() const;
    // Inline: a tween's frame step on a root object is one store.
    void SetPosition(Vec3 world) {
        Changed();
        localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
    }
    Quat rotation() const;
    void SetRotation(Quat world);
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }
    Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }
    Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }
    void LookAt(Vec3 worldTarget, Vec3 worldUp = {0, 1, 0});

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Mat4 LocalToWorld() const;

    Transform* parent() const { return parent_; }
    // Keeps the world placement unless told otherwise.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(index); }
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(-1); }
    // A direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;
    // Rises whenever this transform or one above it moves, turns, scales or changes parent, so
    // that what is worked out from the world placement can be kept until then.
    uint64_t placementStamp() const { return parent_ ? std::max(stamp_, parent_->placementStamp()) : stamp_; }

private:
    friend class World;
    // Every change takes a number above all earlier ones, so the largest along the chain rises
    // whichever link changed; a new transform (a copy too) starts with its own.
    void Changed() { stamp_ = ++changes_; }
    static inline uint64_t changes_ = 0;
    uint64_t stamp_ = ++changes_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace engine
