#pragma once

#include <optional>
#include <vector>

#include "platform/scene/transform.h"

namespace platform {

/// The recorded local positions and rotations of some bones.
class LocalState {
public:
    /// Records the bone as it is now. An empty one is ignored.
    void Add(Ref<Transform> bone);
    void Clear() { entries_.clear(); }

    void Store();
    /// Passes over a bone that has another parent for the moment, under which the record would mean something else.
    void Restore() const;

    void Describe(Fields& fields);

private:
    struct Entry {
        Ref<Transform> bone, parent;
        Pose local;

        void Describe(Fields& fields);
    };

    std::vector<Entry> entries_;
};

/// A turn that is laid over a bone's pose anew in each frame, and so must not pile up.
class PassingTurn {
public:
    void Apply(Transform& bone, Quat worldRotation);
    /// Takes the last turn back, unless the bone has been posed since.
    void Undo(Transform& bone);

private:
    Quat before_;
    std::optional<Quat> after_;
};

// These two ignore a change that is only rounding. A handle that follows its bone and is also its target would
// otherwise creep, and a pose that is held would be redrawn for ever.
void TurnBone(Transform& bone, Quat worldRotation);
void MoveBone(Transform& bone, Vec3 worldPosition);

/// False also for a point so far away that distances to it overflow.
inline bool IsUsableTarget(Vec3 position) { return IsFinite(LengthSquared(position)); }

/// No rotation for a top-level object.
inline Quat ParentRotation(const Transform& bone) {
    return bone.Parent() ? Normalize(bone.Parent()->Rotation()) : Quat{};
}

}  // namespace platform
