/*
 * Keeps the object tree consistent and tells the engine when it changes. A parent pointer and the
 * parent's child list describe the same link, so SetParent updates both before it reports.
 * SetActive and Attach likewise store the new state first and call the engine's hook last.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/Engine.h"

namespace ry {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(engine), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

GameObject& GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

GameObject* GameObject::Child(std::string_view childName) const {
    for (auto* c : children_)
        if (c->name_ == childName) return c;
    return nullptr;
}

bool GameObject::IsChildOf(const GameObject& ancestor) const {
    for (const GameObject* o = parent_; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    engine_.OnActiveChanged(*this);
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // Without this check, parenting an object under its own child would close a loop that root()
    // and IsChildOf could never walk out of.
    if (newParent == this || (newParent && newParent->IsChildOf(*this)))
        throw std::logic_error("SetParent would make a cycle");
    // The world values must be read while the old parent is still linked.
    Vec3 pos = transform_.position();
    Quat rot = transform_.rotation();
    Vec3 scale = transform_.lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = newParent;
    if (parent_) {
        parent_->children_.push_back(this);
        scene_ = parent_->scene_;
        keepOnLoad_ = parent_->keepOnLoad_;
    }
    if (worldPositionStays) {
        // The world scale stays too, as in the usual engines; exact for uniform scales.
        transform_.SetPositionAndRotation(pos, rot);
        Vec3 ps = parent_ ? parent_->transform_.lossyScale() : Vec3::one();
        Vec3& local = transform_.localScale;
        // World scale 6 under a parent scale of 2 gives local 3; a zero parent axis is skipped to
        // avoid dividing by it.
        if (ps.x != 0) local.x = scale.x / ps.x;
        if (ps.y != 0) local.y = scale.y / ps.y;
        if (ps.z != 0) local.z = scale.z / ps.z;
    }
    engine_.OnActiveChanged(*this);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    c->gameObject_ = this;
    components_.push_back(std::move(c));
    // The pointer c is empty after the move, so the component is reached through the vector.
    engine_.OnAttached(*components_.back());
}

}  // namespace ry
