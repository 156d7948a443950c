// Key edits in the curve editor that once lost or invented keys: box drags, sideways drags, typed values on a box
// selection, deletes between selected keys, keys of another layer, typed text that is not a number.

#include <ranges>
#include <set>

#include "platform/canvas/text.h"
#include "ui/editor_keys.h"
#include "ui/timeline/curve/curve_test.h"

namespace Kuvo3 {
namespace {

constexpr const char* kX = "localPosition.x";

class CurveEdits : public CurveTest {
protected:
    /// Keys x at each frame with its value, then opens the editor on the x row at `frame`.
    void KeysAndOpen(std::initializer_list<std::pair<int, float>> keys, int frame) {
        for (const auto& [at, value] : keys) KeyAt(at, value);
        Open(frame);
        Tap("位移X");
        RunFrames(2);
    }

    std::map<int, float> XKeys() const {
        std::map<int, float> values;
        for (const auto& [frame, key] : KeysOf(kX)->keyMap) values[frame] = key.value();
        return values;
    }

    /// Holds a finger (or the mouse) still beside the first key, then draws a box over to the far side of the last.
    void BoxSelect(const std::vector<int>& frames, bool mouse) {
        Vec2 low{1e9f, 1e9f}, high{-1e9f, -1e9f};
        for (const int frame : frames) {
            const Vec2 at = CentreOf(*PointAt(kX, frame));
            low = platform::Min(low, at);
            high = platform::Max(high, at);
        }
        const Vec2 margin{12, 12};
        HoldAndDrag(low - margin, {(high - low + margin * 2.0f) * 0.5f, (high - low + margin * 2.0f) * 0.5f}, mouse);
    }

