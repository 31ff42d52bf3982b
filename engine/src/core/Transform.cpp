/*
 * Keeps a tree of local poses and derives world values from it on demand. The local setters store
 * a value and mark the whole subtree stale, and localToWorldMatrix rebuilds a stale matrix through
 * the parent chain and caches it. World-space setters convert into the parent's space and then go
 * through the local ones. The parent_ link and the parent's children_ list mirror each other, so
 * SetParent and DetachFromParent change both.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

#include <algorithm>

namespace engine {

// Only the local pose is copied; parent and child links are not, so the copy has to be linked up
// separately.
Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

void Transform::MarkDirty() {
    ++version_;
    worldDirty_ = true;
    // A child's cached matrix contains this one, so the whole subtree has to be rebuilt on its
    // next read.
    for (Transform* child : children_) child->MarkDirty();
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    worldDirty_ = false;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    localRotation_ = glm::normalize(q);
    worldDirty_ = false;
    MarkDirty();
}

void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    worldDirty_ = false;
    MarkDirty();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    if (worldDirty_) {
        const Matrix4x4 local = TRS(localPosition_, localRotation_, localScale_);
        // The parent call refreshes stale ancestors first. With an unrotated parent at x = 1 and
        // scale 2, a child at local x = 3 lands at 1 + 2 * 3 = 7.
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        worldDirty_ = false;
    }
    return world_;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::position() const { return Vector3(localToWorldMatrix()[3]); }

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(parent_ ? Vector3(parent_->worldToLocalMatrix() * Vector4(p, 1.0f)) : p);
}

Quaternion Transform::rotation() const {
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

// Multiplies component by component and ignores rotation, so it is only approximate for a rotated
// child under a non-uniform scale.
Vector3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(localToWorldMatrix() * Vector4(p, 1)); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(worldToLocalMatrix() * Vector4(p, 1));
}
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }

void Transform::Translate(const Vector3& delta, bool worldSpace) {
    // TransformDirection rotates without scaling, so a local delta keeps its length in world
    // units.
    SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const Vector3& eulerDegrees, bool worldSpace) {
    const Quaternion q = EulerToQuaternion(eulerDegrees);
    // Multiplying on the left turns about the world axes, on the right about the transform's own
    // axes.
    if (worldSpace) SetRotation(q * rotation());
    else SetLocalRotation(localRotation_ * q);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& list = parent_->children_;
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

Transform* Transform::Find(const std::string& path) const {
    const auto slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (Transform* child : children_) {
        if (child->gameObject().name() != head || child->gameObject().isDestroyed()) continue;
        if (slash == std::string::npos) return child;
        // Siblings may share a name: when the rest of the path is not under this one, the loop
        // goes on to the next match.
        if (Transform* found = child->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform& other) const {
    // Starts at this transform, so it counts as its own child; SetParent relies on that to refuse
    // itself as a parent.
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &other) return true;
    }
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// Leaves the cached matrix and the active state alone; SetParent refreshes both after linking the
// new parent.
void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& list = parent_->children_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(*this)) return;  // would make a cycle
    // Has to be read before the links change, since afterwards it would be computed from the new
    // parent.
    const Matrix4x4 world = localToWorldMatrix();
    DetachFromParent();
    parent_ = newParent;
    if (newParent) newParent->children_.push_back(this);
    if (keepWorld) {
        // Splits the matrix back into position, scale (column lengths) and rotation (unit
        // columns). Shear has no place in these three and is lost.
        const Matrix4x4 local = newParent ? newParent->worldToLocalMatrix() * world : world;
        localPosition_ = Vector3(local[3]);
        Vector3 scale{glm::length(Vector3(local[0])), glm::length(Vector3(local[1])), glm::length(Vector3(local[2]))};
        glm::mat3 rot(Vector3(local[0]) / scale.x, Vector3(local[1]) / scale.y, Vector3(local[2]) / scale.z);
        // A quaternion cannot hold a mirror, so it moves into the x scale. A local scale of (1,
        // -2, 1) comes back as (-1, 2, 1) with a half turn about z, which gives the same matrix.
        if (glm::determinant(rot) < 0) {
            scale.x = -scale.x;
            rot[0] = -rot[0];
        }
        localRotation_ = glm::normalize(glm::quat_cast(rot));
        localScale_ = scale;
    }
    worldDirty_ = false;
    MarkDirty();
    gameObject().RefreshActiveInHierarchy();
}

std::string Transform::ToString() const { return gameObject().name() + " (Transform)"; }

std::string TransformText(const Transform* t) { return t ? t->ToString() : std::string(); }

}  // namespace engine
