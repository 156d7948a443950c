// The props and scenery that a library pose brings along.

#include "actor/asset/kuvo_actor.h"
#include "animation/staging/preposign_member.h"
#include "common/utils/hierarchy.h"
#include "common/utils/message_conversions.h"
#include "core/scenes/scene_com.h"
#include "core/world/ring.h"
#include "platform/base/engine_local.h"
#include "platform/base/text.h"
#include "platform/humanoid/animator.h"
#include "posing/constraints/constraint_com.h"
#include "scene/actors/archive_actor.h"
#include "scene/assets/assets_com.h"
#include "scene/props/archive_prop.h"
#include "scene/props/prop_com.h"
#include "scene/scene_models/archive_scene.h"

namespace Kuvo3 {
namespace {

using ProtocalTools::StructToVector3;

// Kept as one EngineLocal record, so that CheckPropPose can fill the list and PlayPose can walk it
// afterwards.
struct PoseProps {
    std::vector<Ref<Transform>> list;
};

/// The object that a staged preset has placed for this node already.
Ref<ArchiveBase> FindStaged(const std::string& id, int originIndex) {
    // An origin index of 0 counts as none, so a node that leaves extindex unset gets a new object,
    // even where a staged one has the same id.
    if (originIndex == 0) return nullptr;
    Ref<ArchiveBase> staged;
    Ring::Get().Execute<ArchiveBase>([&](ArchiveBase& object) {
        const bool isMatch = object.id == id && object.tranInfo->originindex() == originIndex;
        // The search runs on after a hit, so with several matches the one visited last wins.
        if (isMatch && object.GetComponent<Preposign::PreposignMember>()) staged = object;
    });
    return staged;
}

// A null entity gives a null result, which CheckPropPose skips. Otherwise the object is marked
// with the actor's index, the same index by which CheckPropPose deletes the objects of the
// previous pose.
template <class Archive>
Ref<ArchiveBase> GiveToActor(Ref<GoEntity> entity, int actorIndex, int originIndex) {
    if (!entity) return nullptr;
    const Ref<Archive> object = entity->GetComponent<Archive>();
    object->SetActorAndIndexByPose(actorIndex, originIndex);
    return object;
}

Ref<ArchiveBase> FindOrCreate(const std::string& id, int actorIndex, int originIndex) {
    // A staged object is returned as it is; only newly added ones are given to the actor.
    if (const Ref<ArchiveBase> staged = FindStaged(id, originIndex)) return staged;
    AssetsCom& assets = *World::Com<AssetsCom>();
    return Contains(id, "bg_") ? GiveToActor<ArchiveScene>(assets.AddScene(id), actorIndex, originIndex)
                               : GiveToActor<ArchiveProp>(assets.AddProp(id), actorIndex, originIndex);
}

// The node's position and rotation serve here as offsets from the bone, not as a local placement.
// The constraint has this one source, at full weight.
void BindToBone(const ArchiveBase& object, const ArchiveActor& actor, const std::string& boneName,
                const pb::NodeTransform& offset) {
    pb::ConstraintNode constraint;
    constraint.set_isadsorb(true);
    constraint.set_ison(true);
    constraint.set_csttype(pb::CstParent);
    constraint.set_allweight(100);
    pb::ConstraintSlider& source = *constraint.add_sliders();
    source.set_cstindex(actor.index);
    source.set_cstname(actor.id);
    source.set_bonename(boneName);
    source.set_value(100);
    *source.mutable_posoffset() = offset.position();
    *source.mutable_quaoffset() = offset.rotation();
    World::Com<ConstraintCom>()->UpdateConstraintNode(object.index, constraint);
}

// Only the first child record is used, and it goes to the bone root under the object's first
// child. An object without either is left as it is.
void PoseOwnBones(ArchiveBase& object, const pb::NodeTransform& node) {
    if (node.childs().empty() || object.GetTransform().ChildCount() == 0) return;
    const Ref<Transform> boneRoot = KuvoUtils::GetChildByMapName(object.GetTransform().Child(0), BoneRoot::Name);
    if (!boneRoot) return;
    KuvoUtils::WriteNodeTransform(node.childs(0), *boneRoot);
    object.UpdateMeshCollider();
}

}  // namespace

std::vector<Ref<Transform>>& KuvoActor::poseProList() { return EngineLocal<PoseProps>().list; }

void KuvoActor::CheckPropPose(ArchiveActor& actArchive, std::span<const pb::NodeTransform* const> nodes,
                              const Animator& animator) {
    // Both deletions must come before the loop, because the new objects carry the same actor
    // index.
    World::Com<PropCom>()->DeletePoseProp(actArchive.index);
    World::Com<SceneCom>()->DeletePoseScence(actArchive.index);

    for (const pb::NodeTransform* node : nodes) {
        const std::vector<std::string> idAndBone = Split(node->path(), "&");
        const Ref<ArchiveBase> object = FindOrCreate(idAndBone[0], actArchive.index, node->extindex());
        if (!object) continue;

        Transform& root = object->GetTransform();
        root.SetLocalScale(StructToVector3(node->scale()));
        // The path "pro_cup&LeftHand" gives the id "pro_cup" and a bone name; "pro_cup" alone
        // gives no bone.
        const std::optional<HumanBone> bone = idAndBone.size() == 2 ? FindHumanBone(idAndBone[1]) : std::nullopt;
        // A bone that this figure lacks also leads to the plain local placement below.
        if (bone && animator.GetBone(*bone)) {
            BindToBone(*object, actArchive, idAndBone[1], *node);
        } else {
            root.SetLocalPosition(StructToVector3(node->position()));
            root.SetLocalEulerAngles(StructToVector3(node->rotation()));
        }
        PoseOwnBones(*object, *node);
        // Bound objects are listed too, so PlayPose unparents and shifts them like the others.
        poseProList().emplace_back(root);
    }
}

}  // namespace Kuvo3
