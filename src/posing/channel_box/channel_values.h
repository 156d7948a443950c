#pragma once

#include "posing/channel_box/channels.h"

// What the channels stand for in the scene. Nothing here heeds a lock or a limit.

namespace KuvoLab {
class IKCtrl;
}

namespace Kuvo3 {

class ArchiveBase;
class KuvoEffect;
class ObjTranInfo;

/// The entry of a whole object.
Shared<ObjTranInfo> EntryOf(ArchiveBase& object);
/// Whether it is an IK control or a bone.
bool IsHandle(const ObjTranInfo& info);

/// The control that the transform is, or is the binding object of.
Ref<IKCtrl> ControlOf(const Transform& tran);
/// Empty unless the entry is a prop with particles.
Ref<KuvoEffect> EffectOf(const ObjTranInfo& info);

/// The local position, the typed angles or the local scale. The angles first catch up with whatever has turned the
/// transform without typing.
Vec3 ReadChannels(Transform& tran, pb::SublineOptMode mode);

/// Sets the move, rotate and scale channels that `record` holds to the values that they have now. The other channels,
/// and those that it lacks, are left as they are.
void ReadChannelValues(Transform& tran, pb::TranInfo& record);

/// Gives a transform whose rotation was put back the angles it was typed with then. Angles that do not describe the
/// rotation are taken afresh from it.
void RetypeAngles(Transform& tran, Vec3 typed);

/// Changes those three values. For an IK control that is an edit of the rig, which ends 50 ms after its last change.
void ChangeChannels(const ObjTranInfo& info, pb::SublineOptMode mode, const std::function<void(Vec3&)>& change);

/// Has the host read the selection's values again.
void NotifyTransformChange();

}  // namespace Kuvo3
