#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

#include <string>
#include <vector>

namespace engine {

// Placement of a scene object: local position, rotation and scale, relative to the parent.
class Transform : public Component {
public:
    Transform() = default;
    Transform(const Transform& other);

    // Local placement.
    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    Vector3 localEulerAngles() const { return QuaternionToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(EulerToQuaternion(e)); }

    // World placement.
    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return QuaternionToEuler(rotation()); }
    void SetEulerAngles(const Vector3& e) { SetRotation(EulerToQuaternion(e)); }
    Vector3 lossyScale() const;

    Vector3 right() const { return rotation() * kRight; }
    Vector3 up() const { return rotation() * kUp; }
    Vector3 forward() const { return rotation() * kForward; }

    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const;
    Vector3 InverseTransformDirection(const Vector3& d) const;

    void Translate(const Vector3& delta, bool worldSpace = false);
    // Rotates by Euler angles in local space (or world space).
    void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // keepWorld: keep the world placement (the local one changes), otherwise keep the local one.
    void SetParent(Transform* newParent, bool keepWorld = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    // A direct child by name, or a path of names separated by '/'.
    Transform* Find(const std::string& path) const;
    bool IsChildOf(const Transform& other) const;
    Transform* root();

    // The text form used in saved keys: "<object name> (Transform)".
    std::string ToString() const;
    // Counts changes of this transform's world placement, for caches kept by other modules.
    unsigned version() const { return version_; }

private:
    friend class GameObject;
    friend class Runtime;
    void MarkDirty();
    void DetachFromParent();

    Vector3 localPosition_{0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable Matrix4x4 world_{1};
    mutable bool worldDirty_ = true;
    unsigned version_ = 0;
};

// The text form of an optional transform: empty when there is none.
std::string TransformText(const Transform* t);

}  // namespace engine
