/*
 * Derives world values from the local ones by recursing up the parent chain on each call; nothing
 * is cached, so a moved parent shows at once in its children. The setters work back through the
 * parent and store only local values.
 */
#include "platform/engine/Transform.h"

#include <stdexcept>

#include "platform/engine/GameObject.h"

namespace ry {

Transform* Transform::parent() const {
    return owner_.parent_ ? &owner_.parent_->transform_ : nullptr;
}

Transform& Transform::root() const {
    return owner_.root().transform_;
}

int Transform::childCount() const {
    return static_cast<int>(owner_.children_.size());
}

Transform& Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) throw std::out_of_range("Transform::GetChild");
    return owner_.children_[static_cast<std::size_t>(index)]->transform_;
}

Vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vec3 world) {
    const Transform* p = parent();
    localPosition = p ? p->InverseTransformPoint(world) : world;
}

Quat Transform::rotation() const {
    const Transform* p = parent();
    return p ? (p->rotation() * localRotation).Normalized() : localRotation;
}

void Transform::SetRotation(Quat world) {
    const Transform* p = parent();
    // rotation() puts the parent on the left, so its inverse goes on the left to cancel it.
    localRotation = p ? (p->rotation().Inverse() * world).Normalized() : world;
}

Vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? Vec3::Scale(p->lossyScale(), localScale) : localScale;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    return position() + rotation() * Vec3::Scale(lossyScale(), local);
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Vec3 s = lossyScale();
    // Undoes TransformPoint in reverse order: translation, then rotation, then scale.
    Vec3 v = rotation().Inverse() * (world - position());
    // An axis scaled to zero cannot be undone; it gives 0 instead of a division by zero.
    auto safe = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safe(v.x, s.x), safe(v.y, s.y), safe(v.z, s.z)};
}

void Transform::LookAt(Vec3 worldPoint) {
    SetRotation(Quat::LookRotation(worldPoint - position(), Vec3::up()));
}

}  // namespace ry
