#pragma once

#include "common/vocabulary/bone_path.h"
#include "core/prelude.h"

namespace KuvoLab {

class IKCtrl;

/// The handle of one bone, on the bone's own object.
class FKBone final : public Component {
public:
    BonePath bonePath = BonePath::None;
    Ref<IKCtrl> fkBindIK;  ///< The control that stands on this bone, if any.
};

}  // namespace KuvoLab
