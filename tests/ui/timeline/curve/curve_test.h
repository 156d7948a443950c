#pragma once

#include <gmock/gmock.h>

#include "animation/commands/animation_com.h"
#include "animation/keys/anim_com.h"
#include "common/models/anim_model.h"
#include "common/models/layer_model.h"
#include "core/events/event_manager.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "devtools/host/ui_probe.h"
#include "messages/Operation.pb.h"
#include "platform/assets/resources.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "platform/input/input.h"
#include "scene/props/archive_prop.h"
#include "ui/coordinator/coordinator_test.h"
#include "ui/editor_keys.h"
#include "ui/framework/base_view.h"
#include "ui/timeline/curve/curve_drawer.h"
#include "ui/timeline/curve/curve_widgets.h"
#include "ui/timeline/curve/time_line_curve.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/composites/group_buttons.h"

namespace Kuvo3 {

/// The editor on an empty scene with a cylinder prop selected and the curve editor open over the view, driven by
/// taps, drags and typing.
class CurveTest : public CoordinatorTest {
protected:
    using Curve = KuvoLab::TimeLineCurve;
    using Point = KuvoLab::TimeLineCurveElement;

    explicit CurveTest(const Device& device = Device{}) : CoordinatorTest(device) {
        EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND,
                                       [this](const std::string& text) { tips.push_back(text); });
        EventManager::AddEventListener(UIEvent::TIME_LINE_CURVE_ADD_UNDO, [this] { ++handleUndos; });
        TakeErrors();
        prop = AddProp();
        Select(prop->index);
    }

    /// Adds a cylinder prop and returns its object.
    Ref<ArchiveProp> AddProp() {
        const size_t before = Ring::Get().Collect<ArchiveProp>().size();
        pb::AddProp add;
        add.set_id("pro_cylinder");
        add.set_path((Resources::InstallFolder() / "library/pro/pro_cylinder.kvb").string());
        Queue(add);
        RunUntil([before] { return Ring::Get().Collect<ArchiveProp>().size() > before; }, "the prop");
        RunFrames(2);
        return Ring::Get().Collect<ArchiveProp>().back();
    }

    void Select(int index) {
        Queue(Msg<pb::UnSelectObject>(R"({"object": -1})"));
        RunFrames(2);
        pb::SelectObject select;
        select.set_object(index);
        Queue(select);
        RunFrames(2);
    }

    /// Keys every channel of the prop at `frame`, with its x at `x`.
    void KeyAt(int frame, float x) {
        AnimModel::Instance().TimeLine_Frame = frame;
        prop->GetTransform().SetLocalPosition({x, 0, 0});
        pb::AnimationKeyOperation key;
        key.set_index(prop->index);
        key.set_type(pb::AnimationKeyOperation::Add);
        key.set_beginframe(frame);
        key.set_endframe(frame);
        Queue(key);
        RunFrames(2);
    }

    /// Opens the curve editor on the selection, as the timeline panel does, with the plot at `frame`.
    void Open(int frame = 0) {
        if (!curve) {
            // An area like the timeline panel's, above the bottom rows.
            const Ref<RectTransform> area =
                RectTransform::Create("curveArea", KuvoLab::LayerModel::Instance().GetLayer(KuvoLab::KVUILayer::UI));
            area->SetAnchors({0.5f, 0});
            area->SetPivot({0.5f, 0});
            area->SetAnchoredPosition({0, 420});
            area->SetSizeDelta({1100, 700});
            curve = Curve::Create(Ref<Transform>(area->GetTransform()));
        }
        curve->Show();
        curve->Refresh(true);
        AnimModel::Instance().TimeLine_Frame = frame;
        curve->MoveToFrame(frame);
        RunFrames(2);
    }

