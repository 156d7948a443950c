/*
 * Links transforms into a tree and derives world matrices from their local placements. A setter
 * writes the local value and marks the whole branch stale; the next world read recomputes from the
 * topmost stale ancestor down. World setters convert through the parent into local values. Changes
 * of structure also raise counters and list the watched branches in `Stage`, so that caches can
 * tell what they have to look at again.
 */
#include "platform/base/log.h"
#include "platform/base/search.h"
#include "platform/scene/branch_changes.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/stage.h"

namespace platform {
namespace {

uint64_t changeCount = 0;

/// Leaves a unit quaternion exactly as it is, so that what was written can be read back bit for bit.
Quat AsRotation(Quat q) { return std::abs(Dot(q, q) - 1) < 2e-6f ? q : Normalize(q); }

/// The scale of `matrix` along the axes of `rotation`.
Vec3 ScaleAlong(const Mat4& matrix, Quat rotation) {
    // A matrix column is a scaled axis, so its dot product with the unit axis gives the scale with
    // its sign: (0, -2, 0) against (0, 1, 0) gives -2.
    const Mat4 axes = Mat4::Rotate(rotation);
    return {Dot(axes[0], matrix[0]), Dot(axes[1], matrix[1]), Dot(axes[2], matrix[2])};
}

}  // namespace

Transform& Transform::Root() { return parent_ ? parent_->Root() : *this; }

void Transform::RequireUsableParent(Ref<Transform> parent) {
    if (parent.InstanceId() != 0 && parent->dying_) {
        throw Error("\"{}\" is being destroyed and takes no more children", parent->GetName());
    }
}

// All refusals come before the first write, so a throw leaves the tree as it was. `IsChildOf`
// counts the transform itself, which therefore cannot become its own parent either.
void Transform::SetParent(Ref<Transform> parent, Keep keep) {
    RequireUsableParent(parent);
    if (parent.Get() == parent_) return;
    if (dying_) throw Error("\"{}\" is being destroyed and cannot change its parent", GetName());
    if (parent && parent->IsChildOf(this)) {
        throw Error("\"{}\" cannot become a child of \"{}\", which it contains", GetName(), parent->GetName());
    }

    // Taken while the old parent is still linked; afterwards the same calls would answer for the
    // new one.
    const Mat4 world = LocalToWorld();
    const Quat worldRotation = Rotation();
    // Leaving a parent that survives scene loads does not make an object survive them.
    const int scene = Root().GetObject().scene_;
    // Only a root's own scene counts, so a former child has to take over the one its old root had,
    // in case it is top-level from here on.
    GetObject().scene_ = scene == Stage::kKeptScene ? Stage::Get().receivingScene : scene;
    // Has to precede the new `parent_`, since `Unlink` goes by the old one to find the list to
    // leave and the ancestors whose counters rise.
    Unlink();
    parent_ = parent.Get();
    Siblings().push_back(this);
    CountStructureChange(*this);
    Changed();

    if (keep == Keep::World) {
        const Mat4 local = parent_ ? parent_->WorldToLocal() * world : world;
        const Quat rotation = parent_ ? Inverse(parent_->Rotation()) * worldRotation : worldRotation;
        const Vec3 scale = ScaleAlong(local, rotation);
        // Rounding must not wear a scale of 1 down to 0.9999999 a little more with each move.
        const bool sameScale = Near(scale, local_.scale, 1e-6f * Length(scale));
        SetLocal({local.Translation(), rotation, sameScale ? local_.scale : scale});
    }
    for (const Ref<Component>& component : GetComponents<Component>()) {
        if (component) Guarded([&] { component->OnParentChanged(keep); });
    }
    GetObject().RefreshActivity();
}

Ref<Transform> Transform::Find(std::string_view path) {
    if (path.empty()) return this;
    const size_t slash = path.find('/');
    // Names need not be unique: if the first "Hips" has no "Spine", the path "Hips/Spine" is tried
    // on the next "Hips".
    for (Transform* child : children_) {
        if (child->GetName() != path.substr(0, slash)) continue;
        if (slash == std::string_view::npos) return child;
        if (const Ref<Transform> found = child->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

bool Transform::IsChildOf(Ref<const Transform> ancestor) const {
    return this == ancestor.Get() || (parent_ && parent_->IsChildOf(ancestor));
}

int Transform::SiblingIndex() const {
    return static_cast<int>(std::ranges::find(Siblings(), this) - Siblings().begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!IsAlive()) return;
    Unlink();
    std::vector<Transform*>& siblings = Siblings();
    // The index counts among the remaining siblings: moving A of A, B, C to 1 gives B, A, C, and
    // the largest int is clamped to 2, the end.
    siblings.insert(siblings.begin() + Clamp<ptrdiff_t>(index, 0, std::ssize(siblings)), this);
    ++changeCount;
}

std::vector<Transform*>& Transform::Siblings() const { return parent_ ? parent_->children_ : Stage::Get().roots; }

void Transform::Unlink() {
    // A scene is taken down in the order in which it was made, and an object that was just made is often moved at once.
    std::vector<Transform*>& siblings = Siblings();
    if (const auto found = FindFromEitherEnd(siblings, this); found != siblings.end()) {
        siblings.erase(found);
    }
    CountStructureChange(*this);
}

void Transform::SetLocal(const Placement& placement) {
    if (placement == local_) return;
    if (!Accepts(IsFinite(placement.position) && IsFinite(placement.rotation) && IsFinite(placement.scale),
                 "placement")) {
        return;
    }
    local_ = {placement.position, AsRotation(placement.rotation), placement.scale};
    Changed();
}

void Transform::SetLocalPosition(Vec3 position) {
    if (position == local_.position || !Accepts(IsFinite(position), "position")) return;
    local_.position = position;
    Changed();
}

void Transform::SetLocalRotation(Quat rotation) {
    // Normalised before the comparison, so that a scaled form of the present rotation need not
    // count as a change. A value that is not finite goes on untouched, for `Accepts` to refuse.
    rotation = IsFinite(rotation) ? AsRotation(rotation) : rotation;
    if (rotation == local_.rotation || !Accepts(IsFinite(rotation), "rotation")) return;
    local_.rotation = rotation;
    Changed();
}

void Transform::SetLocalScale(Vec3 scale) {
    if (scale == local_.scale || !Accepts(IsFinite(scale), "scale")) return;
    local_.scale = scale;
    Changed();
}

bool Transform::Accepts(bool finite, std::string_view what) const {
    if (!finite) [[unlikely]] {
        LogError("\"{}\" was given a {} that is not finite, and keeps its own", GetName(), what);
    }
    return finite;
}

Mat4 Transform::WorldToLocal() const {
    // Undoes translation, then rotation, then scale, once the ancestors are undone, outermost
    // first. With a parent at x = 5 scaled by 2 and this at x = 1, a world x of 9 gives (9 - 5) /
    // 2 - 1 = 1.
    const Mat4 undo = Mat4::Scale(SafeReciprocal(local_.scale)) * Mat4::Rotate(Inverse(local_.rotation)) *
                      Mat4::Translate(-local_.position);
    return parent_ ? undo * parent_->WorldToLocal() : undo;
}

Vec3 Transform::WorldScale() const {
    // Under evenly scaled ancestors the product is exact, where the matrix would give 0.9999999 for 1.
    Vec3 scale = local_.scale;
    for (const Transform* ancestor = parent_; ancestor; ancestor = ancestor->parent_) {
        const Vec3 outer = ancestor->local_.scale;
        // An uneven scale outside a rotation can shear, which no product of scales expresses; an
        // even one passes through rotations unchanged.
        if (outer != kOne * outer.x) return ScaleAlong(LocalToWorld(), Rotation());
        scale *= outer;
    }
    return scale;
}

// Converting the present world value back would give a slightly different local one, and so a change where there is
// none.
void Transform::SetPosition(Vec3 position) {
    if (position != Position()) SetLocalPosition(parent_ ? parent_->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(Quat rotation) {
    if (rotation != Rotation()) SetLocalRotation(parent_ ? Inverse(parent_->Rotation()) * rotation : rotation);
}

void Transform::SetWorldPose(const Pose& pose) {
    SetPosition(pose.position);
    SetRotation(pose.rotation);
}

void Transform::Translate(Vec3 offset, Space space) {
    SetPosition(Position() + (space == Space::Self ? TransformDirection(offset) : offset));
}

void Transform::Rotate(Quat turn, Space space) {
    if (space == Space::Self) {
        // A turn multiplied on the right acts about the object's own axes, one on the left about
        // the world's.
        SetLocalRotation(local_.rotation * turn);
    } else {
        SetRotation(turn * Rotation());
    }
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
    const Quat turn = Quat::AngleAxis(degrees, axis);
    // A half turn about y around (1, 0, 0) takes (3, 0, 0) to (-1, 0, 0). Without a turn nothing
    // is written, since subtracting and adding the point could round the position.
    if (turn != Quat{}) SetWorldPose({point + turn * (Position() - point), turn * Rotation()});
}

void Transform::LookAt(Vec3 point, Vec3 up) {
    if (point != Position()) SetRotation(Quat::Look(point - Position(), up));
}

Vec3 Transform::InverseTransformVector(Vec3 vector) const {
    if (parent_) vector = parent_->InverseTransformVector(vector);
    return Inverse(local_.rotation) * vector * SafeReciprocal(local_.scale);
}

uint64_t Transform::ChangeCount() { return changeCount; }

uint64_t Transform::StructureChangeCount() { return Stage::Get().structureChanges; }

const uint64_t& BranchChangeCounter(const Transform& top) { return top.branchChanges_; }

void CountStructureChange(const Transform& where) {
    ++Stage::Get().structureChanges;
    for (const Transform* branch = &where; branch; branch = branch->parent_) ++branch->branchChanges_;
    CountContentChange(where);
}

void WatchBranch(const Transform& top) { top.watched_ = true; }

std::vector<Ref<Transform>> TakeChangedBranches() {
    std::vector<Ref<Transform>> changed = std::exchange(Stage::Get().changedBranches, {});
    for (const Ref<Transform>& branch : changed) {
        // Without this reset the branch would not be listed again at its next change.
        if (branch) branch->listedAsChanged_ = false;
    }
    return changed;
}

void CountContentChange(const Transform& where) {
    for (const Transform* branch = &where; branch; branch = branch->parent_) {
        // Goes on upwards rather than stopping, because an ancestor may be watched and not yet
        // listed whatever holds for this one.
        if (!branch->watched_ || branch->listedAsChanged_) continue;
        branch->listedAsChanged_ = true;
        Stage::Get().changedBranches.emplace_back(const_cast<Transform*>(branch));
    }
}

void Transform::Refresh() const {
    const Mat4 local = Mat4::Trs(local_);
    if (parent_) {
        const Mat4& outer = parent_->LocalToWorld();
        // Leaves out the last row of `local`, which is 0 for the three axes and 1 for the
        // translation; that 1 is why `outer[3]` is added once below.
        for (int i = 0; i < 4; ++i) world_[i] = outer[0] * local[i].x + outer[1] * local[i].y + outer[2] * local[i].z;
        world_[3] += outer[3];
        worldRotation_ = parent_->worldRotation_ * local_.rotation;
    } else {
        world_ = local;
        worldRotation_ = local_.rotation;
    }
    stale_ = false;
    // Counts recomputations, not writes: several writes between two reads raise it once.
    ++version_;
}

void Transform::Changed() {
    ++changeCount;
    MarkStale();
}

void Transform::MarkStale() {
    // Stops at a stale transform, whose descendants are stale already. `Refresh` keeps that true
    // by bringing the parent up to date before it clears its own flag.
    if (std::exchange(stale_, true)) return;
    for (Transform* child : children_) child->MarkStale();
}

}  // namespace platform
