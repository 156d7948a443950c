#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/world/com_singleton.h"
#include "messages/Operation.pb.h"
#include "platform/base/ordered_map.h"

namespace Kuvo3 {

class ArchiveBase;
class ArchiveConstraint;

/// Answers the host's constraint command, and keeps constraints in step with objects that are copied or deleted. Each
/// constraint is a scene object, known by its target (an entity index, a bone name and the kind of that) and its type.
class ConstraintCom final : public ComSingleton<ConstraintCom> {
public:
    using IndexMap = OrderedMap<int, int>;  ///< From each copied object to its copy.

    /// The constraint of that type on that target, made when there is none.
    Ref<ArchiveConstraint> GetArchiveConstraint(int targetIndex, pb::ConstraintType cstType,
                                                const std::string& targetBoneName, pb::CstBindTranType bType);
    /// Its node, without making anything.
    std::optional<pb::ConstraintNode> GetConstraint(int targetIndex, pb::ConstraintType cstType,
                                                    const std::string& targetBoneName, pb::CstBindTranType bType) const;
    /// Gives the node to the object's own constraint of that type.
    void UpdateConstraintNode(int targetIndex, const pb::ConstraintNode& cstNode);

    /// The weight of the source `index`, or for -1 of the whole node, from 0 to 100. What does not exist reads 0.
    void SetConstraintWeight(int targetIndex, pb::ConstraintType cstType, float weight, int index,
                             const std::string& targetBoneName, pb::CstBindTranType bType);
    float GetConstraintWeight(int targetIndex, pb::ConstraintType cstType, int index, const std::string& targetBoneName,
                              pb::CstBindTranType bType) const;

    // ---- Channels. These act on every constraint whose target is `tran`.

    /// Whether a constraint drives the channel.
    static bool GetFreeze(const Transform& tran, pb::ChannelAxis axis);
    void SetConstraintForbidden(const Transform& tran, pb::ChannelAxis axis, bool isForbidden);
    void SetConstraintAllForbidden(const Transform& tran, bool isForbidden);
    void DeleteConstraint(const Transform& tran, pb::ChannelAxis axis) { SetConstraintForbidden(tran, axis, true); }
    /// For a whole object, those of its bones and controls go too.
    void DeleteAllConstraint(const Transform& tran);

    // ---- Deleting and copying objects

    /// Has all constraints stop following the object.
    void CheckDeleteTarget(int actorIndex);
    void CheckDeleteBySelfIndex(int propIndex) { CheckDeleteTarget(propIndex); }
    /// Deletes those that a storyboard pose has brought.
    void DeleteAllPoseConstraint();

    /// Copies each object that follows `originAr`, and has the copy follow `newAr` alone in the same way.
    void CheckAddConstraintByCopy(const ArchiveBase& originAr, const ArchiveBase& newAr, IndexMap& indexMap);
    /// Copies the props and actors that hang directly under `originAr`, and theirs, to `newAr`.
    void CheckAddParentByCopy(const ArchiveBase& originAr, const ArchiveBase& newAr, IndexMap& indexMap);

    // ---- Relations

    /// For each constraint that follows the object: its target, and then the constraint itself.
    std::vector<Ref<ArchiveBase>> CheckConstraintSlider(const ArchiveBase& originAr) const;
    /// Whether the object is the target of one.
    bool HasConstraint(const ArchiveBase& ar) const;
    /// The IK controls that follow `keyTran`, or something that follows it, and so need a key when it gets one.
    std::vector<Ref<Transform>> CheckAddAnimKey(Ref<Transform> keyTran) const;

private:
    void OnCreate() override;
    void OnEditConstraintNode(pb::EditConstraintNode request);
    void RecordStep(const pb::EditConstraintNode& request, ArchiveConstraint& constraint);
    void OnEditConstraintNodeHistory(const pb::EditConstraintNode& step);
};

}  // namespace Kuvo3
