/*
 * Each mask query calls `NotBuilt` with its own name; the results are a zero-sized frame, switched
 * off, and no list.
 */
#include "core/not_built.h"
#include "viewport/cameras/camera_com.h"

namespace Kuvo3 {

CameraCom::HollowOutMask CameraCom::GetHollowOutMaskByIndex(int) const {
    NotBuilt("CameraCom::GetHollowOutMaskByIndex");
    return {0, 0, 0, false};
}

std::optional<std::vector<int>> CameraCom::IsInsideMask(float, float) const {
    NotBuilt("CameraCom::IsInsideMask");
    return std::nullopt;
}

}  // namespace Kuvo3
