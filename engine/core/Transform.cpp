/*
 * Computes world placement on demand from the local values by walking up the parent chain; nothing
 * is cached, so a local change shows at once in the descendants, and a world read costs more the
 * deeper the object sits. Setters turn a world value into a local one through the parent. Parent
 * and child hold bare pointers to each other, so SetParent and DetachFromParent must change both
 * sides together.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

// The result applies in first, then this. The columns (a, b) and (c, d) are the images of the x
// and y axes; in's translation passes through this map before tx and ty are added.
Transform::Affine Transform::Affine::Then(const Affine& in) const {
    Affine r;
    r.a = a * in.a + c * in.b;
    r.b = b * in.a + d * in.b;
    r.c = a * in.c + c * in.d;
    r.d = b * in.c + d * in.d;
    r.tx = a * in.tx + c * in.ty + tx;
    r.ty = b * in.tx + d * in.ty + ty;
    r.sz = sz * in.sz;
    r.tz = sz * in.tz + tz;
    return r;
}

Transform::Affine Transform::Affine::Inverse() const {
    Affine r;
    float det = a * d - b * c;
    if (det == 0) det = 1e-12f;  // a zero scale cannot be undone; keep the numbers finite
    r.a = d / det;
    r.b = -b / det;
    r.c = -c / det;
    r.d = a / det;
    // The offset is the old one sent through the inverted 2x2 part and negated, so r.a to r.d must
    // be set first.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    r.sz = sz == 0 ? 0 : 1 / sz;
    r.tz = -tz * r.sz;
    return r;
}

Transform::Affine Transform::LocalMatrix() const {
    float rad = localRotation_ * Mathf::Deg2Rad;
    float cs = std::cos(rad), sn = std::sin(rad);
    // Scale is applied first, then rotation, then translation: with scale (2, 1) and 90 degrees,
    // the point (1, 0) lands at (0, 2) from the position.
    Affine m;
    m.a = cs * localScale_.x;
    m.b = sn * localScale_.x;
    m.c = -sn * localScale_.y;
    m.d = cs * localScale_.y;
    m.tx = localPosition_.x;
    m.ty = localPosition_.y;
    m.sz = localScale_.z;
    m.tz = localPosition_.z;
    return m;
}

Transform::Affine Transform::WorldMatrix() const {
    Affine m = LocalMatrix();
    for (Transform* p = parent_; p; p = p->parent_)
        m = p->LocalMatrix().Then(m);
    return m;
}

Vector3 Transform::position() const {
    if (!parent_) return localPosition_;
    return parent_->WorldMatrix().Apply(localPosition_);
}

void Transform::SetPosition(Vector3 world) {
    localPosition_ = parent_ ? parent_->WorldMatrix().Inverse().Apply(world) : world;
}

float Transform::rotation() const {
    float r = localRotation_;
    for (Transform* p = parent_; p; p = p->parent_)
        r += p->localRotation_;
    return r;
}

void Transform::SetRotation(float worldDegrees) {
    localRotation_ = worldDegrees - (parent_ ? parent_->rotation() : 0.0f);
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (Transform* p = parent_; p; p = p->parent_)
        s = Vector3::Scale(s, p->localScale_);
    return s;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    return WorldMatrix().Apply(local);
}
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    return WorldMatrix().Inverse().Apply(world);
}

Ref<Transform> Transform::parent() const {
    return parent_ ? parent_->self<Transform>() : Ref<Transform>();
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
    GameObject::Changed();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // A transform cannot become its own ancestor.
    for (Transform* p = newParent; p; p = p->parent_)
        if (p == this) throw InvalidCast("Cannot parent a transform to its own child");
    bool wasActive = gameObject().activeInHierarchy();
    // World values are read before the detach, while the old parents still count.
    Vector3 worldPos = position();
    Vector3 worldScale = lossyScale();
    float worldRot = rotation();
    DetachFromParent();
    if (newParent) {
        parent_ = newParent;
        newParent->children_.push_back(this);
        GameObject::Changed();
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // Dividing by the parent's scale undoes it: world 2 under a parent of 4 gives local 0.5. A
        // zero parent scale gives 0 instead of a division by zero.
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::One();
        localScale_ = {ps.x == 0 ? 0 : worldScale.x / ps.x, ps.y == 0 ? 0 : worldScale.y / ps.y,
                       ps.z == 0 ? 0 : worldScale.z / ps.z};
    }
    // Other ancestors can change whether the object is active, so the answer is compared with the
    // one from before the move.
    bool nowActive = gameObject().activeInHierarchy();
    if (wasActive != nowActive) gameObject().SetActiveInHierarchy(nowActive);
}

Transform& Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount())
        throw OutOfRange("Transform child out of bounds: " + std::to_string(index));
    return *children_[static_cast<size_t>(index)];
}

Ref<Transform> Transform::Find(const std::string& path) const {
    const Transform* t = this;
    size_t start = 0;
    // Takes one path part per turn, and the first child with that name wins. A trailing slash
    // leaves an empty last part, which matches only a child with an empty name.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->gameObject().name() == part) {
                next = c;
                break;
            }
        if (!next) return {};
        t = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return t->self<Transform>();
}

int Transform::GetSiblingIndex() const {
    if (!parent_) {
        // Roots have no sibling list, so the position is counted among the parentless objects in
        // the world's order.
        int i = 0;
        for (auto& o : World::Current().Objects()) {
            if (o->transform().parentPtr()) continue;
            if (&o->transform() == this) return i;
            ++i;
        }
        return 0;
    }
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    // Removed before clamping, so index counts the remaining siblings: moving A to 1 in A, B, C
    // gives B, A, C.
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (!parent_) return;
    // This is one too many once the transform is taken out; SetSiblingIndex clamps it to the end.
    SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

}  // namespace engine
