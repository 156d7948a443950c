#pragma once

#include <unordered_map>

#include "core/prelude.h"

/// Transform helpers that the gizmo, the multi-object transform, the channel box and the box panel share.
///
/// Objects attached to a scene object hang under its child container, a direct child named "childContainer", when it
/// has one. "The container of an object" means that child, or the object itself when there is none.
namespace Kuvo3::ExtTransform {

/// World scales of the children of a container, by child.
using ChildScales = std::unordered_map<Ref<Transform>, Vec3>;

/// Flashes the object's outline, unless the outline preference is off.
void SetHighlightShow(Transform& tran);
/// Outlines exactly these objects, steadily: all in white, or with `chekeFirst` the last in yellow. The outlines of
/// all others go, also while the preference is off.
void SetHighlightShow(const std::vector<Ref<Transform>>& trans, bool chekeFirst);

/// Sets the local scale; a scale within 1e-5 of the present one changes nothing. With the preference
/// `isOnlyScaleSelf`, the attached children get back the world scales of `tranDic` (or, without one, those they had
/// before the call); an axis on which the container's world scale is zero is left to them as it is.
void SetKuvoScale(Transform& setTran, Vec3 scale, ChildScales* tranDic = nullptr);
inline void SetKuvoScale(Transform& setTran, Vec3 scale, ChildScales& tranDic) {
    SetKuvoScale(setTran, scale, &tranDic);
}

/// The world scale of each direct child of the object's container.
ChildScales GetChildLossyScale(const Transform& setTran);

/// How many ancestors the transform has.
int GetParentCount(const Transform& tran);

/// The turn about the world's axes to give the object's rotation so that it is seen to turn by `turn`. A rotation is
/// kept apart from a mirror above it, so under a parent that mirrors what it holds the same turn of the rotation shows
/// the other way round, about the mirrored axis; elsewhere it is `turn` itself. It gives back what it is given: the
/// turn that a change of such an object's rotation shows.
Quat ShownTurn(const Transform& tran, Quat turn);

bool HasKuvoChildContainer(const Transform& tran);

/// The transform that holds the object's children: its container, which first takes the inverse of the object's
/// world scale, or the object itself. An FK bone handle without a container gets one, which takes over its children
/// where they stand.
Transform& GetKuvoChildContainer(Transform& tran);

/// The local rotation as the angles that the user typed, which may run past 360. Where something else has turned the
/// object since, the reading of its rotation nearest to those angles, which is kept in their place.
Vec3 GetInspectorRotationValue(Transform& tran);

}  // namespace Kuvo3::ExtTransform
