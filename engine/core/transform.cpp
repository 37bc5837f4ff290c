/*
 * Keeps position, rotation and scale relative to the parent and works out world values by
 * recursing up the parent chain on each call. The setters go the other way, turning a world value
 * into a local one. SetParent and SetSiblingIndex keep parent_ and the parent's children_ list in
 * agreement, which the sibling lookups depend on.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

Vec3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

Quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::SetRotation(Quat world) {
    Changed();
    // World rotation is parent times local, so the parent's inverse goes on the left.
    localRotation_ = (parent_ ? parent_->rotation().Inverse() * world : world).Normalized();
}

// Multiplies axis by axis and ignores rotation: a parent at (2, 1, 1) and a child at (3, 1, 1)
// give (6, 1, 1).
Vec3 Transform::lossyScale() const { return parent_ ? Vec3::Scale(parent_->lossyScale(), localScale_) : localScale_; }

void Transform::LookAt(Vec3 worldTarget, Vec3 worldUp) {
    Vec3 dir = worldTarget - position();
    // A target practically at this position gives no direction, so the rotation stays.
    if (dir.Length() < 1e-6f) return;
    SetRotation(Quat::LookRotation(dir, worldUp));
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec3 p = localRotation_ * Vec3::Scale(localScale_, local) + localPosition_;
    return parent_ ? parent_->TransformPoint(p) : p;
}

// Undoes TransformPoint in reverse: ancestors first, then the local offset, rotation and scale. An
// axis scaled to 0 cannot be inverted and gives 0.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = localRotation_.Inverse() * (p - localPosition_);
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safeDiv(p.x, localScale_.x), safeDiv(p.y, localScale_.y), safeDiv(p.z, localScale_.z)};
}

Mat4 Transform::LocalToWorld() const {
    Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->LocalToWorld() * local : local;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // Hanging a transform under itself or its own descendant would make a cycle, and the walks up
    // the parents would never end.
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(*this))) return;
    // Both must be read before parent_ changes, since they are computed through it.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    Changed();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    // Only position and rotation are preserved; the local scale is kept, so the world scale may
    // change with the new parent.
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
    }
    world().RefreshLiveState(gameObject());
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    // Removed first, so the index counts the remaining siblings: moving A to 1 in A, B, C gives B,
    // A, C. A negative or too large index means last.
    siblings.erase(siblings.begin() + GetSiblingIndex());
    int last = static_cast<int>(siblings.size());
    siblings.insert(siblings.begin() + (index < 0 || index > last ? last : index), this);
}

// Descends one name per step, so "a/b" looks for b among the children of a. The first child with a
// matching name is taken, with no return to a later namesake if the rest of the path fails there.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty() && current) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->children_)
            if (child->gameObject().name() == name) {
                next = child;
                break;
            }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // Still being at the start means the path was empty, which finds nothing.
    return const_cast<Transform*>(current == this ? nullptr : current);
}

// A transform counts as a child of itself here.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

}  // namespace engine
