#pragma once

// What the animation pages that record a preview share: the frame fields of their recording settings.

#include <string_view>

namespace KuvoLab::PageRows {

/// Takes the value of a frame field into the recorder's settings: "起始帧" is the first frame recorded, "结束帧" the
/// first that is not, "帧间隔" the step between them. A step below 1 would never reach the end, so it is refused with
/// a message and the step stays as it was. Other labels are ignored.
void TakeRecordFrameValue(std::string_view label, int value);

}  // namespace KuvoLab::PageRows
