#pragma once

#include <vector>

#include "core/prelude.h"
#include "platform/base/ordered_map.h"

namespace platform {
class SkinnedMeshRenderer;
}

/// Fits a skeleton to a reshaped mesh by the mesh alone, for a body that has no reference skeletons.
namespace Kuvo3::KuvoMeshUtils {

/// The vertices that each bone moves, in their mesh's space.
using BoneVertices = OrderedMap<Ref<Transform>, std::vector<Vec3>>;

/// Adds those of one mesh, with its blend shapes applied at weights from 0 to 100.
void CalculateCurVertices(const SkinnedMeshRenderer& skMr, BoneVertices& bonePosDic);
/// Moves each bone that has vertices to their mean, counted from the position of `rootTran` along the world's axes.
void UpdateBonePos(const Transform& rootTran, const BoneVertices& bonePosDic);
/// Binds the mesh to the bones as they stand, for every renderer that shares it.
void ResetBindposes(SkinnedMeshRenderer& origin);

}  // namespace Kuvo3::KuvoMeshUtils
