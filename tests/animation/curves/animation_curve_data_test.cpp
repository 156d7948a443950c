#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "animation/curves/animation_layer.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::Pair;

AnimationCurveData Keyed(std::initializer_list<std::pair<int, float>> keys,
                         AnimTangentMode mode = AnimTangentMode::AUTO) {
    AnimationCurveData curve;
    curve.keyName = "localPosition.x";
    for (const auto& [frame, value] : keys) curve.Key(frame, value, mode);
    return curve;
}

float At(const AnimationCurveData& curve, int frame) { return curve.GetCurve().Evaluate(frame / 24.0f); }

std::vector<int> Frames(const AnimationCurveData& curve) {
    std::vector<int> frames;
    for (const auto& [frame, key] : curve.keyMap) frames.push_back(frame);
    return frames;
}

TEST(AnimationCurves, KeyingAFrameAgainReplacesItsValue) {
    AnimationCurveData curve = Keyed({{10, 1}, {10, 2}});
    ASSERT_EQ(curve.keyMap.size(), 1u);
    EXPECT_EQ(curve.keyMap.at(10).value(), 2);
    EXPECT_FLOAT_EQ(curve.keyMap.at(10).time(), 10 / 24.0f);
    EXPECT_EQ(curve.GetCurve().Keys().size(), 1u);

    // A key stored with its own time between frames takes the place of the key of its frame in the curve as well.
    pb::KuvoKeyframe between;
    between.set_time(10.5f / 24);
    between.set_value(3);
    EXPECT_EQ(curve.AddKeyframe(between), -1);
    ASSERT_EQ(curve.keyMap.size(), 1u);
    EXPECT_EQ(curve.keyMap.at(10).value(), 3);
    ASSERT_EQ(curve.GetCurve().Keys().size(), 1u);
    EXPECT_EQ(At(curve, 0), 3);
}

