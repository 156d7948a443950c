#pragma once

#include "core/prelude.h"
#include "messages/Resources.pb.h"

namespace Kuvo3 {

/// One part of a scene model, which the user can select, move, hide, lock and delete by itself.
class SceneChild final : public Component {
public:
    int childIndex = 0;  ///< By which the host names it.
    /// Whether it is shown and whether it is locked; shared with the channel box.
    Shared<pb::TranInfo> tranInfo = MakeShared<pb::TranInfo>();
    bool isReflectChild = false;  ///< A tap on it selects the whole scene model.

    void SetActive(bool active);
    /// A locked part cannot be picked.
    void SetIsLock(bool isLock);

    /// The part with those below it.
    pb::SceneNode Archive() const;
    /// Applies a record of the same name, and goes on with the parts below that it lists.
    void Unpack(const pb::SceneNode& node);

private:
    void OnCreate() override { tranInfo->set_active(GetObject().IsActive()); }
};

}  // namespace Kuvo3
