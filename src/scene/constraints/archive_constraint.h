#pragma once

#include "scene/archive/archive_base.h"

namespace Kuvo3 {

/// Makes its target follow other objects.
class ArchiveConstraint final : public ArchiveBase {
public:
    void Unpack(const pb::ArchiveNode& node) override;
    int targetIndex = 0;
    Ref<Transform> GetTargetTran();
    void SetIsEdit(bool isEdit);
};

}  // namespace Kuvo3
