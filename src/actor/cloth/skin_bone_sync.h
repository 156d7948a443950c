#pragma once

#include <vector>

#include "core/prelude.h"
#include "platform/base/ordered_map.h"

namespace Kuvo3 {

/// Sits on a worn piece, and hangs its bones on the body's so that whatever is below them follows every pose. They
/// still belong to the piece, and are destroyed with it.
class SkinBoneSync final : public Component {
public:
    /// From a bone of the piece to its namesake in the body.
    using BonePairs = OrderedMap<Ref<Transform>, Ref<Transform>>;

    bool isInit = false;                   ///< `InitBone` has run.
    std::vector<Ref<Transform>> boneList;  ///< What the last `SetSyncBone` attached.

    /// Outside the character editor it runs `InitBone` first.
    void SetSyncBone(const BonePairs& dic);

    /// Gives the piece's swinging bones handles on the actor's rig, once, if the piece is a humanoid with a head.
    void InitBone();

private:
    void OnDestroy() override;
};

}  // namespace Kuvo3
