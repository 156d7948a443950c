#pragma once

#include <vector>

#include "scene/archive/archive_base.h"

namespace Kuvo3 {

/// Objects that move, turn and scale as one. They hang in its child container, and are deleted along with it.
class ArchiveGroup final : public ArchiveBase {
public:
    ArchiveGroup();

    /// In the order in which they joined. A member that was deleted or taken out stays listed.
    std::vector<Ref<ArchiveBase>> members;
    int groupIndex = 0;            ///< The lowest number that no other group had; it is in the default name.
    bool isScene = false;          ///< Made from a scene template, and shown to the host as a scene.
    bool isByGlobalColor = false;  ///< It goes when the next colour preset is applied. Not saved.

    pb::ArchiveNode Archive() override;
    void Unpack(const pb::ArchiveNode& node) override;
    pb::ArchiveNode Snapshot() override;
    void OnUndo(pb::Command::Method optKey, const pb::ArchiveNode& node, const Any& data) override;

    /// The member stays where it is in the world.
    void AddToGroup(Ref<ArchiveBase> member);
    /// Hands the members to the group's parent, and deletes the group and its own constraints.
    void RemoveGroup();
    /// What hangs in the container now, in child order.
    std::vector<Ref<ArchiveBase>> GetGroupMembers() const;

    /// Moves the pivot to the members' centre or to the origin, and turns it upright, without moving the members.
    void ResetAlignCenter(bool isToZero);
    void ResetAxis() override { ResetAlignCenter(true); }

    /// Lines the members up with the first one, along one axis of the world.
    void ResetAlignX() { AlignMembers(0); }
    void ResetAlignY() { AlignMembers(1); }
    void ResetAlignZ() { AlignMembers(2); }

private:
    void OnCreate() override;
    void OnDestroy() override;

    void AlignMembers(int axis);
};

}  // namespace Kuvo3
