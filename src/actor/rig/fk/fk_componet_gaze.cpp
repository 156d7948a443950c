/*
 * Steers the eyes by a target placed under the head. GenerateEye puts it there and builds both
 * eyes around it, so it has to run first; unless it has found two eyes and a head, the angle
 * setters do nothing. With lookAtCamera on, UpdateEyeCtrlPos moves the target to the camera and
 * SetEyeCtrlPos is ignored.
 */
#include "actor/rig/fk/fk_componet.h"
#include "scene/cameras/archive_camera.h"
#include "viewport/cameras/camera_com.h"

namespace KuvoLab {

void FKComponet::GenerateEye() {
    const Ref<Transform> left = Node(BonePath::LeftEye), right = Node(BonePath::RightEye);
    const Ref<Transform> head = GetBone(HumanBone::Head);
    hasEye = left && right && head;
    if (!hasEye) return;

    // The holder, not the head, says which way is forward. Eyes at x -0.03 and 0.03, y 1.6, z 0.1
    // and a forward of (0, 0, 1) put the target at (0, 1.6, 1.1).
    const Transform& holder = GetTransform().Parent() ? *GetTransform().Parent() : GetTransform();
    eyeCtrlTran = SceneObject::Create("eyeCtrlTran", head)->GetTransform();
    // The eyes take their up from the target, so it stands upright however the axes of the head lie.
    eyeCtrlTran->SetWorldPose({(left->Position() + right->Position()) / 2 + holder.Forward(), Quat()});
    eyeCtrlOriginPos = eyeCtrlTran->LocalPosition();
    leftEye.emplace(*left, *eyeCtrlTran);
    rightEye.emplace(*right, *eyeCtrlTran);
}

Vec2 FKComponet::GetEyeCtrlAngle(bool isLeft) const {
    return hasEye ? (isLeft ? leftEye : rightEye)->GetEyeCtrlAngle() : Vec2{0.5f, 0.5f};
}

void FKComponet::SetEyeCtrlAngle(bool isLeft, float xPre, float yPre) {
    if (!hasEye) return;
    // With synchGaze on, isLeft no longer matters and both eyes turn.
    if (synchGaze || isLeft) leftEye->SetEyeCtrlAngle(xPre, yPre);
    if (synchGaze || !isLeft) rightEye->SetEyeCtrlAngle(xPre, yPre);
}

void FKComponet::SetEyeCtrlAngle(bool isLeft, Vec3 offset, float rotateAmount) {
    if (!hasEye) return;
    if (synchGaze || isLeft) leftEye->SetEyeCtrlAngle(offset, rotateAmount);
    if (synchGaze || !isLeft) rightEye->SetEyeCtrlAngle(offset, rotateAmount);
}

Vec3 FKComponet::GetEyeCtrlPos() const { return eyeCtrlTran ? eyeCtrlTran->LocalPosition() : kZero; }

void FKComponet::SetEyeCtrlPos(Vec3 p) {
    if (!lookAtCamera && eyeCtrlTran) eyeCtrlTran->SetLocalPosition(p);
}

void FKComponet::UpdateEyeCtrlPos() {
    if (!lookAtCamera || !eyeCtrlTran) return;
    if (const Ref<ArchiveCamera> camera = World::Com<CameraCom>()->curArchive) {
        eyeCtrlTran->SetPosition(camera->GetTransform().Position());
    }
}

void FKComponet::ResetEyeCtrl() {
    if (!hasEye) return;
    eyeCtrlTran->SetLocalPosition(eyeCtrlOriginPos);
    leftEye->SetCstRotationOffset(kZero);
    rightEye->SetCstRotationOffset(kZero);
}

}  // namespace KuvoLab
