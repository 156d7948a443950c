#pragma once

#include <optional>
#include <string>
#include <vector>

#include "messages/Operation.pb.h"
#include "platform/base/ordered_map.h"
#include "platform/constraints/blending.h"
#include "scene/archive/archive_base.h"

namespace platform {
class Constraint;
}

namespace KuvoLab {
class IKCtrl;
}

namespace Kuvo3 {

/// Makes a target (an object, one of its humanoid bones or one of its IK controls) follow weighted sources.
///
/// It keeps one `ConstraintNode` per type and writes each to a platform constraint on the target whenever the node is
/// stored; the platform does the blending from then on. The constraint's own object hangs under the target, so it ends
/// with it, and it removes itself shortly after losing its last source.
///
/// In memory, objects go by entity index. In a saved node they go by origin index, which survives a load.
class ArchiveConstraint final : public ArchiveBase {
public:
    /// In place of a slider's position: the weight of the whole node.
    static constexpr int kAllWeight = -1;
    /// What a parent constraint on the same target displaces and excludes.
    static constexpr pb::ConstraintType maskParentList[] = {pb::CstPos, pb::CstRot, pb::CstAim};

    ArchiveConstraint();

    int targetIndex = 0;
    std::string targetBoneName;  ///< A humanoid bone, or an IK type for `pb::Ik`. Empty for the object itself.
    pb::CstBindTranType bType = pb::ArchiveBase;
    Ref<ArchiveBase> tartgetArchive;
    Ref<Transform> targetTran;  ///< Empty until the target has been resolved; see `GetTargetTran`.
    pb::ConstraintType mainCstType = pb::CstPos;
    bool isPoseCst = false;  ///< It belongs to a storyboard pose, and goes with it.
    /// Store a changed node with `UpdateInfo`.
    OrderedMap<pb::ConstraintType, pb::ConstraintNode> cstDic;

    pb::ArchiveNode Archive() override;
    /// The target and the sources must exist already.
    void Unpack(const pb::ArchiveNode& node) override;
    void OnUndo(pb::Command::Method optKey, const pb::ArchiveNode& node, const Any& data) override;

    /// For the binding record of a source: the target by origin index, the sliders by entity index, and no bone.
    pb::ConstraintInfo GetConstraintInfo() const;

    // ---- The target

    void SetTargetIndex(int tIndex) { targetIndex = tIndex; }
    void SetTargetBone(std::string tBone) { targetBoneName = std::move(tBone); }
    void SetBindTranType(pb::CstBindTranType type) { bType = type; }
    /// The object takes its display name once it has a node of this type.
    void SetCstType(pb::ConstraintType type);
    bool IsCurCst(int tIndex, std::string_view boneName, pb::CstBindTranType bindType) const;

    /// Resolves the target first if need be. Empty when there is no such object.
    Ref<Transform> GetTargetTran();
    /// Moves the constraint to the same part of another object.
    void ReplaceTargetr(int tIndex);

    /// What the host shows for the node.
    static std::string_view GetCstTypeName(const pb::ConstraintNode& node);

    // ---- Nodes

    /// Null when there is none. Valid until a type is added or removed.
    const pb::ConstraintNode* GetNodeInfo(pb::ConstraintType type) const;
    bool HasNodeInfo(pb::ConstraintType type) const { return cstDic.contains(type); }

    /// Stores the node, or with none removes the type, and applies it to the target. A source that the node had before
    /// keeps its offsets, since only edit mode changes those.
    void UpdateInfo(pb::ConstraintType type, std::optional<pb::ConstraintNode> node);
    void UpdateAllInfo();
    /// The request carries the whole new node.
    void OnEditConstraintNode(const pb::EditConstraintNode& request);

    /// From 0 to 100. A slider that does not exist is not set, and reads as 0.
    void SetWeight(pb::ConstraintType type, int slider, float weight);
    float GetWeight(pb::ConstraintType type, int slider) const;
    void SetCstActive(bool active);

    // ---- Sources

    bool HaveSlider(int oIndex) const;
    bool IsHasSlider(int tIndex) const { return HaveSlider(tIndex); }
    /// For copying: the first node that follows `oIndex`, reduced to that one slider and following `nIndex` instead.
    std::optional<pb::ConstraintInfo> CheckHaveSlider(int oIndex, int nIndex) const;
    /// Stops following an object that is being deleted.
    void CheckRemoveSlider(int tIndex);
    void ReplaceSlider(int oldCstIndex, int newCstIndex);

    /// Whether any constraint of the target follows `tran`. With `checkIsIk`, only for a target that IK moves.
    bool HasCstSouce(Ref<Transform> tran, bool checkIsIk) const;
    std::vector<Ref<Transform>> GetSouceTrans() const;

    // ---- Edit mode, in which the target moves freely. Leaving it takes new offsets from where the target is.

    void SetIsEdit(bool isEdit);
    void SetIsEdit2(bool isEdit) { SetIsEdit(isEdit); }

    // ---- Freezing single channels, which is not saved. Channels beyond `ScaleZ` are ignored.

    void SetFreeze(pb::ChannelAxis axis, bool isOn);
    /// Gives every constraint of the target the axes that it may drive: 0 freezes all, 7 none.
    void SetAllFreeze(AxisMask axes);
    /// Whether the channel is *driven*.
    bool GetFreeze(pb::ChannelAxis axis) const;
    static AxisMask CopyAxis(AxisMask origin, pb::ChannelAxis axis, bool isForbidden);

    // ---- Removal

    /// Removes what drives that kind of channel: moving, turning or scaling.
    void DeleteConstraint(pb::ChannelAxis axis);
    /// Takes the platform constraint off the target, and keeps the node.
    void RemoveCstByType(pb::ConstraintType type);
    /// Frees the target and removes this object from the scene.
    void DeleteAllConstraint();

private:
    /// A saved node comes with the target already where the constraint had put it.
    enum class Origin { Edit, Saved };

    struct SourceState {
        Ref<Transform> transform;
        Pose pose;  // In the world, when it was last seen to move.
    };

    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;

    void UpdateTargetTran();
    void ReleaseTarget();
    void RemoveSource(pb::ConstraintType type, int slider);
    void DisplaceByParent();
    bool HasAnySlider() const;
    bool IsOrphaned() const;
    /// Deletes the constraint after the delay, if it is still without sources or orphaned then.
    void DeleteLater(int delay_ms);

    // Applying a node.
    void Store(pb::ConstraintType type, std::optional<pb::ConstraintNode> node, Origin origin);
    void Apply(pb::ConstraintType type, Origin origin);
    Ref<Constraint> FindCst(pb::ConstraintType type) const;
    Ref<Transform> ResolveSource(pb::ConstraintType type, const pb::ConstraintSlider& slider);
    Transform& GetBindTran(ArchiveBase& source, const std::string& boneName);
    void UpdateIsPreCst(ArchiveBase& source);
    static Transform& FindBone(ArchiveBase& object, const std::string& boneName);

    // Following with IK.
    void UpdateCstSourceDic();
    void UpdateCstSource();
    Routine IStartCst();
    void ReleaseControl();
    void OnPlayChange(bool isPlaying) { isPlay = isPlaying; }
    void CheckPos();

    bool isClear = false;
    std::vector<SourceState> cstSouces;
    Ref<IKCtrl> tIkCtrl;
    Ref<IKCtrl> pressedControl;
    bool isStartCst = false;  // A source has moved since the routine last looked.
    RoutineHandle coroutine;
    bool isPlay = false;  // The rig of a source is playing an animation.
};

}  // namespace Kuvo3