TEST(AnimationCurves, TangentModesShapeTheCurve) {
    // Two keys in the automatic mode are both ends, so flat: a smooth step.
    AnimationCurveData smooth = Keyed({{0, 0}, {24, 4}});
    EXPECT_FLOAT_EQ(At(smooth, 6), 0.625f);
    EXPECT_FLOAT_EQ(At(smooth, 12), 2);
    EXPECT_FLOAT_EQ(At(smooth, 40), 4) << "the last value holds";
    for (const int frame : {0, 24}) smooth.SetCurveTangent(static_cast<int>(AnimTangentMode::LINEAR), frame);
    EXPECT_FLOAT_EQ(At(smooth, 6), 1) << "the curve follows a new mode at once";
    smooth.SetCurveTangent(static_cast<int>(AnimTangentMode::STEP), 0);
    EXPECT_EQ(smooth.keyMap.at(0).outtangant(), std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(At(smooth, 23), 0);

    // 0, 1, 2 at 0, 0.5 and 1 second: the middle key takes the slope of 2 a second; the ends lie flat.
    const AnimationCurveData rising = Keyed({{0, 0}, {12, 1}, {24, 2}});
    EXPECT_FLOAT_EQ(rising.keyMap.at(12).intangent(), 2);
    EXPECT_FLOAT_EQ(rising.keyMap.at(12).outtangant(), 2);
    EXPECT_EQ(rising.keyMap.at(0).outtangant(), 0);
    EXPECT_EQ(rising.keyMap.at(24).intangent(), 0);

    EXPECT_EQ(Keyed({{0, 0}, {12, 5}, {24, 2}}).keyMap.at(12).outtangant(), 0) << "a peak lies flat";
    EXPECT_EQ(Keyed({{0, 0}, {12, 0.05f}, {24, 1}}, AnimTangentMode::PLATEAU).keyMap.at(12).outtangant(), 0)
        << "close to a neighbour";
    EXPECT_EQ(Keyed({{12, 3}}, AnimTangentMode::SPLINE).keyMap.at(12).outtangant(), 0) << "a lone key has no slope";
}

TEST(AnimationCurves, CutAndPasteMoveKeysAndAPasteWithoutACopyDoesNothing) {
    AnimationCurveData curve = Keyed({{10, 1}, {15, 2}, {20, 3}});
    curve.PasteFrame(30, 40);
    EXPECT_THAT(Frames(curve), ElementsAre(10, 15, 20)) << "nothing was ever marked";

    curve.CopyFrame(10, 20, 24, /*isCut=*/true);
    curve.PasteFrame(30, 40);
    EXPECT_THAT(Frames(curve), ElementsAre(30, 35, 40));
    EXPECT_FLOAT_EQ(curve.keyMap.at(40).time(), 40 / 24.0f);
    curve.PasteFrame(50, 60);
    EXPECT_THAT(Frames(curve), ElementsAre(30, 35, 40)) << "the cut keys are gone from the marked range";

    // A marked range of three frames onto five spreads the keys; a key already there is never overwritten. A cut
    // moves them, a copy leaves them where they were.
    for (const bool isCut : {true, false}) {
        AnimationCurveData spread = Keyed({{0, 1}, {1, 2}, {2, 3}, {6, 9}});
        spread.CopyFrame(0, 2, 24, isCut);
        spread.PasteFrame(4, 8);
        if (isCut) {
            EXPECT_THAT(Frames(spread), ElementsAre(4, 6, 7, 8));
        } else {
            EXPECT_THAT(Frames(spread), ElementsAre(0, 1, 2, 4, 6, 7, 8));
            EXPECT_EQ(spread.keyMap.at(1).value(), 2);
        }
        EXPECT_EQ(spread.keyMap.at(6).value(), 9);
        EXPECT_EQ(spread.keyMap.at(7).value(), 2);
        EXPECT_FLOAT_EQ(spread.keyMap.at(8).time(), 8 / 24.0f);
        EXPECT_EQ(spread.max, 8);
        EXPECT_FLOAT_EQ(At(spread, 8), 3) << "the curve is rebuilt from the spread keys";
    }

    // Stretched over where it was copied from, a copy takes the place of the copied keys in the range it fills and
    // leaves those outside it.
    const struct {
        int start, end;
        std::vector<int> frames;
    } overSource[] = {{0, 4, {0, 2, 4, 9}}, {1, 5, {0, 1, 3, 5, 9}}};
    for (const auto& [start, end, frames] : overSource) {
        AnimationCurveData stretched = Keyed({{0, 1}, {1, 2}, {2, 3}, {9, 9}});
        stretched.CopyFrame(0, 2, 24, false);
        stretched.PasteFrame(start, end);
        EXPECT_EQ(Frames(stretched), frames) << "onto " << start << ".." << end;
        EXPECT_EQ(stretched.keyMap.at(start + 2).value(), 2);
        EXPECT_EQ(stretched.keyMap.at(end).value(), 3);
    }

    // A copy of a curve, as a copied layer or an edited clip holds, keeps what was marked on it.
    AnimationCurveData marked = Keyed({{0, 1}, {2, 3}});
    marked.CopyFrame(0, 2, 24, false);
    AnimationCurveData cloned = marked.Clone();
    cloned.PasteFrame(10, 12);
    EXPECT_THAT(Frames(cloned), ElementsAre(0, 2, 10, 12));
}

TEST(AnimationCurves, RangeOperationsVisitOnlyTheKeysThatExist) {
    AnimationCurveData curve = Keyed({{-5, 1}, {1000000, 2}});
    const auto removed = curve.DeleteKeyByFrames(std::numeric_limits<int>::min(), 0);
    EXPECT_THAT(removed, ElementsAre(Pair(-5, testing::_)));
    EXPECT_EQ(curve.GetNextKKF(std::numeric_limits<int>::min()).first, 1000000);
    EXPECT_EQ(curve.GetNextKKF(1000000).second, nullptr);
    EXPECT_TRUE(curve.DeleteKeyByFrames(1, 10).empty());

    // The widest range that a host can mark, spread onto ten frames: a key halfway through it lands halfway.
    AnimationCurveData widest = Keyed({{0, 1}});
    widest.CopyFrame(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 24, true);
    widest.PasteFrame(100, 110);
    EXPECT_THAT(Frames(widest), ElementsAre(105));
}

TEST(AnimationCurves, NodesKeyTheirChannelsAndWriteThemIntoTheirClip) {
    AnimationNode node;
    node.clip = MakeShared<AnimationClip>();
    node.relative_path = "Arm/Hand";
    node.Key(ANIM_CHANEL::localEulerAnglesY, "Transform", 90, 12, AnimTangentMode::AUTO);
    node.Key(ANIM_CHANEL::set_blendshape_value, "smile", "SkinnedMeshRenderer", 50, 0, AnimTangentMode::AUTO);
    EXPECT_THAT(node.GetAllFrames(), ElementsAre(12, 0));
    ASSERT_EQ(node.clip->Tracks().size(), 1u);
    EXPECT_EQ(node.clip->Tracks()[0].path, "Arm/Hand");
    EXPECT_EQ(node.clip->Tracks()[0].channels[0].property, "localEulerAngles.y");

    node.DelKeys(0, 20, ANIM_CHANEL::localEulerAnglesY);
    EXPECT_THAT(node.nodeFrameList, ElementsAre(0)) << "the shape still has its key";
    EXPECT_EQ(ChannelKey(ANIM_CHANEL::localScaleZ), "localScale.z");
    EXPECT_EQ(ChannelKey(ANIM_CHANEL::light_shaow_map), "light_shaow_map");
    EXPECT_EQ(ChannelKey(static_cast<ANIM_CHANEL>(500)), "");

    AnimationLayer layer;
    EXPECT_THAT(layer.weights, ElementsAre(Pair(0, 100)));
    layer.node_dict.insert({Ref<Transform>(), node.Clone()});
    const AnimationLayer copy = layer.Clone(3);
    EXPECT_EQ(copy.layerIndex, 3);
    EXPECT_EQ(copy.node_dict.begin()->second.curves.size(), 2u);
}

}  // namespace
}  // namespace Kuvo3
