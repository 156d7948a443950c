/*
 * Gives a skinned mesh other bones and recomputes its bind poses, so that it keeps its shape where
 * those bones now stand. `Update` picks one action per call by key; taking bones back and
 * rebinding by name both end in `ResetBindposes`.
 */
#include "devtools/authoring/test_merge_mask.h"

#include "devtools/authoring/rig_bones.h"
#include "devtools/host/kuvo3_test_com.h"
#include "platform/geometry/mesh.h"
#include "platform/rendering/renderer.h"

namespace KuvoLab {

namespace {

using RigBones::ByName;

bool KeyActs(Key key) { return Kuvo3TestCom::DebugKeyPressed(key); }

}  // namespace

void TestMergeMask::Update() {
    if (!target) return;
    const Ref<SkinnedMeshRenderer> renderer = target->GetComponentInChildren<SkinnedMeshRenderer>(Inactive::Include);
    if (!renderer) return;
    // L has to come before Z, since Z binds to whatever `bones` holds at that moment.
    if (KeyActs(Key::Z)) {
        renderer->bones = bones;
        ResetBindposes(bones, *renderer);
    } else if (KeyActs(Key::L)) {
        bones = renderer->bones;
        renderer->bones.clear();
    } else if (KeyActs(Key::B)) {
        Rebind();
    }
}

void TestMergeMask::ResetBindposes(const std::vector<Ref<Transform>>& bones, SkinnedMeshRenderer& r) {
    if (!r.mesh) throw Error("{} has no mesh to rebind", r.GetObject().name);
    // The renderer gets its own copy because the mesh may be shared, and other users must keep
    // their bind poses.
    const Shared<Mesh> copy = MakeShared<Mesh>(*r.mesh);
    copy->bindPoses.clear();
    // Pose i belongs to bone i, so the order must stay that of the renderer's list. The product
    // leads from mesh space through the world into bone space: unrotated, with the mesh at x = 1
    // and the bone at x = 3, a vertex at 0 lies at 1 - 3 = -2 from the bone, and skinning brings
    // it back to 3 - 2 = 1.
    for (const Ref<Transform>& bone : bones)
        copy->bindPoses.push_back(bone->WorldToLocal() * r.GetTransform().LocalToWorld());
    copy->boneWeights = r.mesh->boneWeights;
    copy->MarkChanged();
    r.mesh = copy;
}

void TestMergeMask::Rebind() {
    if (!target || !targetBone) throw Error("The rebinding needs a target and a skeleton");
    const Ref<SkinnedMeshRenderer> renderer = target->GetComponentInChildren<SkinnedMeshRenderer>(Inactive::Include);
    if (!renderer) throw Error("{} has no skinned mesh", target->name);
    const std::map<std::string, Ref<Transform>> skeleton = ByName(targetBone->GetTransform());
    std::vector<Ref<Transform>> rebound;
    for (const Ref<Transform>& bone : renderer->bones) {
        const std::string name = bone ? bone->GetObject().name : std::string();
        const auto found = skeleton.find(name);
        if (found == skeleton.end()) {
            LogError("Cant Find Bone :{}", name);
            continue;
        }
        rebound.push_back(found->second);
    }
    renderer->bones = rebound;
    ResetBindposes(rebound, *renderer);
}

}  // namespace KuvoLab
