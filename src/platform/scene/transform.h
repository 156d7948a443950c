#pragma once

#include <string_view>
#include <vector>

#include "platform/math/mat4.h"
#include "platform/scene/component.h"

namespace platform {

enum class Space { Self, World };

/// An object's place in the hierarchy and in space. World values are computed on demand and cached, so they are always
/// current. A value that is not finite is refused with a logged error, and the transform stays as it was.
class Transform final : public Component {
public:
    // ---- Hierarchy

    Ref<Transform> Parent() const { return parent_; }
    /// The topmost ancestor, or this transform when it has no parent.
    Transform& Root();

    /// Becomes the last child of `parent`, or a top-level object when that is empty. Throws when `parent` is destroyed
    /// or lies below this transform.
    void SetParent(Ref<Transform> parent, Keep keep = Keep::World);

    int ChildCount() const { return static_cast<int>(children_.size()); }
    /// Throws when there is no such child.
    Transform& Child(int index) const { return *At(children_, index); }
    /// A copy of the list, so the loop that walks it may re-parent and destroy.
    std::vector<Ref<Transform>> Children() const { return {children_.begin(), children_.end()}; }

    /// The descendant at a path of child names such as "Hips/Spine", active or not. The empty path is this transform.
    Ref<Transform> Find(std::string_view path);

    /// True for `ancestor` itself too.
    bool IsChildOf(Ref<const Transform> ancestor) const;

    int SiblingIndex() const;
    /// An index beyond either end means that end.
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(std::numeric_limits<int>::max()); }

    // ---- Relative to the parent

    const Placement& Local() const { return local_; }
    Vec3 LocalPosition() const { return local_.position; }
    Quat LocalRotation() const { return local_.rotation; }
    Vec3 LocalEulerAngles() const { return local_.rotation.EulerAngles(); }
    Vec3 LocalScale() const { return local_.scale; }

    void SetLocal(const Placement& placement);
    void SetLocalPosition(Vec3 position);
    void SetLocalRotation(Quat rotation);
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Quat::Euler(degrees)); }
    void SetLocalScale(Vec3 scale);

    // ---- In the world

    const Mat4& LocalToWorld() const {
        if (stale_) Refresh();
        return world_;
    }
    /// Axes of zero scale collapse to zero instead of becoming infinite.
    Mat4 WorldToLocal() const;

    Vec3 Position() const { return LocalToWorld().Translation(); }
    Quat Rotation() const {
        if (stale_) Refresh();
        return worldRotation_;
    }
    Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
    Pose WorldPose() const { return {Position(), Rotation()}; }
    /// The accumulated scale along the object's own axes; approximate under a rotated, unevenly scaled parent.
    Vec3 WorldScale() const;

    void SetPosition(Vec3 position);
    void SetRotation(Quat rotation);
    void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
    void SetWorldPose(const Pose& pose);

    Vec3 Right() const { return Rotation() * kRight; }
    Vec3 Up() const { return Rotation() * kUp; }
    Vec3 Forward() const { return Rotation() * kForward; }

    void Translate(Vec3 offset, Space space = Space::Self);
    void Rotate(Quat turn, Space space = Space::Self);
    /// Orbits a world point about a world axis, turning as it goes. A zero axis changes nothing.
    void RotateAround(Vec3 point, Vec3 axis, float degrees);
    /// Points +z at a world point. Nothing changes when the object stands on that point.
    void LookAt(Vec3 point, Vec3 up = kUp);

    // From local to world space and back. Points take position, rotation and scale; vectors take rotation and scale;
    // directions take only the rotation.
    Vec3 TransformPoint(Vec3 point) const { return LocalToWorld().TransformPoint(point); }
    Vec3 TransformVector(Vec3 vector) const { return LocalToWorld().TransformVector(vector); }
    Vec3 TransformDirection(Vec3 direction) const { return Rotation() * direction; }
    Vec3 InverseTransformPoint(Vec3 point) const { return InverseTransformVector(point - Position()); }
    Vec3 InverseTransformVector(Vec3 vector) const;
    Vec3 InverseTransformDirection(Vec3 direction) const { return Inverse(Rotation()) * direction; }

    // ---- For caches

    /// Differs from its earlier value whenever the world matrix may have changed. Writing the value that a transform
    /// already has is no change.
    uint32_t Version() const {
        if (stale_) Refresh();
        return version_;
    }

    /// Grows whenever any transform changes, so that a cache over many can skip even looking at them.
    static uint64_t ChangeCount();

    /// Grows whenever an object changes its place in the hierarchy, or a component begins or ceases to run.
    static uint64_t StructureChangeCount();

private:
    friend SceneObject;
    friend const uint64_t& BranchChangeCounter(const Transform& top);
    friend void CountStructureChange(const Transform& where);
    friend void WatchBranch(const Transform& top);
    friend std::vector<Ref<Transform>> TakeChangedBranches();
    friend void CountContentChange(const Transform& where);

    static void RequireUsableParent(Ref<Transform> parent);

    void Refresh() const;
    void Changed();
    void MarkStale();
    bool Accepts(bool finite, std::string_view what) const;
    std::vector<Transform*>& Siblings() const;
    void Unlink();

    mutable bool stale_ = true;  // While set, it is set in every descendant too.
    mutable bool watched_ = false;
    mutable bool listedAsChanged_ = false;  // Among the changed branches, while watched.
    mutable uint32_t version_ = 0;
    // The changes of structure in its branch, kept here so that counting one costs no search per level.
    mutable uint64_t branchChanges_ = 0;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Placement local_;
    mutable Quat worldRotation_;
    mutable Mat4 world_;
};

}  // namespace platform
