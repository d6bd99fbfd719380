/*
 * Keeps local placement and derives the world matrix lazily through the parent chain. Setters
 * store a local value and mark the subtree dirty; localToWorld rebuilds on demand. World setters
 * convert into the parent's space first, then use the local setters.
 */
#include "platform/engine/Transform.h"

#include "platform/engine/GameObject.h"

namespace tp::engine {

void Transform::SetLocalPosition(const Vec3& p) {
    position_ = p;
    Invalidate();
}

void Transform::SetLocalRotation(const Quat& q) {
    rotation_ = q.Normalized();
    Invalidate();
}

void Transform::SetLocalScale(const Vec3& s) {
    scale_ = s;
    Invalidate();
}

Transform* Transform::parent() const {
    return owner_ && owner_->parent() ? &owner_->parent()->transform : nullptr;
}

const Mat4& Transform::localToWorld() const {
    if (dirty_) {
        const Mat4 local = Mat4::TRS(position_, rotation_, scale_);
        const Transform* p = parent();
        // Asking the parent first cleans every dirty ancestor, so no clean transform is left under
        // a dirty one.
        world_ = p ? p->localToWorld() * local : local;
        dirty_ = false;
    }
    return world_;
}

Quat Transform::rotation() const {
    Quat q = rotation_;
    // Joins rotations alone, so scale in the chain does not affect the result.
    for (const Transform* p = parent(); p; p = p->parent()) q = p->rotation_ * q;
    return q;
}

void Transform::SetPosition(const Vec3& world) {
    const Transform* p = parent();
    SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(const Quat& world) {
    const Transform* p = parent();
    SetLocalRotation(p ? p->rotation().Inverse() * world : world);
}

void Transform::LookAt(const Vec3& target, const Vec3& up) {
    const Vec3 d = target - position();
    // A target within about 1e-6 units gives no usable direction, so the rotation stays.
    if (Dot(d, d) < 1e-12f) return;
    SetRotation(Quat::LookRotation(d, up));
}

void Transform::Rotate(const Vec3& axis, float degrees) {
    // Multiplying on the right makes the axis local; on the left it would be the parent's.
    SetLocalRotation(rotation_ * Quat::AxisAngle(axis, degrees));
}

void Transform::Invalidate(bool force) {
    if (dirty_ && !force) return;
    dirty_ = true;
    if (!owner_) return;
    for (GameObject* child : owner_->children()) child->transform.Invalidate(force);
}

}  // namespace tp::engine
