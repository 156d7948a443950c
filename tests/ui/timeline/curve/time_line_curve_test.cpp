// The curve editor driven as an animator drives it: rows tapped, keys tapped and dragged, values typed, handles turned.

#include "platform/canvas/text.h"
#include "ui/timeline/curve/curve_templates.h"
#include "ui/timeline/curve/curve_test.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;

constexpr const char* kX = "localPosition.x";

class CurveEditor : public CurveTest {
protected:
    CurveEditor() {
        KeyAt(20, 0);
        Open(20);
    }

    /// Taps the row of that label, then the key of `channel` at `frame`.
    void SelectKey(const std::string& row, const std::string& channel, int frame) {
        Tap(row);
        RunFrames(2);
        const Ref<Point> point = PointAt(channel, frame);
        ASSERT_TRUE(point) << channel << " at " << frame;
        TapAt(CentreOf(*point));
        ASSERT_EQ(curve->curElement, point);
    }
};

TEST_F(CurveEditor, ListsTheObjectAndItsChannelsAndEditsATappedKeyByTyping) {
    std::vector<std::string> labels;
    for (const auto& [key, row] : curve->leftButtonDic) {
        if (row->GetObject().IsActive()) labels.push_back(row->text->GetText());
    }
    ASSERT_EQ(labels.size(), 11u);
    EXPECT_EQ(labels[0], fmt::format("pro_cy#{}", prop->index));
    EXPECT_THAT(std::vector(labels.begin() + 1, labels.end()),
                ElementsAre("位移X", "位移Y", "位移Z", "旋转X", "旋转Y", "旋转Z", "缩放X", "缩放Y", "缩放Z", "可见性"));
    const auto& objectRow = *curve->leftButtonDic.at(0);
    EXPECT_TRUE(objectRow.isSelected);
    EXPECT_EQ(objectRow.GetComponent<RectTransform>()->AnchoredPosition(), (Vec2{2.71f, -84.27f}));
    EXPECT_NEAR(curve->leftButtonDic.at(1)->GetComponent<RectTransform>()->AnchoredPosition().x, 43.49f, 1e-3);
    EXPECT_NEAR(curve->leftArea->Size().y, 926.97f, 1e-2);
    EXPECT_EQ(curve->leftButtonDic.at(1)->text->color, (Color{1, 0, 37.0f / 255, 1}));
    EXPECT_EQ(curve->leftButtonDic.at(10)->text->color, kWhite);

    SelectKey("位移X", kX, 20);
    const size_t sent = queued.size();
    TypeInto(curve->valueBtn, "3");
    const AnimationCurveData* keys = KeysOf(kX);
    ASSERT_TRUE(keys);
    EXPECT_FLOAT_EQ(keys->keyMap.at(20).value(), 3);
    EXPECT_NEAR(keys->keyMap.at(20).time(), 0.8333333f, 1e-6);
    EXPECT_NEAR(PointAt(kX, 20)->Position().y, 162.6f, 1e-3);
    EXPECT_TRUE(Heard("TIME_LINE_CURVE_UPDATE_DATA"));
    EXPECT_EQ(queued.size(), sent) << "applied at once, not queued";
    prop->GetComponentInChildren<AnimCom>(Inactive::Include)->PlayWithFrame(20);
    EXPECT_NEAR(prop->GetTransform().LocalPosition().x, 3, 1e-4);

    // One undo puts the old value back.
    Undo();
    EXPECT_FLOAT_EQ(KeysOf(kX)->keyMap.at(20).value(), 0);
}

