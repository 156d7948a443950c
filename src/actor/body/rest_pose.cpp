/*
 * Puts bones into the pose recorded in a skin's bind poses and back again, and moves bones without
 * moving the skin over them. The two are often nested: the rest pose is set up first, the bones
 * move within it, and the destructor returns the saved local placements. Both rest on the rule
 * that a bone's matrix times its bind pose carries the mesh into the world.
 */
#include "actor/body/rest_pose.h"

#include <map>

#include "platform/rendering/renderer.h"

namespace Kuvo3 {

ScopedRestPose::ScopedRestPose(Ref<SkinnedMeshRenderer> skin, Restore restore) : restore_(restore) {
    if (!skin || !skin->mesh) return;
    std::map<Ref<Transform>, Mat4> restToWorld;
    // The shorter list sets the limit, as bones and bind poses may differ in number.
    for (size_t i = 0; i < std::min(skin->bones.size(), skin->mesh->bindPoses.size()); ++i) {
        // A bind pose leads from the mesh to the bone, so its inverse gives the bone's place in
        // the mesh, and MeshToWorld takes that into the world.
        if (skin->bones[i]) restToWorld[skin->bones[i]] = skin->MeshToWorld() * Inverse(skin->mesh->bindPoses[i]);
    }
    // A skin lists its bones in any order, and each is placed against its parent.
    for (const Ref<Transform>& bone :
         skin->GetTransform().Root().GetComponentsInChildren<Transform>(Inactive::Include)) {
        const auto rest = restToWorld.find(bone);
        if (rest == restToWorld.end() || !bone->Parent()) continue;
        // Saved before it is overwritten. Bones that the skin does not list are not recorded and
        // simply follow their parents.
        posed_.emplace_back(bone, bone->Local());
        bone->SetLocal((bone->Parent()->WorldToLocal() * rest->second).Decompose());
    }
}

ScopedRestPose::~ScopedRestPose() {
    for (auto& [bone, placement] : posed_) {
        // The bone may have been destroyed during the scope.
        if (!bone) continue;
        // Keeps where the bone is now, so that a move made inside the scope survives while
        // rotation and scale go back.
        if (restore_ == Restore::AllButPositions) placement.position = bone->LocalPosition();
        bone->SetLocal(placement);
    }
}

void MoveBonesUnderSkins(const Transform& root, const std::function<void()>& move) {
    // Going by each bone's own movement suits a mesh that was bound in a pose of its own as well.
    std::vector<std::pair<Ref<SkinnedMeshRenderer>, std::vector<Mat4>>> before;
    for (const auto& skin : root.GetComponentsInChildren<SkinnedMeshRenderer>(Inactive::Include)) {
        if (!skin->mesh || skin->mesh->bindPoses.size() != skin->bones.size()) continue;
        std::vector<Mat4>& boneToWorld = before.emplace_back(skin, 0).second;
        // A null bone still takes a slot, which keeps the indices equal to those of the bind
        // poses.
        for (const Ref<Transform>& bone : skin->bones) boneToWorld.push_back(bone ? bone->LocalToWorld() : Mat4{});
    }
    // `move` must not shorten the bone lists of these skins, because they are read again by index
    // below.
    move();
    for (const auto& [skin, boneToWorld] : before) {
        Shared<Mesh> rebound;
        for (size_t i = 0; i < boneToWorld.size(); ++i) {
            const Ref<Transform> bone = skin->bones[i];
            if (!bone || bone->LocalToWorld() == boneToWorld[i]) continue;
            // Copied at the first bone that has moved, so a skin whose bones all stayed keeps its
            // shared mesh.
            if (!rebound) rebound = MakeShared<Mesh>(*skin->mesh);
            // Chosen so that the new matrix times the new bind pose equals the old product. If a
            // bone without rotation or scale rises by 0.1, the height in its bind pose drops by
            // 0.1 and the vertices stay where they were.
            rebound->bindPoses[i] = bone->WorldToLocal() * boneToWorld[i] * rebound->bindPoses[i];
        }
        if (rebound) skin->mesh = rebound;
    }
}

}  // namespace Kuvo3
