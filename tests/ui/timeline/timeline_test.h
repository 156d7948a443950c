#pragma once

#include <gmock/gmock.h>

#include "common/models/anim_model.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "core/world/ring.h"
#include "platform/assets/resources.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "platform/canvas/text.h"
#include "scene/props/archive_prop.h"
#include "ui/coordinator/coordinator_test.h"
#include "ui/coordinator/kuvo_lab_manager.h"
#include "ui/timeline/time_line.h"
#include "ui/timeline/time_line_controller.h"
#include "ui/timeline/track/time_line_track.h"
#include "ui/widgets/rows/button_group.h"

namespace Kuvo3 {

/// The editor on a phone with a prop selected and the timeline panel open, driven by taps, drags and typing.
class TimelineTest : public CoordinatorTest {
protected:
    explicit TimelineTest(const Device& device = Device{}) : CoordinatorTest(device) {
        Tap("时间线");
        RunFrames(2);

        prop = AddProp();
        Select(prop->index);
        EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
    }

    Ref<ArchiveProp> AddProp() {
        const size_t before = Ring::Get().Collect<ArchiveProp>().size();
        pb::AddProp request;
        request.set_id("pro_cylinder");
        request.set_path((Resources::InstallFolder() / "library/pro/pro_cylinder.kvb").string());
        Queue(request);
        RunUntil([before] { return Ring::Get().Collect<ArchiveProp>().size() > before; }, "the prop");
        RunFrames(2);
        return Ring::Get().Collect<ArchiveProp>().back();
    }

    void Select(int index) {
        pb::SelectObject select;
        select.set_object(index);
        Queue(select);
        RunFrames(2);
    }

    static Ref<KuvoLab::TimeLine> Panel() { return Manager()->timeline; }
    static KuvoLab::TimeLineController& Ruler() { return *Panel()->controller; }
    static KuvoLab::TimeLineTrack& Tracks() { return *Panel()->track; }
    static KuvoLab::AnimModel& Model() { return KuvoLab::AnimModel::Instance(); }

    /// The centre of a rectangle on the screen, in pixels.
    static Vec2 CentreOf(const Component& component) {
        if (const Ref<Canvas> canvas = Canvas::Of(component)) canvas->Refresh();
        return component.GetComponent<RectTransform>()->WorldRect().Center();
    }

    /// The screen pixels of one frame on the ruler.
    static float PixelsPerFrame() {
        const Rect area = Ruler().mainArea->WorldRect();
        return KuvoLab::TimeLine::FrameSpace() * (area.Size().x / Ruler().mainArea->Size().x);
    }

    /// Taps a button of the panel's rows, scrolling its row to either end when the button is out of sight there.
    void TapInPanel(std::string_view label) {
        for (const float end : {0.0f, 1.0f}) {
            for (KuvoLab::ButtonGroup* row :
                 {Panel()->group1.Get(), Panel()->group3.Get(), Panel()->extraGroup.Get()}) {
                if (row && row->scrollRect) row->scrollRect->SetNormalizedPosition(0, end);
            }
            RunFrames(1);
            if (!Matches(label).empty()) return Tap(label);
        }
        Tap(label);
    }

    /// A tap at a point of the screen.
    void TapAt(Vec2 point) { FingerDrag(point, {}); }

    /// Scrolls a button row to its end, where its last buttons are.
    static void ShowEndOf(KuvoLab::ButtonGroup& row) { row.scrollRect->SetNormalizedPosition(0, 1); }

    /// The key commands queued since `from`.
    std::vector<pb::AnimationKeyOperation> KeyOperations(size_t from) const {
        std::vector<pb::AnimationKeyOperation> found;
        for (size_t i = from; i < queued.size(); ++i) {
            if (queued[i].main() == pb::Command::AnimationKeyOperation)
                found.push_back(Unpack<pb::AnimationKeyOperation>(queued[i].details()));
        }
        return found;
    }

    Ref<ArchiveProp> prop;
};

}  // namespace Kuvo3