// The curves are those of the base layer, where the key tools act, whichever layer a node was first made in: keys
// combined into the base layer show, and a copy of the base layer adds no second row.
TEST_F(CurveEditor, ShowsTheBaseLayersCurvesAfterLayersAreCopiedOrCombined) {
    AnimCom& keys = *prop->GetComponentInChildren<AnimCom>(Inactive::Include);
    const auto activeRows = [&] {
        return std::ranges::count_if(curve->leftButtonDic,
                                     [](const auto& entry) { return entry.second->GetObject().IsActive(); });
    };
    const auto rows = activeRows();
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all ? "every object" : "the selection");
        World::Com<AnimationCom>()->isAll = all;
        keys.CopyLayer(0);
        Open(20);
        EXPECT_EQ(activeRows(), rows);
        keys.DeleteLayer(keys.animationLayers.rbegin()->first);
    }
    World::Com<AnimationCom>()->isAll = false;

    // Layers combine only over clips of the object on the timeline.
    pb::TimelineClipOperation clip;
    clip.set_opertype(pb::TimelineClipOperation::Add);
    clip.set_objindex(prop->index);
    clip.set_tracktype(pb::AnimationTrack);
    clip.set_clipindex(-1);
    clip.mutable_clipdata()->set_begin(0);
    clip.mutable_clipdata()->set_end(2);
    clip.mutable_clipdata()->mutable_clipdata()->PackFrom(pb::AnimationClipExt{});
    Queue(clip);
    RunFrames(2);
    keys.ReInitAnimationLayers();
    const int layer = keys.AddLayer().layerIndex;
    keys.GetNode(layer, prop->GetTransform())
        ->Key(ANIM_CHANEL::localPositionX, kX, "Transform", 1, 40, AnimTangentMode::AUTO);
    const int both[] = {0, layer};
    keys.CombineLayers(both);
    ASSERT_TRUE(KeysOf(kX) && KeysOf(kX)->keyMap.contains(40));
    Open(40);
    SelectKey("位移X", kX, 40);
    TypeInto(curve->valueBtn, "7");
    EXPECT_FLOAT_EQ(KeysOf(kX)->keyMap.at(40).value(), 7);
}

TEST_F(CurveEditor, ARowThatNamesNoObjectByItsNumberIsAnError) {
    curve->leftButtonDic.at(1)->savedName = fmt::format("{}a%%root%%{}", prop->index, kX);
    Tap("位移X");
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr(fmt::format("\"{}a%%root%%{}\"", prop->index, kX))));
}

}  // namespace
}  // namespace Kuvo3

namespace Kuvo3 {
namespace {

// Turning the right grip 45° up, with both sides together, gives both tangents a slope of one value unit a frame.
TEST_F(CurveEditor, TurningAHandleSetsBothTangentsAndOneUndoPutsThemBack) {
    SelectKey("位移X", kX, 20);
    for (const bool mouse : {false, true}) {
        SCOPED_TRACE(mouse ? "mouse" : "finger");
        handleUndos = 0;
        const Vec2 key = CentreOf(*PointAt(kX, 20));
        const Vec2 grip = CentreOf(*curve->controller->rightCircel->GetComponent<RectTransform>());
        const float reach = grip.x - key.x;
        ASSERT_GT(reach, 80) << "a grip near the key turns too fast";
        const Vec2 target = key + Vec2{reach, reach} * 0.7071f;
        DragFrom(grip, {Vec2{0, 12}, (target - grip - Vec2{0, 12}) * 0.5f, (target - grip - Vec2{0, 12}) * 0.5f},
                 mouse);
        const pb::KuvoKeyframe& turned = KeysOf(kX)->keyMap.at(20);
        EXPECT_NEAR(turned.outtangant(), 24, 1e-3);
        EXPECT_NEAR(turned.intangent(), 24, 1e-3);
        EXPECT_EQ(turned.tangentmode(), pb::KuvoKeyframe::Free);
        EXPECT_EQ(handleUndos, 1);

        Undo();
        EXPECT_FLOAT_EQ(KeysOf(kX)->keyMap.at(20).outtangant(), 0);
        EXPECT_NE(KeysOf(kX)->keyMap.at(20).tangentmode(), pb::KuvoKeyframe::Free);
        curve->Refresh(true);
        RunFrames();
        SelectKey("位移X", kX, 20);
    }
}

}  // namespace
}  // namespace Kuvo3
