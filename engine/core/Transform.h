#pragma once
// Position, scale and rotation (about z, in degrees) of an object, relative to its parent, and the
// ordered list of its children.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {

class Transform : public Component {
  public:
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) { localPosition_ = p; }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) { localScale_ = s; }
    // Rotation about z in degrees.
    float localRotation() const { return localRotation_; }
    void SetLocalRotation(float degrees) { localRotation_ = degrees; }

    Vector3 position() const;
    void SetPosition(Vector3 world);
    float rotation() const;
    void SetRotation(float worldDegrees);
    // The product of the scales up the parent chain (exact while no parent is rotated).
    Vector3 lossyScale() const;

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    Ref<Transform> parent() const;
    Transform* parentPtr() const { return parent_; }
    // worldPositionStays keeps the world position, scale and rotation; otherwise the local values
    // stay.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    void SetParent(const Ref<Transform>& parent, bool worldPositionStays = true) {
        SetParent(parent.get(), worldPositionStays);
    }
    Transform& root();

    int childCount() const { return static_cast<int>(children_.size()); }
    // Throws OutOfRange for a bad index.
    Transform& GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // A path of child names separated by "/", searched below this transform, inactive children
    // included; empty when there is no such child.
    Ref<Transform> Find(const std::string& path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    bool IsChildOf(const Transform& other) const;

  private:
    // A 2D affine map plus z offset and z scale.
    struct Affine {
        float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, sz = 1, tz = 0;
        Vector3 Apply(Vector3 p) const {
            return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, sz * p.z + tz};
        }
        Affine Then(const Affine& inner) const;  // this * inner
        Affine Inverse() const;
    };

  public:
    // What TransformPoint does, the parent chain walked once for many points (a collider's
    // outline at every fixed step). Valid until this transform or a parent changes.
    class PointMap {
      public:
        Vector3 operator()(Vector3 local) const { return m_.Apply(local); }

      private:
        friend class Transform;
        explicit PointMap(const Affine& m) : m_(m) {}
        Affine m_;
    };
    PointMap WorldPointMap() const { return PointMap(WorldMatrix()); }

  private:
    friend class GameObject;
    friend class World;

    Affine LocalMatrix() const;
    Affine WorldMatrix() const;
    void DetachFromParent();

    Vector3 localPosition_;
    Vector3 localScale_{1, 1, 1};
    float localRotation_ = 0;
    Transform* parent_ =
        nullptr;  // the hierarchy itself; kept in step by SetParent and destruction
    std::vector<Transform*> children_;
};

// Panels and buttons are shown and hidden by scaling their object to 1 or 0, so hidden ones keep
// their place and their state and cannot be hit.
inline void ShowByScale(Transform& transform, bool shown) {
    transform.SetLocalScale(shown ? Vector3::One() : Vector3::Zero());
}

}  // namespace engine
