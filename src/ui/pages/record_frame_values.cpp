/*
 * Moves values between the recorder's settings and the labels of page buttons, and puts the
 * recorder's last fault into words. The settings sit in RecordCom, so pages that use these
 * functions edit the same ones.
 */
#include "ui/pages/record_frame_values.h"

#include "animation/recording/record_com.h"
#include "core/world/world.h"
#include "ui/pages/page_rows.h"

namespace KuvoLab::PageRows {
namespace {

/// The preview's qualities: the side of the square video, in pixels.
struct Quality {
    std::string_view label;
    int side;
};
// The label is both the button's text and the key by which TakeRecordQuality finds the side again.
constexpr Quality kQualities[] = {{"高", 512}, {"中", 256}, {"低", 128}};

struct FaultText {
    RecordFault fault;
    std::string_view text;
};
// A fault without an entry here produces no message.
constexpr FaultText kFaultTexts[] = {
    {RecordFault::Busy, "正在录制，请等它录完"},
    {RecordFault::NoFrames, "结束帧须晚于起始帧，没有可录的帧"},
    {RecordFault::Settings, "录制设置无法录成视频"},
    {RecordFault::Writing, "录制失败，没有录下视频"},
};

}  // namespace

void TakeRecordFrameValue(std::string_view label, int value) {
    RecordSettings& settings = RecordCom::Settings();
    if (label == "起始帧") {
        settings.recordBeginFrame = value;
    } else if (label == "结束帧") {
        settings.recordEndFrame = value;
    } else if (label == "帧间隔") {
        // A step of 0 ends here with the message, before the setting is touched.
        if (value < 1) return Feedback("帧间隔至少为1");
        settings.recordFrameSpace = value;
    }
}

void TellRecordingFailed() {
    const RecordFault fault = World::Com<RecordCom>()->lastFault;
    for (const FaultText& entry : kFaultTexts) {
        if (entry.fault == fault) return Feedback(std::string(entry.text));
    }
}

std::vector<ButtonParams> RecordQualityButtons(std::string_view event) {
    // The width stands for both sides, as TakeRecordQuality sets them equal. A width of 300
    // matches no entry and leaves all three buttons unselected.
    const int side = RecordCom::Settings().recordWidth;
    std::vector<ButtonParams> buttons;
    for (const Quality& quality : kQualities) {
        buttons.push_back(Labelled(std::string(quality.label), ButtonType::GroupToggle2,
                                   side == quality.side ? ButtonState::Selected : ButtonState::UnSelected, event));
    }
    return buttons;
}

bool TakeRecordQuality(std::string_view label, bool on) {
    const Quality* quality = FindRoute(kQualities, label);
    if (!quality) return false;
    // Going from 512 to 256, the report of "高" going off is accepted but changes nothing; "中"
    // going on sets the size.
    if (!on) return true;
    RecordSettings& settings = RecordCom::Settings();
    settings.recordWidth = settings.recordHeight = quality->side;
    return true;
}

}  // namespace KuvoLab::PageRows
