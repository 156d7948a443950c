#include "ui/pages/record_frame_values.h"

#include "animation/recording/record_com.h"
#include "ui/pages/page_rows.h"

namespace KuvoLab::PageRows {

void TakeRecordFrameValue(std::string_view label, int value) {
    RecordSettings& settings = RecordCom::Settings();
    if (label == "起始帧") {
        settings.recordBeginFrame = value;
    } else if (label == "结束帧") {
        settings.recordEndFrame = value;
    } else if (label == "帧间隔") {
        if (value < 1) return Feedback("帧间隔至少为1");
        settings.recordFrameSpace = value;
    }
}

}  // namespace KuvoLab::PageRows
