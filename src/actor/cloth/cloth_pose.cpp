// The poses that clothes bring along, such as the raised heels of a pair of shoes.

#include <algorithm>

#include "actor/asset/kuvo_actor.h"
#include "actor/poses/pose_frame.h"
#include "actor/rig/fk/fk_componet.h"
#include "actor/rig/ik/ik_component.h"
#include "platform/humanoid/animator.h"

namespace Kuvo3 {

using namespace ProtocalTools;

namespace {

using enum HumanBone;

std::vector<HumanBone> HandWithFingers(HumanBone hand, HumanBone thumb) {
    std::vector<HumanBone> bones{hand};
    // Relies on the thumb's enum value being its index in `kHumanBones`, with the hand's other
    // finger bones right behind it. With the hand itself the list has 16 entries.
    std::ranges::copy(std::span(kHumanBones).subspan(static_cast<size_t>(thumb), 15), std::back_inserter(bones));
    return bones;
}

bool IsInRegion(const IKComponent& ik, IKtype region, HumanBone kind, const Transform& bone) {
    // Regions may overlap: the upper arms belong both to the arm bend and to the shoulder, so
    // saving either region keeps them.
    static const std::map<IKtype, std::vector<HumanBone>> kRegions = {
        {IKtype::Body, {Hips}},
        {IKtype::LeftFoot, {LeftFoot, LeftLowerLeg, LeftUpperLeg}},
        {IKtype::RightFoot, {RightFoot, RightLowerLeg, RightUpperLeg}},
        {IKtype::LeftHand, HandWithFingers(LeftHand, LeftThumbProximal)},
        {IKtype::RightHand, HandWithFingers(RightHand, RightThumbProximal)},
        {IKtype::LeftArmBend, {LeftUpperArm, LeftLowerArm}},
        {IKtype::RightArmBend, {RightUpperArm, RightLowerArm}},
        {IKtype::LeftShoulder, {LeftShoulder, LeftUpperArm}},
        {IKtype::RightShoulder, {RightShoulder, RightUpperArm}},
        {IKtype::Head, {Neck, Head}},
    };
    // The spine has no fixed list, as the rig decides which bones belong to it. A region that is
    // neither the spine nor in the table holds no bone.
    if (region == IKtype::Spine) return std::ranges::count(ik.fk->spineBones, bone.GetComponent<FKBone>()) > 0;
    return kRegions.contains(region) && std::ranges::count(kRegions.at(region), kind) > 0;
}

}  // namespace

pb::Frame KuvoActor::SaveClothPose(IKComponent& ik, const std::vector<IKtype>& saveList, bool isSaveRoot) {
    pb::Frame frame;
    const Animator& animator = *ik.GetComponent<Animator>();
    // Going through the bones rather than the regions writes a bone once even if two regions hold
    // it. `LeftArmBend` with `LeftShoulder` names four bones in the table but gives three nodes.
    for (const HumanBone kind : kHumanBones) {
        const Ref<Transform> bone = animator.GetBone(kind);
        const auto holdsBone = [&](IKtype region) { return IsInRegion(ik, region, kind, *bone); };
        // The test for a missing bone has to stay in front, because `holdsBone` dereferences it.
        if (!bone || std::ranges::none_of(saveList, holdsBone)) continue;
        pb::NodeTransform& node = *frame.add_nodes();
        node.set_path(std::string(BoneName(kind)));
        *node.mutable_rotation() = QuaternionToStruct(bone->LocalRotation());
        // Only the hips carry a position. The other bones store just their rotation, so a pose
        // does not bring along the limb lengths of the body it was saved from.
        if (kind == HumanBone::Hips) *node.mutable_position() = Vector3ToStruct(bone->LocalPosition());
    }
    if (isSaveRoot) {
        pb::NodeTransform& root = *frame.add_nodes() = ArchiveWorldTransform(ik.GetTransform());
        root.set_path(std::string(PosePath::kRoot));
    }
    return frame;
}

void KuvoActor::PlayClothPose(IKComponent& ik, const pb::Frame& frame, bool isApplyRootOffset) {
    const Animator& animator = *ik.GetComponent<Animator>();
    const pb::NodeTransform* root = nullptr;
    for (const pb::NodeTransform& node : frame.nodes()) {
        // The root is only remembered here and applied after the loop; if there were several, the
        // last would count.
        if (node.path() == PosePath::kRoot) root = &node;
        const std::optional<HumanBone> kind = FindHumanBone(node.path());
        if (!kind) continue;
        const Ref<Transform> bone = animator.GetBone(*kind);
        // A bone that this skeleton lacks is skipped, and the rest of the pose still applies.
        if (!bone) {
            Log("{}找不到骨骼", node.path());
            continue;
        }
        bone->SetLocalRotation(StructToQuaternion(node.rotation()));
        if (kind == HumanBone::Hips) bone->SetLocalPosition(StructToVector3(node.position()));
    }
    if (!root) return;

    Transform& model = ik.GetTransform();
    // With the offset, the stored root is added to where the model stands: a local position of (1,
    // 0, 0) and a root of (0, 0.05, 0) give (1, 0.05, 0). Without it, the model's present position
    // and rotation are dropped. The scale is kept in both cases.
    const Placement from = isApplyRootOffset ? model.Local() : Placement{};
    model.SetLocal({from.position + StructToVector3(root->position()),
                    from.rotation * StructToQuaternion(root->rotation()), model.LocalScale()});
}

}  // namespace Kuvo3
