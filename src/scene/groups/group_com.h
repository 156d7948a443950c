#pragma once

#include <vector>

#include "core/undo/commits.h"
#include "core/world/com_singleton.h"
#include "core/world/go_entity.h"
#include "messages/Operation.pb.h"
#include "platform/base/ordered_map.h"

namespace Kuvo3 {

class ArchiveGroup;

/// Groups and ungroups the selection, each as one step of the undo history, and copies groups.
class GroupCom final : public ComSingleton<GroupCom> {
public:
    /// Carries the request out, and returns the step for the caller to record.
    Shared<OptAddAndDeleteCommit> OnEditGroup2(const pb::EditGroup& request);

    /// Groups those of the entries that are whole objects. Neither selects the group nor records a step.
    Ref<GoEntity> CreateGroupByTranInfos(const std::vector<Shared<ObjTranInfo>>& entries);

    /// A copy with all members. `indexMap` gets a pair for each member, from its index to that of its copy.
    Ref<GoEntity> CopyGroup(Ref<ArchiveGroup> old, OrderedMap<int, int>& indexMap);

private:
    void OnCreate() override;

    void OnEditGroup(const pb::EditGroup& request);
    static void OnEditGroupHistory(const Any& data, const OptionalNode& node);
};

}  // namespace Kuvo3
