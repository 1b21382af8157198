#pragma once
// Position, rotation and scale of a GameObject, local to its parent; world values are
// derived through the parent chain.
#include "platform/engine/Math.h"

namespace ry {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    Vec3 localPosition{};
    Quat localRotation{};
    Vec3 localScale{1, 1, 1};

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const;
    Transform& root() const;
    int childCount() const;
    Transform& GetChild(int index) const;

    Vec3 position() const;
    void SetPosition(Vec3 world);
    Quat rotation() const;
    void SetRotation(Quat world);
    Vec3 lossyScale() const;
    void SetPositionAndRotation(Vec3 world, Quat rot) {
        SetPosition(world);
        SetRotation(rot);
    }

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    // Turns the forward axis toward a world point, with the world up axis.
    void LookAt(Vec3 worldPoint);
    void Translate(Vec3 worldDelta) { SetPosition(position() + worldDelta); }

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

private:
    GameObject& owner_;
};

}  // namespace ry
