/*
 * Estimates bone positions from a mesh and its skin weights. CalculateCurVertices gathers the
 * vertices that belong to each bone and can be called for several meshes with the same dictionary.
 * UpdateBonePos then puts the bones at the means of their vertices, and ResetBindposes binds a
 * mesh to the result. The bones have to be moved before the last step, since it takes them as they
 * stand.
 */
#include "actor/body/kuvo_mesh_utils.h"

#include <numeric>

#include "common/utils/hierarchy.h"
#include "platform/rendering/renderer.h"

namespace Kuvo3::KuvoMeshUtils {
namespace {

std::vector<Vec3> ShapedVertices(const SkinnedMeshRenderer& skin) {
    std::vector<Vec3> vertices = skin.mesh->positions;
    for (int index = 0; const BlendShape& shape : skin.mesh->blendShapes) {
        // The index advances here, ahead of the `continue`, so that weights stay in step with
        // their shapes. A weight of 25 gives a share of 0.25, and 150 counts as 1.
        const float share = Clamp(skin.BlendShapeWeight(index++), 0, 100) / 100;
        if (share == 0) continue;
        if (shape.frames.size() != 1) LogWarning("frameCount!=1,请检查");
        for (size_t i = 0; i < vertices.size(); ++i) vertices[i] += At(At(shape.frames, 0).positions, i) * share;
    }
    return vertices;
}

/// One for each bind pose. The root bone, or else the skin's own object, stands in for those that are missing.
std::vector<Ref<Transform>> BonesOf(const SkinnedMeshRenderer& skin) {
    std::vector<Ref<Transform>> bones = skin.bones;
    bones.resize(skin.mesh->bindPoses.size());
    for (Ref<Transform>& bone : bones) {
        if (!bone) bone = skin.rootBone ? skin.rootBone : Ref<Transform>(skin.GetTransform());
    }
    return bones;
}

}  // namespace

void CalculateCurVertices(const SkinnedMeshRenderer& skMr, BoneVertices& bonePosDic) {
    const std::vector<Vec3> vertices = ShapedVertices(skMr);
    const std::vector<Ref<Transform>> bones = BonesOf(skMr);
    // Enters bones without vertices too, and leaves alone what earlier meshes have added.
    for (const Ref<Transform>& bone : bones) bonePosDic.try_emplace(bone);
    for (size_t vertex = 0; const BoneWeights& influence : skMr.mesh->boneWeights) {
        for (size_t i = 0; i < influence.weights.size(); ++i) {
            // The size of a weight does not matter once it is above zero: a vertex shared 0.9 to
            // 0.1 counts fully for both bones.
            if (influence.weights[i] > 0) bonePosDic[At(bones, influence.bones[i])].push_back(At(vertices, vertex));
        }
        ++vertex;
    }
}

void UpdateBonePos(const Transform& rootTran, const BoneVertices& bonePosDic) {
    std::vector<Ref<Transform>> bones;
    for (const auto& [bone, vertices] : bonePosDic) {
        // A bone without vertices has no mean, and dividing by its count would be a division by
        // zero.
        if (!vertices.empty()) bones.push_back(bone);
    }
    KuvoUtils::SortParent(bones);
    for (const Ref<Transform>& bone : bones) {
        const std::vector<Vec3>& vertices = bonePosDic.at(bone);
        const Vec3 sum = std::accumulate(vertices.begin(), vertices.end(), kZero);
        // Vertices at heights 1.0 and 1.4 have the mean 1.2, and with `rootTran` at 0.5 the bone
        // goes to 1.7. The rotation and scale of `rootTran` play no part.
        bone->SetPosition(sum / static_cast<float>(vertices.size()) + rootTran.Position());
    }
}

void ResetBindposes(SkinnedMeshRenderer& origin) {
    std::vector<Mat4> bindPoses;
    // Each bone's matrix times its new bind pose gives back MeshToWorld, so in this pose the mesh
    // shows its vertices undeformed. The list may hold no null bones.
    for (const Ref<Transform>& bone : origin.bones) bindPoses.push_back(bone->WorldToLocal() * origin.MeshToWorld());
    origin.mesh->bindPoses = std::move(bindPoses);
    origin.mesh->MarkChanged();
}

}  // namespace Kuvo3::KuvoMeshUtils
