#pragma once

#include <unordered_map>
#include <vector>

#include "core/world/com_singleton.h"
#include "messages/Operation.pb.h"
#include "messages/Resources.pb.h"
#include "posing/channel_box/channels.h"

namespace KuvoLab {
class IKCtrl;
}

namespace Kuvo3 {

class ArchiveBase;
class ObjTranInfo;

/// Shows and edits the selection as numbers: one channel for each axis of moving, turning and scaling, with limits. It
/// also carries out the edits of the transform panel, which go to all that is selected.
///
/// The channels of a transform are the `axis` list of its record, so saving an object saves them. An object's record is
/// its own `tranInfo`, and those of its bones and controls are the `childs` of that, which nobody else may remove.
/// Rotation channels hold typed angles; see "euler_angles.h".
class ChannelBoxCom final : public ComSingleton<ChannelBoxCom> {
public:
    using Entries = std::vector<Shared<ObjTranInfo>>;

    // ---- Showing

    /// The last selected entry, or else one for the selected object; empty without either.
    Shared<ObjTranInfo> GetCurObjTranInfo() const;
    /// The name and the fresh record of that entry. Without one, `operType` is `Null`.
    pb::EditChannelBoxNode GetData();
    /// Reads the channels' values and states from the transform, and makes whatever is missing.
    void UpdateChannelBoxNodes(const ObjTranInfo& info);
    /// Reads the object's channels again from its transform, when it has been shown, after something other than the
    /// channel box moved it.
    void RereadChannels(ArchiveBase& object);
    /// The live channels; null for a transform that has never been shown.
    const google::protobuf::RepeatedPtrField<pb::ChannelBoxNode>* GetChanelBoxAxis(Ref<Transform> trans) const;

    /// Whether the axes of `tran`, which belongs to `ab`, scale together.
    bool IsUniform(Ref<ArchiveBase> ab, Ref<Transform> tran) const;
    /// The IK switch as the record shows it: 1 or 0, and -1 without a record.
    float GetIKWeight(Ref<Transform> trans) const;
    void SetIkweight(Ref<Transform> trans, bool weight);

    // ---- Values. A lock or a forbidden channel refuses them. Both throw for a channel that has not been made.

    /// Limits hold for all but rotations, which only a lock holds.
    void SetCurValue(const ObjTranInfo& info, pb::ChannelAxis axis, float value);
    void AddCurValue(const ObjTranInfo& info, pb::ChannelAxis axis, float value);

    /// A forbidden channel is changed neither by the user nor by constraints.
    void SetForbidden(const ObjTranInfo& oInfo, pb::ChannelAxis axis, bool isForbidden);

    /// Remembers the values and the visibility of the shown entry, and returns to them.
    void AddRecord();
    void ReadRecord();

    /// Takes the stored channels of an object that is being rebuilt, and shares the record from then on.
    void AddOriginTranInfoToDic(Transform& tran, Shared<pb::TranInfo> info);

    // ---- Limits. Changing one that is on, or switching it on, pushes the transform within it.

    void SetMinLimitValue(const ObjTranInfo& info, pb::ChannelAxis axis, float value);
    void SetMaxLimitValue(const ObjTranInfo& info, pb::ChannelAxis axis, float value);
    void SetIsLimitMin(const ObjTranInfo& info, pb::ChannelAxis axis, bool isLimit);
    void SetIsLimitMax(const ObjTranInfo& info, pb::ChannelAxis axis, bool isLimit);
    /// Holds the channel at its present value, or frees it.
    void SetAxisLock(const Entries& list, pb::ChannelAxis axis, bool isLock);
    /// The same for an object's rotation about z.
    void LockZAxis(ArchiveBase& archive, bool isLock);
    /// Installs or removes the stored limits of a bone's rotation channels. Equal limits forbid the channel.
    void LoadActorLimit(Transform& tran, const std::vector<pb::ChannelBoxNode>& list, bool isOn);

    // ---- For the gizmo. A transform without channels has no limits.

    bool IsLock(Ref<Transform> tran, pb::SublineOptMode mode, pb::AxisType axisType) const;
    /// True when the typed angles are out of bounds; `limit` gets them within.
    bool CheckRotationLimit(Transform& tran, pb::SublineOptMode mode, Vec3& limit) const;
    static bool LimitRotation(float v, const pb::ChannelBoxNode& rot, float& limit);
    /// Brings the position or the scale within its limits.
    void UpdateTransformByLimit(Transform& tran, pb::SublineOptMode mode) const;
    /// Limits the move channels to the control's own travel, if it has one, and applies them.
    void IKCheckMove(Transform& tran, const IKCtrl& iKCtrl, pb::ChannelAxis axis);

private:
    class SelectionEdit;

    void OnCreate() override;
    void OnEditChannelBoxNode(const pb::EditChannelBoxNode& request);
    void OnEditCurSelectNodes(const pb::EditCurSelectNodes& request);
    void OnBindObject(const pb::BindObject& request);

    /// What a command works on. An `optIndex` other than 0, or else the selected object, becomes the selection.
    static Entries WorkingList(int optIndex);
    void OnEditChannelBoxNode2(const Entries& list, const pb::EditChannelBoxNode& request);
    void EditChannel(const ObjTranInfo& info, const pb::EditChannelBoxNode& request);
    std::vector<pb::ArchiveNode> CaptureChannels(const Entries& list);
    void RestoreChannels(const ObjTranInfo& info, const pb::TranInfo& stored, pb::ChannelAxis edited);
    void SetChanelActive(const Entries& list, bool active);

    pb::TranInfo* FindRecord(Ref<Transform> tran) const;
    pb::TranInfo& EnsureRecord(const ObjTranInfo& info);
    void AdoptRecord(Transform& tran, Shared<pb::TranInfo> record);
    pb::ChannelBoxNode* FindNode(Ref<Transform> tran, pb::ChannelAxis axis) const;
    pb::ChannelBoxNode& Node(const ObjTranInfo& info, pb::ChannelAxis axis) const;
    static void UpdateChannelBoxNode(const ObjTranInfo& info, pb::ChannelBoxNode& node, float value);
    bool Accepts(const ObjTranInfo& info, pb::ChannelAxis axis) const;
    void PushWithin(const ObjTranInfo& info, pb::ChannelBoxNode& node, Bound bound);

    std::unordered_map<Ref<Transform>, Shared<pb::TranInfo>> childChannelDic;
    std::unordered_map<Ref<Transform>, pb::TranInfo> channelRecord;  // What `AddRecord` remembers.
    size_t sweepAt_ = 0;  // The size at which the records of destroyed transforms are dropped.
};

}  // namespace Kuvo3
