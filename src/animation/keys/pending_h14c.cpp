/*
 * Both conversions hand their own name to NotBuilt and yield no clip, so callers must test the
 * optional.
 */
#include "animation/keys/anim_com.h"
#include "core/not_built.h"

namespace Kuvo3 {

std::optional<pb::KuvoTimeLineClip> AnimCom::CovertToClip() {
    NotBuilt("AnimCom::CovertToClip");
    return std::nullopt;
}

std::optional<pb::KuvoTimeLineClip> AnimCom::CoverDriveToClip() {
    NotBuilt("AnimCom::CoverDriveToClip");
    return std::nullopt;
}

}  // namespace Kuvo3
