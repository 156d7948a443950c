#pragma once

// What the animation pages that record a preview share: the quality and the frame fields of their recording settings,
// and what a person is told when nothing was recorded.

#include <string_view>
#include <vector>

#include "ui/widgets/buttons/button_params.h"

namespace KuvoLab::PageRows {

/// Takes the value of a frame field into the recorder's settings: "起始帧" is the first frame recorded, "结束帧" the
/// first that is not, "帧间隔" the step between them. A step below 1 would never reach the end, so it is refused with
/// a message and the step stays as it was. Other labels are ignored.
void TakeRecordFrameValue(std::string_view label, int value);

/// Says on the message line why the latest recording made no video.
void TellRecordingFailed();

/// The preview's qualities, each a button of one group that reports its label to `event`: the one of the recorder's
/// present size is selected.
std::vector<ButtonParams> RecordQualityButtons(std::string_view event);
/// Takes the quality that a button of that group reports as the recorder's size, when the button was switched on (the
/// group reports the one it leaves as well). False for a label of no quality.
bool TakeRecordQuality(std::string_view label, bool on);

}  // namespace KuvoLab::PageRows
