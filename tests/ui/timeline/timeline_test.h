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
#include "ui/timeline/track/time_line_track_elements.h"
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

    /// Brings a frame to the middle of the views, as a frame jump does.
    void GoTo(int frame) {
        EventManager::Post(UIEvent::TIME_LINE_PANEL_UPDATE, frame);
        RunFrames(2);
    }

    /// Keys the prop's x alone at these (frame, value) pairs.
    void KeyX(std::initializer_list<std::pair<int, float>> keys) {
        for (const auto& [frame, x] : keys) {
            Model().TimeLine_Frame = frame;
            Vec3 at = prop->GetTransform().LocalPosition();
            at.x = x;
            prop->GetTransform().SetLocalPosition(at);
            pb::AnimationKeyOperation key;
            key.set_index(prop->index);
            key.set_type(pb::AnimationKeyOperation::Add);
            key.set_channel("localPosition.x");
            key.set_neettosaveundo(true);
            Queue(key);
            RunFrames(2);
        }
    }

    /// Puts a clip on the object's track of that kind, as a host does.
    void AddClip(int index, pb::KuvoTimelineTrackType kind, const std::string& name, float begin, float end,
                 const google::protobuf::Message& ext) {
        pb::TimelineClipOperation add;
        add.set_opertype(pb::TimelineClipOperation::Add);
        add.set_objindex(index);
        add.set_tracktype(kind);
        add.mutable_clipdata()->set_clipname(name);
        add.mutable_clipdata()->set_begin(begin);
        add.mutable_clipdata()->set_end(end);
        add.mutable_clipdata()->mutable_clipdata()->PackFrom(ext);
        Queue(add);
        RunFrames(2);
    }

    /// Opens the track view with the mode button: rulers, curves, then tracks.
    void OpenTracks() {
        TapInPanel("面板样式");
        TapInPanel("面板样式");
        ASSERT_TRUE(Tracks().IsShowing());
    }

    /// Unfolds a group of rows by its fold button.
    void Unfold(const std::string& group) {
        for (const auto& [index, row] : Tracks().groupTracks) {
            if (row->view->text->GetText() == group)
                TapAt(CentreOf(*row->view->extend->GetTransform().GetObject().GetComponent<RectTransform>()));
        }
        RunFrames(2);
    }

    /// The frames that the ruler marks as keyed.
    static std::vector<int> Marks() {
        std::vector<int> frames;
        for (const auto& [frame, tick] : Ruler().keyDic) frames.push_back(frame);
        return frames;
    }

    /// One step back or forth in the scene's history, and the panel shown anew.
    void Undo() { StepHistory(R"({"operType": "Last"})"); }
    void Redo() { StepHistory(R"({"operType": "Next"})"); }

    Ref<ArchiveProp> prop;

private:
    void StepHistory(const char* request) {
        Queue(Msg<pb::OperHistory>(request));
        RunFrames(3);
        EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
        RunFrames(2);
    }
};

}  // namespace Kuvo3
