/*
 * Reads and writes the local position, angles and scale behind the channels, and finds the
 * control, effect or entry that belongs to an object. Angles need the most care: many triples
 * describe one rotation, so the typed triple is stored beside the transform and checked against
 * the real rotation before it is used. ChangeChannels reads three values, lets the caller alter
 * them and writes them back, and for an IK control it first opens a rig edit that a timer closes.
 */
#include "posing/channel_box/channel_values.h"

#include "actor/asset/kuvo_effect.h"
#include "actor/rig/ik/ik_component.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "common/timers/global_time_com.h"
#include "common/utils/euler_angles.h"
#include "core/bus/protocal_tools.h"
#include "scene/props/archive_prop.h"
#include "viewport/gizmo/ext_transform.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3 {
namespace {

constexpr int kEditEndDelay_ms = 50;
constexpr float kSameRotationDegrees = 0.05f;

// Compares rotations, not numbers: (370, 0, 0) fits a transform turned by 10 degrees about X.
bool AreItsRotation(Vec3 angles, const Transform& tran) {
    return Angle(Quat::Euler(angles), tran.LocalRotation()) <= kSameRotationDegrees;
}

Vec3 TypedAngles(Transform& tran) {
    const auto isCurrent = [&tran] { return AreItsRotation(KuvoUtils::GetInpectorEulers(tran), tran); };
    // Something else has turned the transform. The triple nearest to the stored one is tried
    // first, which keeps the numbers from jumping; if that misses too, they are taken afresh from
    // the rotation.
    if (!isCurrent()) {
        const Vec3 nearest = KuvoUtils::CalculateEuler(KuvoUtils::GetInpectorEulers(tran), tran.LocalRotation());
        KuvoUtils::SetInpectorEulersByCtrl(tran, nearest);
        if (!isCurrent()) KuvoUtils::ResetInpectorEulers(tran);
    }
    return KuvoUtils::GetInpectorEulers(tran);
}

void TypeAngles(Transform& tran, Vec3 angles) {
    // Thrown before the first axis is stored, so a bad number cannot leave the angles half
    // changed.
    if (!IsFinite(angles)) throw Error("{} cannot be turned to {}", tran.GetName(), angles);
    KuvoUtils::SetInpectorEulers(tran, Axis::X, angles.x);
    KuvoUtils::SetInpectorEulers(tran, Axis::Y, angles.y);
    KuvoUtils::SetInpectorEulers(tran, Axis::Z, angles.z);
    KuvoUtils::SyncInpectorEulers(tran);
}

void BeginControlEdit(Transform& tran, pb::ChannelAxis axis) {
    const Ref<IKCtrl> control = ControlOf(tran);
    const Ref<IKComponent> rig = control ? control->ikCore : nullptr;
    if (!rig) return;
    rig->OnTransform(tran, axis);
    // The instance id keeps controls of the same name on separate timers.
    const std::string timer = fmt::format("{}{}_ChannelBox", control->GetName(), control->InstanceId());
    GlobalTimeCom::RunOnce(timer, kEditEndDelay_ms, [rig, edited = Ref(tran)] {
        if (rig && edited) rig->OnEndInput(edited);
    });
}

}  // namespace

Shared<ObjTranInfo> EntryOf(ArchiveBase& object) {
    const ObjType kind = TryParseEnum<ObjType>(pb::NodeType_Name(object.nodeType)).value_or(ObjType::None);
    // Display layers know their members by the entry that was selected.
    const auto& known = World::Com<ObjSelectCom>()->objDic;
    const auto found = known.find(object.GetTransform());
    // An entry of another kind on the same transform is not reused, since callers choose their
    // branch by `objType`.
    if (found != known.end() && found->second->objType == kind) return found->second;
    return MakeShared<ObjTranInfo>(object.GetTransform(), kind);
}

bool IsHandle(const ObjTranInfo& info) { return info.objType == ObjType::IK || info.objType == ObjType::FK; }

Ref<IKCtrl> ControlOf(const Transform& tran) {
    const Ref<IKBinding> binding = tran.GetComponent<IKBinding>();
    // A binding object takes precedence, even over an IKCtrl on the same transform.
    return binding ? binding->ctrl : tran.GetComponent<IKCtrl>();
}

Ref<KuvoEffect> EffectOf(const ObjTranInfo& info) {
    const Ref<ArchiveProp> prop = info.objType == ObjType::Prop ? info.archiveBase.As<ArchiveProp>() : nullptr;
    return prop ? prop->kuvoEffect : nullptr;
}

void RetypeAngles(Transform& tran, Vec3 typed) {
    // Comes first so that the early return already leaves angles that fit. SyncInpectorEulers is
    // not needed afterwards, as the rotation is in place.
    KuvoUtils::ResetInpectorEulers(tran);
    if (!AreItsRotation(typed, tran)) return;
    KuvoUtils::SetInpectorEulers(tran, Axis::X, typed.x);
    KuvoUtils::SetInpectorEulers(tran, Axis::Y, typed.y);
    KuvoUtils::SetInpectorEulers(tran, Axis::Z, typed.z);
}

Vec3 ReadChannels(Transform& tran, pb::SublineOptMode mode) {
    return mode == pb::Move ? tran.LocalPosition() : mode == pb::Rotate ? TypedAngles(tran) : tran.LocalScale();
}

void ReadChannelValues(Transform& tran, pb::TranInfo& record) {
    for (pb::ChannelBoxNode& channel : *record.mutable_axis()) {
        if (channel.caxis() < pb::MoveX || channel.caxis() > pb::ScaleZ) continue;
        // Three channels per mode, in axis order: channel number 7 gives mode number 2.
        const auto mode = static_cast<pb::SublineOptMode>(channel.caxis() / 3);
        channel.set_curvalue(ReadChannels(tran, mode)[ComponentOf(channel.caxis())]);
    }
}

void ChangeChannels(const ObjTranInfo& info, pb::SublineOptMode mode, const std::function<void(Vec3&)>& change) {
    Transform& tran = *info.transform;
    // Beginning an edit may place the handle, so it comes first.
    if (info.objType == ObjType::IK) BeginControlEdit(tran, ChannelOf(mode, 0));

    Vec3 values = ReadChannels(tran, mode);
    change(values);
    if (mode == pb::Move) return tran.SetLocalPosition(values);
    if (mode == pb::Rotate) return TypeAngles(tran, values);
    ExtTransform::SetKuvoScale(tran, values);
    if (info.archiveBase) info.archiveBase->OnScaleChange();
}

void NotifyTransformChange() { ProtocalTools::SendProtocal(pb::Command::OnTransformChangeBy3D); }

}  // namespace Kuvo3
