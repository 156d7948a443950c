/*
 * Tells the user that a model's size is out of proportion and, on request, queues the edits that
 * rescale it. Offer stores the entity index and the factor and shows the view; the scale button
 * hides it and sends both on, while the other button only hides it.
 */
#include "ui/framework/model_size_view.h"

#include "core/bus/protocal_tools.h"
#include "messages/Operation.pb.h"
#include "platform/canvas/button.h"
#include "platform/canvas/text.h"

namespace KuvoLab {

std::string ReadableLength(float metres) {
    const auto shown = [](float value, const char* unit) { return fmt::format("{:.3g}{}", value, unit); };
    if (metres < 0.01f) return shown(metres * 1000, "毫米");
    // Each test relies on the ones before it: 0.256 is not under 0.01 but is under 1, so it reads
    // 25.6厘米, and 1500 falls through to 1.5千米.
    if (metres < 1) return shown(metres * 100, "厘米");
    if (metres < 1000) return shown(metres, "米");
    return shown(metres / 1000, "千米");
}

void ModelSizeView::Init() {
    BindRequired(message, "body/message");
    BindRequired(scaleButton, "body/scale");
    BindRequired(keepButton, "body/keep");
    scaleButton->clicked.Add(this, [this] { ScaleModel(); });
    keepButton->clicked.Add(this, [this] { OnHide(); });
}

void ModelSizeView::Offer(int index, const std::string& name, float side, float scale) {
    index_ = index;
    scale_ = scale;
    // A factor under 1 shrinks the model, so it came in too large: side 50 with scale 0.04 is
    // announced as 50米 that becomes 2米.
    const bool large = scale < 1;
    message->SetText(fmt::format("“{}”有{}大，远{}于人物，在视图里可能{}。缩放后为{}。", name, ReadableLength(side),
                                 large ? "大" : "小", large ? "看不全" : "看不清", ReadableLength(side * scale)));
    OnShow();
}

void ModelSizeView::ScaleModel() {
    OnHide();
    // Each channel edit first makes the model the selection, so the framing that follows shows it.
    for (const pb::ChannelAxis axis : {pb::ScaleX, pb::ScaleY, pb::ScaleZ}) {
        pb::EditChannelBoxNode edit;
        edit.set_opertype(pb::EditChannelBoxNode::SetCurValue);
        edit.set_caxis(axis);
        edit.set_optvalue(scale_);
        edit.set_optindex(index_);
        ProtocalTools::QueueProtocal(pb::Command::EditChannelBoxNode, edit);
    }
    // The framing request is queued behind the three scale edits.
    pb::UpdateBoxShow frame;
    frame.set_stype(pb::UpdateBoxShow::Select);
    ProtocalTools::QueueProtocal(pb::Command::UpdateBoxShow, frame);
}

}  // namespace KuvoLab