    float FramePixels() const { return 54.2f * PixelsPerUnit(); }
};

class CurveBoxDrag : public CurveEdits, public testing::WithParamInterface<bool> {};

TEST_P(CurveBoxDrag, KeysOneFrameApartDraggedTogetherMoveAsOne) {
    const bool mouse = GetParam();
    KeysAndOpen({{10, 1}, {11, 2}}, 10);
    BoxSelect({10, 11}, mouse);
    ASSERT_TRUE(curve->isMultiSelectElements);
    ASSERT_EQ(curve->multiSelectElements.size(), 2u);
    const float step = FramePixels() / 2;
    DragFrom(CentreOf(*PointAt(kX, 10)), {{step, 0}, {step, 0}}, mouse);
    EXPECT_EQ(XKeys(), (std::map<int, float>{{11, 1}, {12, 2}}));
    // The drag was one step of the undo history.
    Undo();
    EXPECT_EQ(XKeys(), (std::map<int, float>{{10, 1}, {11, 2}}));
}

INSTANTIATE_TEST_SUITE_P(Pointers, CurveBoxDrag, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Mouse" : "Finger"; });

TEST_F(CurveEdits, AKeyDraggedAcrossTimeKeepsItsValueWhereverThatLies) {
    KeysAndOpen({{10, 80}, {30, 0}}, 10);
    Tap("横向");
    const Ref<Point> point = PointAt(kX, 10);
    ASSERT_TRUE(point);
    // The key lies far above the plot's rows, so scroll it into view before tapping it.
    curve->scrollRect->SetNormalizedPosition(1, (80.0f / 200 + 0.5f));
    RunFrames(2);
    TapAt(CentreOf(*point));
    ASSERT_EQ(curve->curElement, point);
    const float step = FramePixels() / 2;
    DragFrom(CentreOf(*point), {{step, step}, {step, step}}, false);
    EXPECT_EQ(XKeys(), (std::map<int, float>{{11, 80}, {30, 0}}));
}

struct PastAnEnd {
    const char* name;
    int from;       ///< The key's frame, two frames inside the range of 10 to 20.
    float towards;  ///< -1 to the left, 1 to the right.
    int to;
    bool mouse;
};

class CurveDragPastAnEnd : public CurveEdits, public testing::WithParamInterface<PastAnEnd> {};

TEST_P(CurveDragPastAnEnd, AKeyDraggedPastAnEndOfTheRangeStopsThereWithATip) {
    const PastAnEnd& drag = GetParam();
    AnimModel::Instance().animBeginFrame = 10;
    AnimModel::Instance().animEndFrame = 20;
    KeysAndOpen({{drag.from, 1}}, drag.from);
    const Ref<Point> point = PointAt(kX, drag.from);
    TapAt(CentreOf(*point));
    const Vec2 step{drag.towards * FramePixels(), 0};
    DragFrom(CentreOf(*point), {step, step, step, step}, drag.mouse);
    EXPECT_EQ(XKeys(), (std::map<int, float>{{drag.to, 1}}));
    EXPECT_THAT(tips, testing::Contains("关键帧不能移出动画范围"));
}

INSTANTIATE_TEST_SUITE_P(Ends, CurveDragPastAnEnd,
                         testing::Values(PastAnEnd{"EndByMouse", 18, 1, 20, true},
                                         PastAnEnd{"EndByFinger", 18, 1, 20, false},
                                         PastAnEnd{"StartByMouse", 12, -1, 10, true},
                                         PastAnEnd{"StartByFinger", 12, -1, 10, false}),
                         [](const testing::TestParamInfo<PastAnEnd>& info) { return std::string(info.param.name); });

TEST_F(CurveEdits, AValueTypedOnABoxSelectionReachesEveryKeyInOneUndoStep) {
    KeysAndOpen({{10, 1}, {12, 2}, {14, 5}}, 12);
    BoxSelect({10, 12}, false);
    ASSERT_EQ(curve->multiSelectElements.size(), 2u);
    const size_t before = World::Com<AnimationCom>()->undoKeyStack.size();
    TypeInto(curve->valueBtn, "7");
    EXPECT_EQ(World::Com<AnimationCom>()->undoKeyStack.size(), before + 1);
    EXPECT_EQ(XKeys(), (std::map<int, float>{{10, 7}, {12, 7}, {14, 5}}));
    Undo();
    EXPECT_EQ(XKeys(), (std::map<int, float>{{10, 1}, {12, 2}, {14, 5}}));
}

TEST_F(CurveEdits, TextThatIsNoFiniteNumberIsRefusedWithATip) {
    KeysAndOpen({{10, 1}}, 10);
    TapAt(CentreOf(*PointAt(kX, 10)));
    const size_t undos = World::Com<AnimationCom>()->undoKeyStack.size();
    for (const char* text : {"NaN", "", "-", "inf", "1e99", "2x"}) {
        SCOPED_TRACE(text);
        tips.clear();
        curve->OnInputChanged(text, std::string("数值"));
        EXPECT_FLOAT_EQ(KeysOf(kX)->keyMap.at(10).value(), 1);
        EXPECT_EQ(tips.size(), 1u);
    }
    EXPECT_EQ(World::Com<AnimationCom>()->undoKeyStack.size(), undos);
    // A step between rows must be above 0: 0 would put every row on the same value.
    for (const char* text : {"0", "-2"}) {
        tips.clear();
        curve->OnInputChanged(text, std::string("横轴数值"));
        EXPECT_FLOAT_EQ(curve->ystep, 1) << text;
        EXPECT_EQ(tips.size(), 1u) << text;
    }
    curve->OnInputChanged("0.5", std::string("横轴数值"));
    EXPECT_FLOAT_EQ(curve->ystep, 0.5f);
    // And the service itself never stores a value that is not a number.
    pb::AnimationCurveOperation edit;
    edit.set_index(prop->index);
    edit.set_path("root");
    edit.set_channel(kX);
    edit.set_frameindex(10);
    edit.mutable_data()->set_time(10.0f / 24);
    edit.mutable_data()->set_value(std::numeric_limits<float>::quiet_NaN());
    TakeErrors();
    World::Com<AnimationCom>()->CurveOperation(edit);
    EXPECT_FLOAT_EQ(KeysOf(kX)->keyMap.at(10).value(), 1);
}

TEST_F(CurveEdits, DeletingSelectedKeysLeavesTheUnselectedKeyBetweenThem) {
    // The key between lies above the box, so only the keys at 10 and 20 are selected.
    KeysAndOpen({{10, 1}, {15, 4}, {20, 1}}, 15);
    BoxSelect({10, 20}, false);
    ASSERT_EQ(curve->multiSelectElements.size(), 2u);
    const size_t from = queued.size();
    // The panel's "删除帧" sends this once the editor has a selection.
    World::Com<AnimationCom>()->editingLayers = {1};
    ASSERT_TRUE(curve->HasSelect());
    curve->SendSelectedKeyInfo(pb::AnimationKeyOperation::Delete);
    RunFrames(3);
    const auto deletes = QueuedOf<pb::AnimationKeyOperation>(from);
    ASSERT_EQ(deletes.size(), 2u);
    for (const auto& operation : deletes) {
        EXPECT_EQ(operation.beginframe(), operation.endframe());
        // The keys shown are the base layer's, whichever layer is being edited.
        EXPECT_EQ(operation.layerindex(), 0);
    }
    EXPECT_TRUE(deletes[0].neettosaveundo());
    EXPECT_FALSE(deletes[1].neettosaveundo());
    EXPECT_EQ(XKeys(), (std::map<int, float>{{15, 4}}));
}

TEST_F(CurveEdits, APasteCentredOnTheFrameKeepsAnOddSpanWhole) {
    KeysAndOpen({{10, 1}, {11, 2}, {13, 3}}, 11);
    BoxSelect({10, 11, 13}, false);
    ASSERT_EQ(curve->multiSelectElements.size(), 3u);
    curve->SendSelectedKeyInfo(pb::AnimationKeyOperation::Copy);
    RunFrames(3);
    AnimModel::Instance().TimeLine_Frame = 30;
    curve->MoveToFrame(30);
    RunFrames(2);
    curve->SendSelectedKeyInfo(pb::AnimationKeyOperation::Paste);
    RunFrames(3);
    // Three frames long, centred a frame early: neither squeezed nor stretched.
    EXPECT_EQ(XKeys(), (std::map<int, float>{{10, 1}, {11, 2}, {13, 3}, {29, 1}, {30, 2}, {32, 3}}));
}

}  // namespace
}  // namespace Kuvo3

namespace Kuvo3 {
namespace {

// "框显全部" on a selected key frames it between its neighbours, or two frames either side when it is alone.
TEST_F(CurveEdits, FramingASelectedKeyZoomsToItsNeighbours) {
    std::vector<int> zooms, frames;
    EventManager::AddEventListener(UIEvent::TIME_LINE_PANEL_SCALE2, [&](int zoom) { zooms.push_back(zoom); });
    EventManager::AddEventListener(UIEvent::TIME_LINE_PANEL_UPDATE, [&](int frame) { frames.push_back(frame); });
    KeysAndOpen({{10, 1}, {20, 3.7f}, {30, 2}}, 20);
    TapAt(CentreOf(*PointAt(kX, 20)));
    ASSERT_TRUE(curve->curElement);
    Tap("框显全部");
    // 964.76 / 2.71 / 20 × 0.9, truncated.
    EXPECT_THAT(zooms, testing::ElementsAre(16));
    EXPECT_THAT(frames, testing::ElementsAre(20));
    EXPECT_FLOAT_EQ(curve->ystep, 1);
}

TEST_F(CurveEdits, ALockedChannelsKeysTakeNoTapAndNoBox) {
    KeysAndOpen({{10, 1}, {12, 2}}, 10);
    Tap("锁定通道");
    TapAt(CentreOf(*PointAt(kX, 10)));
    EXPECT_FALSE(curve->curElement);
    BoxSelect({10, 12}, false);
    EXPECT_TRUE(curve->multiSelectElements.empty());
    Tap("解锁通道");
    TapAt(CentreOf(*PointAt(kX, 10)));
    EXPECT_EQ(curve->curElement, PointAt(kX, 10));
}

}  // namespace
}  // namespace Kuvo3

namespace Kuvo3 {
namespace {

TEST_F(CurveEdits, DeletingBoxedKeysOfTwoObjectsIsOneUndoStep) {
    const Ref<ArchiveProp> first = prop;
    KeyAt(10, 1);
    KeyAt(20, 2);
    const Ref<ArchiveProp> second = prop = AddProp();
    KeyAt(10, 1);
    KeyAt(20, 2);
    Select(second->index);
    Queue(Msg<pb::SetSelectionMode>(R"({"mode": "Multi"})"));
    pb::SelectObject select;
    select.set_object(first->index);
    Queue(select);
    RunFrames(2);
    Open(10);
    // Both objects' x rows show their keys, which lie on one another; the box takes those at frame 10 of both. The
    // second object's rows lie below the list's fold, so its row is picked as a tap on it would.
    Tap("多选通道");
    for (const auto& [key, row] : curve->leftButtonDic) {
        if (row->channel == kX) curve->OnChildClick(key);
    }
    RunFrames(2);
    BoxSelect({10}, false);
    const auto objects =
        curve->multiSelectElements | std::views::transform([](const Ref<Point>& point) { return point->objIndex; });
    ASSERT_EQ(std::set<int>(objects.begin(), objects.end()), (std::set<int>{first->index, second->index}));
    curve->SendSelectedKeyInfo(pb::AnimationKeyOperation::Delete);
    RunFrames(3);
    const auto xOf = [&](const Ref<ArchiveProp>& object) {
        prop = object;
        return XKeys();
    };
    ASSERT_EQ(xOf(first), (std::map<int, float>{{20, 2}}));
    ASSERT_EQ(xOf(second), (std::map<int, float>{{20, 2}}));
    Undo();
    EXPECT_EQ(xOf(first), (std::map<int, float>{{10, 1}, {20, 2}}));
    EXPECT_EQ(xOf(second), (std::map<int, float>{{10, 1}, {20, 2}}));
}

}  // namespace
}  // namespace Kuvo3
