// Capturing an actor's pose as a frame, and playing one.

#include <deque>
#include <unordered_map>

#include "actor/asset/kuvo_actor.h"
#include "actor/editing/edit_mode_com.h"
#include "actor/poses/kuvo_pose_config.h"
#include "actor/poses/pose_frame.h"
#include "actor/poses/standard_skeleton.h"
#include "actor/rig/fk/fk_componet.h"
#include "actor/rig/ik/ik_component.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "actor/rig/morph/morph_component.h"
#include "common/timers/global_time_com.h"
#include "common/utils/hierarchy.h"
#include "common/utils/message_conversions.h"
#include "common/utils/rig_maintenance.h"
#include "core/preferences/preference_setting_com.h"
#include "messages/ordered_map.h"
#include "platform/base/scoped.h"
#include "scene/actors/archive_actor.h"
#include "scene/prefabs/archive_prefab.h"
#include "viewport/cameras/camera_com.h"

namespace Kuvo3 {
namespace {

using namespace ProtocalTools;

// Inactive parents are searched as well, so a hidden actor is still found. The rig has to stand
// below an ArchiveActor, as the result is dereferenced.
ArchiveActor& ArchiveOf(const IKComponent& ik) { return *ik.GetComponentInParent<ArchiveActor>(Inactive::Include); }

// ---- Reshaped bodies keep the avatar of the neutral one, so their hips stand at a height that it does not expect.

/// The body's own hips height over the neutral one; 1 for a figure that cannot be reshaped.
float HipsStretch(const IKComponent& ik, const std::string& actorId) {
    const auto& heights = World::Com<EditModeCom>()->editActorStandrardHipsHeightDic;
    const auto neutral = heights.find(actorId);
    const float own = ik.fk->tposeHipsWorldPosition.y;
    // Own hips at 0.9 over a neutral 1.0 give 0.9. CaptureBones applies the inverse and PlayPose
    // the factor itself, so the two must stay reciprocal. The test for own > 0 keeps the result
    // from being 0, which could not be inverted.
    return EditModeCom::CanEditActorById(actorId) && neutral != heights.end() && own > 0 ? own / neutral->second : 1;
}

void ScaleHipsHeight(IKComponent& ik, float factor) {
    if (factor == 1) return;
    const Transform& model = ik.GetTransform();
    Transform& hips = *ik.GetBone(HumanBone::Hips);
    // Only the height in the model's own space is scaled, so where the model stands and how it is
    // turned do not matter. Hips at (0.1, 1.0, 0) with a factor of 0.9 go to (0.1, 0.9, 0).
    hips.SetPosition(model.TransformPoint(model.InverseTransformPoint(hips.Position()) * Vec3{1, factor, 1}));
}

// ---- Capturing

pb::NodeTransform& AddNode(pb::Frame& frame, std::string_view path, pb::NodeTransform node = {}) {
    // The path is set last and replaces whatever path the given node came with.
    node.set_path(std::string(path));
    return *frame.add_nodes() = std::move(node);
}

// For a hand only the finger bones are taken, not the arm. Every other target, Face included,
// takes all bones.
bool IsCapturedBy(pb::SaveKuvoPose::OperTarget target, HumanBone bone) {
    if (target == pb::SaveKuvoPose::LeftHand) return KuvoPoseConfig::IsLeftPalm(bone);
    if (target == pb::SaveKuvoPose::RightHand) return KuvoPoseConfig::IsRightPalm(bone);
    return true;
}

void CaptureBones(IKComponent& ik, const std::string& actorId, pb::SaveKuvoPose::OperTarget target, pb::Frame& frame) {
    StandardSkeleton& standard = ik.GetStandardSkeleton();
    {
        Transform& hips = *ik.GetBone(HumanBone::Hips);
        // The local position is copied before the scaling below and put back when the block ends,
        // even if reading the pose throws. The actor itself is therefore unchanged by a capture.
        const ScopeExit restore([&hips, position = hips.LocalPosition()] { hips.SetLocalPosition(position); });
        // Brings the hips to the height that the avatar expects. It has to happen before
        // GetHumanPose reads them.
        ScaleHipsHeight(ik, 1 / HipsStretch(ik, actorId));
        standard.SetPose(ik.GetHumanPose());
    }
    for (const HumanBone bone : kHumanBones) {
        const Ref<Transform> joint = standard.GetBone(bone);
        if (!joint || !IsCapturedBy(target, bone)) continue;
        // Only the hips carry a real position. The zeros of the other bones are harmless when
        // played, since WriteBones reads a position for the hips alone and no scale at all.
        pb::NodeTransform& node = AddNode(frame, BoneName(bone));
        *node.mutable_position() = Vector3ToStruct(bone == HumanBone::Hips ? joint->LocalPosition() : kZero);
        *node.mutable_rotation() = QuaternionToStruct(joint->LocalRotation());
        *node.mutable_scale() = Vector3ToStruct(kZero);
    }
}

void CapturePlacement(const IKComponent& ik, const ArchiveActor& archive, pb::Frame& frame) {
    pb::NodeTransform& root = AddNode(frame, PosePath::kRoot, ArchiveWorldTransform(ik.GetTransform()));
    *root.mutable_scale() = Vector3ToStruct(archive.GetTransform().WorldScale());
    // This preference leaves out the non-humanoid bones along with the local placement. Playing
    // such a frame falls back to the world placement in PlaceModel.
    if (PreferenceSettingCom::Values().noSaveRootLocalByPose) return;

    AddNode(frame, PosePath::kRootLocal, ArchiveLocalTransform(ik.GetTransform()));
    // CaptureBones has written these bones already; they are passed on so that the remaining ones
    // can be told apart.
    std::vector<Ref<Transform>> humanoid;
    for (const HumanBone bone : kHumanBones) humanoid.push_back(ik.GetBone(bone));
    std::vector<pb::NodeTransform> others;
    KuvoUtils::ReadOtherBone(*ik.GetBone(HumanBone::Hips), humanoid, others);
    // The order must be kept, because PlayOtherBones matches records that share a path by their
    // order.
    for (pb::NodeTransform& node : others) *frame.add_nodes() = std::move(node);
}

void CaptureFace(const IKComponent& ik, const ArchiveActor& archive, pb::Frame& frame) {
    // The left eye stands for both: without it neither aim is saved, and PlayFace likewise skips
    // the eyes.
    if (ik.fk->leftEye) {
        for (const bool isLeft : {true, false}) {
            pb::NodeTransform& node = AddNode(frame, isLeft ? PosePath::kLeftEyeAim : PosePath::kRightEyeAim);
            *node.mutable_rotation() = Vector3ToStruct(ToVec3(ik.fk->GetEyeCtrlAngle(isLeft), 0));
        }
    }
    if (!ik.mpr) return;
    *frame.mutable_face() = ik.mpr->SaveFace();
    for (const auto& [name, value] : archive.SaveHandAndFootDriveByPose()) {
        MapSet(*frame.mutable_handandfootdrives(), name, value);
    }
}

// ---- Playing

Quat RotationOf(const pb::NodeTransform& node) { return Normalize(StructToQuaternion(node.rotation())); }
Vec3 PositionOf(const pb::NodeTransform& node) { return StructToVector3(node.position()); }

struct BonesPlayed {
    bool hasHips = false;    ///< The frame has a node for the hips, and it was not masked.
    bool movedHips = false;  ///< The actor's hips now stand where the frame has them.
};

/// Writes the bone nodes onto a skeleton, and tells whether the hips were among them.
bool WriteBones(const PoseNodes& nodes, const Animator& skeleton, const PerBone<bool>& isActive) {
    bool hasHips = false;
    for (const auto& [bone, node] : nodes.bones) {
        if (!isActive[bone]) continue;
        const Ref<Transform> joint = skeleton.GetBone(bone);
        if (!joint) {
            Log("{}找不到骨骼", node->path());
            continue;
        }
        joint->SetLocalRotation(RotationOf(*node));
        if (bone != HumanBone::Hips) continue;
        // A hips node without a position turns the hips and leaves them where they are.
        if (node->has_position()) joint->SetLocalPosition(PositionOf(*node));
        hasHips = true;
    }
    return hasHips;
}

BonesPlayed PlayBones(IKComponent& ik, const PoseNodes& nodes, const ActiveBones& activeBones, bool isWhole) {
    PerBone<bool> isActive;
    for (const HumanBone bone : kHumanBones) {
        // Without a list every bone is active. A list that is present but empty masks them all.
        isActive[bone] = !activeBones || std::ranges::find(*activeBones, ik.GetBone(bone)) != activeBones->end();
    }
    // A fixed frame holds rotations of the actor's own bones, so they are written directly,
    // without the detour through the standard skeleton.
    if (nodes.isFixed) {
        const bool hasHips = WriteBones(nodes, *ik.animator, isActive);
        return {hasHips, hasHips};
    }

    // Starting from the actor's own pose keeps whatever the frame does not mention.
    StandardSkeleton& standard = ik.GetStandardSkeleton();
    standard.SetPose(ik.GetHumanPose());
    const bool hasHips = WriteBones(nodes, standard.GetAnimator(), isActive);

    Transform& hips = *ik.GetBone(HumanBone::Hips);
    // SetHumanPose poses the whole body and can move the hips. For a partial pose they are put
    // back below, so that playing only a hand does not displace the figure.
    const Placement before = hips.Local();
    // A muscle pose replaces the result of the bone nodes altogether, and the mask with it.
    ik.SetHumanPose(nodes.muscles ? *nodes.muscles : standard.GetPose());
    if (!nodes.muscles && !isWhole) hips.SetLocal(before);
    // The two flags can differ. A masked pose that includes the hips gives {true, false}, as they
    // were put back; a muscle pose without a hips node ahead of it gives {false, true}.
    return {hasHips, nodes.muscles || (isWhole && hasHips)};
}

/// Bones below the hips may share a path, as the guides of the fingers of one hand do. The records come in the order in
/// which the bones stand below the hips, so the n-th record of a path belongs to the n-th bone of that path.
void PlayOtherBones(const PoseNodes& nodes, Transform& hips) {
    if (nodes.otherBones.empty()) return;
    std::unordered_map<std::string, std::deque<Ref<Transform>>> bonesAt;
    for (const Ref<Transform>& bone : hips.GetComponentsInChildren<Transform>(Inactive::Include)) {
        if (bone.Get() != &hips) bonesAt[KuvoUtils::GetPathNameInParent(*bone, hips)].push_back(bone);
    }
    for (const PoseNodes::Node node : nodes.otherBones) {
        // PoseNodes puts only paths with this prefix into otherBones, so the cut is within the
        // string.
        const auto bones = bonesAt.find(node->path().substr(PosePath::poseOtherBonePrefix.size()));
        // Records for unknown paths, and those beyond the number of bones at a path, are skipped.
        if (bones == bonesAt.end() || bones->second.empty()) continue;
        const Ref<Transform> bone = bones->second.front();
        bones->second.pop_front();
        bone->SetLocalRotation(RotationOf(*node));
        bone->SetLocalPosition(PositionOf(*node));
    }
}

// The caller has checked that there is a root node. The local placement is used only for a
// self-made pose that has one; otherwise the model is placed in the world.
void PlaceModel(const PoseNodes& nodes, Transform& model, ArchiveActor& archive, bool isSelfDiyPose) {
    if (isSelfDiyPose && nodes.rootLocal) {
        model.SetLocalPosition(PositionOf(*nodes.rootLocal));
        model.SetLocalRotation(RotationOf(*nodes.rootLocal));
    } else {
        model.SetWorldPose({PositionOf(*nodes.root), RotationOf(*nodes.root)});
    }
    // An index of 0 means that none was stored, and the archive keeps its own.
    if (nodes.root->extindex() != 0) archive.tranInfo->set_originindex(nodes.root->extindex());
}

// The shift applies to the camera alone, because the look point is taken from hips that already
// stand in their final place.
void AimView(const pb::NodeTransform& camera, Vec3 shift, Vec3 lookPoint) {
    World::Com<CameraCom>()->AlignViewToTran2(RotationOf(camera), PositionOf(camera) + shift, {lookPoint});
    Log("广播相机位置2 {}", camera.ShortDebugString());
}

void PlayFace(IKComponent& ik, ArchiveActor& archive, const pb::Frame& frame, const PoseNodes& nodes) {
    if (ik.mpr) {
        // A frame without face data leaves the present expression alone, and one without drives
        // leaves the hands and feet alone.
        if (!frame.face().faceframes().empty()) ik.mpr->ReadFace(frame.face());
        ArchiveBase::DriveValues drives;
        for (const auto& drive : frame.handandfootdrives()) drives[drive.key()] = drive.value();
        if (!drives.empty()) archive.ReadHandAndFootDriveByPose(drives);
    }
    if (!ik.fk->leftEye) return;
    // Coupled eyes would both end up with the second one's aim.
    const ScopedValue separately(ik.fk->synchGaze, ik.fk->synchGaze && nodes.eyes.size() < 2);
    // With a single eye node the coupling stays on during this loop. Any path other than the left
    // one's counts as the right eye.
    for (const PoseNodes::Node eye : nodes.eyes) {
        ik.fk->SetEyeCtrlAngle(eye->path() == PosePath::kLeftEyeAim, eye->rotation().x(), eye->rotation().y());
    }
}

/// By then the foot controls have followed the bones.
void NoteFeetLater(IKComponent& rig) {
    // The name contains the instance id, so that the calls for different rigs are kept apart.
    GlobalTimeCom::RunOnce(fmt::format("IK_BRUSH_FIXED_POSE_FOOT{}", rig.InstanceId()), 50, [ik = Ref(rig)] {
        // The rig may have been destroyed while the call was waiting.
        if (!ik) return;
        for (const IKtype foot : {IKtype::LeftFoot, IKtype::RightFoot}) {
            if (const Ref<IKCtrl> control = ik->GetIK(foot)) control->UpdateLocalPos();
        }
    });
}

}  // namespace

pb::Frame KuvoActor::SavePose(IKComponent& ik, pb::SaveKuvoPose::OperTarget operType) {
    const ArchiveActor& archive = ArchiveOf(ik);
    const bool isWhole = operType == pb::SaveKuvoPose::Pose || operType == pb::SaveKuvoPose::Actor;

    pb::Frame frame;
    frame.set_sourceid(archive.id);
    CaptureBones(ik, archive.id, operType, frame);
    if (isWhole) CapturePlacement(ik, archive, frame);
    if (isWhole || operType == pb::SaveKuvoPose::Face) CaptureFace(ik, archive, frame);
    return frame;
}

// Bones come first, then the model's placement, then props and camera, which need the shift found
// by placing it. Bone lengths are restored after that, and the face and jaw come last.
void KuvoActor::PlayPose(IKComponent& ik, const pb::Frame& frame, const ActiveBones& activeBone, bool isMulti,
                         bool forbidCamera, pb::PlayPose::PoseType poseType, bool isSelfDiyPose) {
    ArchiveActor& archive = ArchiveOf(ik);
    Transform& model = ik.GetTransform();
    Transform& hips = *ik.GetBone(HumanBone::Hips);
    const PoseNodes nodes(frame);
    const bool isBody = poseType == pb::PlayPose::Body || poseType == pb::PlayPose::AllMultiActor;
    const bool withFace = isBody || poseType == pb::PlayPose::PoseFace;
    // A mask makes even a body pose partial: the model is not placed, and hips posed from bone
    // nodes are put back.
    const bool isWhole = isBody && !activeBone;
    const bool withSurroundings = PreferenceSettingCom::Values().isLoadPosePro;

    // A body that can be reshaped keeps its own bone lengths, whatever those of the stored one were.
    const bool keepsShape = isBody && EditModeCom::CanEditActorById(archive.id);
    // Must precede PlayBones, which may change the bone positions. The hips are left out because
    // the pose is meant to move them.
    if (keepsShape) ik.fk->SaveBonePos(/*includeHips=*/false);

    // The jaw belongs to the face.
    const Ref<Transform> jaw = ik.GetBone(HumanBone::Jaw);
    const Quat jawRotation = jaw ? jaw->LocalRotation() : Quat{};

    const BonesPlayed played = PlayBones(ik, nodes, activeBone, isWhole);
    // The paths of these bones describe the skeleton of the figure they were taken from, so they
    // are played only on an actor with the same id.
    if (played.hasHips && withFace && frame.sourceid() == archive.id) PlayOtherBones(nodes, hips);

    // One figure alone is turned but stays where it stood, so what comes with the pose is shifted to it instead.
    Vec3 shift;
    if (isWhole && nodes.root) {
        const Vec3 stood = model.LocalPosition();
        PlaceModel(nodes, model, archive, isSelfDiyPose);
        // If the model stood at x = 1 and the frame puts it at x = 5, it goes back to 1 and the
        // shift is -4. A prop stored at x = 6 then ends at 2, still one unit from the figure.
        if (!isMulti && !isSelfDiyPose) {
            const Vec3 placed = model.Position();
            model.SetLocalPosition(stood);
            shift = model.Position() - placed;
        }
    }

    // Cleared even when no props are loaded, or the loop below would move those of the previous
    // pose again.
    poseProList().clear();
    if (withSurroundings && !nodes.props.empty()) CheckPropPose(archive, nodes.props, *ik.animator);
    if (!isMulti) {
        for (const Ref<Transform>& prop : poseProList()) {
            // In a pose for several actors nobody is moved back, so the props keep both parent and
            // place.
            prop->SetParent(nullptr);
            if (played.hasHips) prop->Translate(shift, Space::World);
        }
    }
    if (withSurroundings && nodes.camera && !forbidCamera && played.hasHips) {
        AimView(*nodes.camera, shift, hips.Position());
    }

    if (keepsShape) {
        ik.fk->LoadBonePos();
        // Only hips that the frame has placed need the stretch. Hips that kept their own placement
        // have the right height already, and scaling would apply the factor twice.
        if (played.movedHips) ScaleHipsHeight(ik, HipsStretch(ik, archive.id));
    }
    ik.UpdateMeshCollider(/*isFirst=*/true);
    ArchivePrefab::SetDirtyAround(archive, pb::PrefabDirtyData::Pose);

    if (withFace) PlayFace(ik, archive, frame, nodes);
    // Comes after both PlayBones and PlayFace, so that neither leaves the jaw changed.
    if (jaw) jaw->SetLocalRotation(jawRotation);
    KuvoUtils::ResetChannelBoxValue(*ik.animator);
    NoteFeetLater(ik);
}

}  // namespace Kuvo3
