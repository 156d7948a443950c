#pragma once

#include "core/world/com_singleton.h"

namespace Kuvo3 {

class ArchiveConstraint;

/// Answers the host's constraint commands.
class ConstraintCom final : public ComSingleton<ConstraintCom> {
public:
    /// The constraint of that type on that target, made when there is none.
    Ref<ArchiveConstraint> GetArchiveConstraint(int targetIndex, pb::ConstraintType cstType,
                                                const std::string& targetBoneName, pb::CstBindTranType bType);
    /// Gives the node to the object's own constraint of that type.
    void UpdateConstraintNode(int targetIndex, const pb::ConstraintNode& cstNode);
};

}  // namespace Kuvo3