    const AnimationCurveData* KeysOf(const std::string& channel, int layer = 0) const {
        const Ref<AnimCom> animation = prop->GetComponentInChildren<AnimCom>(Inactive::Include);
        if (!animation) return nullptr;
        const auto found = animation->animationLayers.find(layer);
        if (found == animation->animationLayers.end()) return nullptr;
        for (auto node = found->second.node_dict.begin(); node != found->second.node_dict.end(); ++node) {
            if (const AnimationCurveData* data = node.value().GetCurveData(channel)) return data;
        }
        return nullptr;
    }

    std::string Key(const std::string& channel) const { return Curve::ChannelKey(prop->index, "root", channel); }

    /// The key point of that channel at that frame.
    Ref<Point> PointAt(const std::string& channel, int frame) const {
        const auto found = curve->curveElementDic.find(Key(channel));
        if (found == curve->curveElementDic.end()) return nullptr;
        for (const Ref<Point>& point : found->second) {
            if (point && point->frame == frame) return point;
        }
        return nullptr;
    }

    static Vec2 CentreOf(const Component& component) {
        if (const Ref<Canvas> canvas = Canvas::Of(component)) canvas->Refresh();
        return component.GetComponent<RectTransform>()->WorldRect().Center();
    }

    void TapAt(Vec2 point) {
        KuvoLab::UiProbe::FeedTap(point);
        RunFrames(2);
    }

    /// The screen pixels of one plot unit.
    float PixelsPerUnit() const {
        const Rect world = curve->rightMain->WorldRect();
        return world.width / curve->rightMain->Size().x;
    }

    /// A press held still for longer than a box selection waits, then moved by each step and released.
    void HoldAndDrag(Vec2 from, const std::vector<Vec2>& steps, bool mouse) {
        const auto move = [&](TouchPhase phase, Vec2 at) {
            if (mouse) {
                Input::FeedMouseMove(at);
                if (phase == TouchPhase::Began) Input::FeedMouseButton(MouseButton::Left, true);
                if (phase == TouchPhase::Ended) Input::FeedMouseButton(MouseButton::Left, false);
            } else {
                Input::FeedTouch(0, phase, at);
            }
        };
        if (mouse) {
            Input::FeedMouseMove(from);
            RunFrames();
        }
        move(TouchPhase::Began, from);
        RunSeconds(0.7);
        for (const Vec2 step : steps) {
            move(TouchPhase::Moved, from += step);
            RunFrames();
        }
        move(TouchPhase::Ended, from);
        RunFrames(3);
    }

    /// A press on `from`, moved by each step, released; with the mouse or a finger.
    void DragFrom(Vec2 from, const std::vector<Vec2>& steps, bool mouse) {
        if (mouse) {
            MouseDrag(from, steps);
        } else {
            FingerDrag(from, steps);
        }
        RunFrames(2);
    }

    /// Taps the input of a titled group of the tool bar, types and ends the edit with Return.
    void TypeInto(const Ref<KuvoLab::GroupButton>& field, std::string_view text) {
        ASSERT_TRUE(field && !field->buttons.empty());
        TapAt(CentreOf(*field->buttons.front()));
        Input::FeedText(std::string(text));
        RunFrames();
        Input::FeedKey(Key::Return, true);
        Input::FeedKey(Key::Return, false);
        RunFrames(2);
    }

    template <class Message>
    std::vector<Message> QueuedOf(size_t from = 0) const {
        std::vector<Message> found;
        const pb::Command::Method method = MethodOf(*Message::descriptor());
        for (size_t i = from; i < queued.size(); ++i) {
            if (queued[i].main() == method) found.push_back(Unpack<Message>(queued[i].details()));
        }
        return found;
    }

    void Undo() {
        Queue(Msg<pb::OperHistory>(R"({"operType": "Last"})"));
        RunFrames(3);
    }

    Ref<ArchiveProp> prop;
    Ref<Curve> curve;
    std::vector<std::string> tips;
    int handleUndos = 0;
};

}  // namespace Kuvo3
