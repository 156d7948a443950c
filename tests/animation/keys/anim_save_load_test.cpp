#include <cmath>

#include <gmock/gmock.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include "animation/keys/anim_com.h"
#include "common/models/anim_model.h"
#include "core/bus/protocal_tools.h"
#include "scene/archive/archive_base.h"
#include "support/scene_test.h"

namespace Kuvo3 {
namespace {

using enum ANIM_CHANEL;
using google::protobuf::util::MessageDifferencer;
using testing::ElementsAre;

class SavedAnimation : public SceneTest {
protected:
    Ref<ArchiveBase> prop = AddProp();
    Ref<AnimCom> animation = AnimCom::CheckAnimation(prop->GetTransform());

    Transform& Prop() const { return prop->GetTransform(); }

    void KeyX(AnimCom& keys, Transform& target, int frame, float x) {
        target.SetLocalPosition({x, 0, 0});
        keys.KeyObj(0, target, frame, localPositionX);
    }

    static AnimationCurveData& CurveOf(AnimCom& keys, Transform& target, const std::string& key = "localPosition.x") {
        AnimationCurveData* curve = keys.GetNode(0, target)->GetCurveData(key);
        if (!curve) throw Error("No curve {}", key);
        return *curve;
    }

    static std::vector<int> Frames(const AnimationCurveData& curve) {
        std::vector<int> frames;
        for (const auto& [frame, key] : curve.keyMap) frames.push_back(frame);
        return frames;
    }
};

TEST_F(SavedAnimation, AFileOfKeysPlaysOnAnotherPropFromTheChosenFrame) {
    KeyX(*animation, Prop(), 12, 0);
    KeyX(*animation, Prop(), 36, 4);
    const std::string path = DataPath("x.anim");
    ASSERT_TRUE(ProtocalTools::WriteMsgToFile(path, animation->SaveAnim().value()));

    const pb::KuvoAnim anim = ProtocalTools::ReadMsgFromFile<pb::KuvoAnim>(path).value();
    EXPECT_FLOAT_EQ(anim.begin(), 0.5f);
    EXPECT_FLOAT_EQ(anim.end(), 1.5f);
    EXPECT_FLOAT_EQ(anim.totaltime(), 1);
    EXPECT_FALSE(anim.ishuman());
    ASSERT_EQ(anim.node_data_size(), 1);
    EXPECT_EQ(anim.node_data(0).relatepath(), "root");
    ASSERT_EQ(anim.node_data(0).curve_size(), 1);
    EXPECT_EQ(anim.node_data(0).curve(0).keypath(), "localPosition.x");
    EXPECT_EQ(anim.node_data(0).curve(0).channelname(), "localPosition.x");

    const Ref<ArchiveBase> other = AddProp();
    const Ref<AnimCom> otherKeys = AnimCom::CheckAnimation(other->GetTransform());
    otherKeys->ReadAnim(anim, /*isClearOld=*/true, /*isSelf=*/false, /*offset=*/12, AnimType::FullAnim, true);
    const AnimationCurveData& moved = CurveOf(*otherKeys, other->GetTransform());
    EXPECT_THAT(Frames(moved), ElementsAre(24, 48));
    EXPECT_FLOAT_EQ(moved.keyMap.at(24).time(), 1);
    EXPECT_FLOAT_EQ(moved.keyMap.at(48).time(), 2);
    EXPECT_EQ(otherKeys->GetNode(0, other->GetTransform())->nodeFrameList, (std::set<int>{24, 48}));

    AnimCom::Seek(36);
    EXPECT_FLOAT_EQ(other->GetTransform().LocalPosition().x, 2);
    EXPECT_FLOAT_EQ(Prop().LocalPosition().x, 4);
}

TEST_F(SavedAnimation, ReadingBackOntoTheSameObjectKeepsEveryKeyAsItWas) {
    KeyX(*animation, Prop(), 0, 1);
    KeyX(*animation, Prop(), 10, 3);
    KeyX(*animation, Prop(), 30, -2);
    animation->SetCurveTangent(0, Prop(), 10, 10, AnimTangentMode::LINEAR, localPositionX);
    animation->KeyObj(0, Prop(), 5, m_Enabled);
    CurveOf(*animation, Prop()).keyMap.at(30).set_weight(0.25f);
    const std::map<int, pb::KuvoKeyframe> before = CurveOf(*animation, Prop()).keyMap;

    const pb::KuvoAnim anim = animation->SaveAnim().value();
    animation->DeleteAnim();
    animation->ReadAnim(anim, true, true, 0, AnimType::FullAnim, false);

    const std::map<int, pb::KuvoKeyframe>& after = CurveOf(*animation, Prop()).keyMap;
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [frame, key] : before) {
        ASSERT_TRUE(after.contains(frame)) << frame;
        EXPECT_TRUE(MessageDifferencer::Equals(after.at(frame), key)) << frame;
    }
    EXPECT_EQ(CurveOf(*animation, Prop(), "m_Enabled").chanel, m_Enabled);
    EXPECT_TRUE(animation->isLegacy);
    // The same message again is the same message.
    EXPECT_TRUE(MessageDifferencer::Equals(animation->SaveAnim().value(), anim));
}

TEST_F(SavedAnimation, NodesWithoutKeysAreLeftOutAndEmptyCurvesKept) {
    KeyX(*animation, Prop(), 3, 1);
    animation->GetNode(0, Prop())->GetCurveData(localScaleX);  // An empty curve beside the keyed one.
    Transform& child = SceneObject::Create("lid", Prop())->GetTransform();
    animation->GetNode(0, child);  // A node without any key.

    const pb::KuvoAnim anim = animation->SaveAnim().value();
    ASSERT_EQ(anim.node_data_size(), 1);
    ASSERT_EQ(anim.node_data(0).curve_size(), 2);
    EXPECT_EQ(anim.node_data(0).curve(1).keypath(), "localScale.x");
    EXPECT_EQ(anim.node_data(0).curve(1).framelist_size(), 0);

    // Without any key the message is empty and its times stay 0.
    animation->DeleteAnim();
    const pb::KuvoAnim empty = animation->SaveAnim().value();
    EXPECT_EQ(empty.node_data_size(), 0);
    EXPECT_EQ(empty.begin(), 0);
    EXPECT_EQ(empty.end(), 0);
    EXPECT_EQ(empty.totaltime(), 0);
}

TEST_F(SavedAnimation, BadRecordsAndKeysAreSkippedAndTheRestLoads) {
    Transform& lid = SceneObject::Create("lid", Prop())->GetTransform();
    const auto key = [](pb::KuvoCurve& curve, float time, float value) {
        pb::KuvoKeyframe& keyframe = *curve.add_framelist();
        keyframe.set_time(time);
        keyframe.set_value(value);
    };
    pb::KuvoAnim anim;
    {
        pb::KuvoTransform& root = *anim.add_node_data();
        root.set_relatepath("root");
        pb::KuvoCurve& x = *root.add_curve();
        x.set_keypath("localPosition.x");
        key(x, 0.5f, 1);
        key(x, std::nanf(""), 7);
        key(x, std::numeric_limits<float>::infinity(), 8);
        key(x, 1.0f, 2);
        key(x, 1.01f, 3);  // Rounds to the same frame as 1.0: the later key wins.
    }
    {
        pb::KuvoTransform& missing = *anim.add_node_data();
        missing.set_relatepath("no/such/part");
        key(*missing.add_curve(), 0, 1);
    }
    {
        pb::KuvoTransform& twice = *anim.add_node_data();
        twice.set_relatepath("lid");
        for (int i = 0; i < 2; ++i) {
            pb::KuvoCurve& y = *twice.add_curve();
            y.set_keypath("localPosition.y");
            key(y, 0, 5);
        }
    }
    const NodeMap nodes = animation->DecodeAnim(anim, 0, true);
    ASSERT_EQ(nodes.size(), 1u);
    ASSERT_TRUE(nodes.contains(Prop()));
    EXPECT_FALSE(nodes.contains(lid));
    const AnimationCurveData& x = nodes.at(Prop()).curves.at("localPosition.x");
    EXPECT_THAT(Frames(x), ElementsAre(12, 24));
    EXPECT_FLOAT_EQ(x.keyMap.at(24).value(), 3);
    EXPECT_EQ(x.chanel, localPositionX);
    EXPECT_FALSE(TakeErrors().empty());
}

TEST_F(SavedAnimation, AddingMergesKeyByKeyAndTheNewKeysWin) {
    KeyX(*animation, Prop(), 0, 1);
    KeyX(*animation, Prop(), 10, 2);
    const Ref<ArchiveBase> source = AddProp();
    const Ref<AnimCom> sourceKeys = AnimCom::CheckAnimation(source->GetTransform());
    KeyX(*sourceKeys, source->GetTransform(), 10, 9);
    KeyX(*sourceKeys, source->GetTransform(), 20, 8);
    source->GetTransform().SetLocalScale({3, 3, 3});
    sourceKeys->KeyObj(0, source->GetTransform(), 20, localScaleY);

    animation->ReadAnim(sourceKeys->SaveAnim().value(), /*isClearOld=*/false, false, 0, AnimType::FullAnim, false);
    const AnimationCurveData& x = CurveOf(*animation, Prop());
    EXPECT_THAT(Frames(x), ElementsAre(0, 10, 20));
    EXPECT_FLOAT_EQ(x.keyMap.at(0).value(), 1);
    EXPECT_FLOAT_EQ(x.keyMap.at(10).value(), 9);
    EXPECT_FLOAT_EQ(x.GetCurve().Evaluate(20.0f / 24), 8);
    EXPECT_THAT(Frames(CurveOf(*animation, Prop(), "localScale.y")), ElementsAre(20));
}

TEST_F(SavedAnimation, ABakeHasOneKeyAFrameUpToTheLastKeyedFrame) {
    KeyX(*animation, Prop(), 10, 0);
    KeyX(*animation, Prop(), 20, 10);
    animation->SetCurveTangent(0, Prop(), 10, 20, AnimTangentMode::LINEAR, localPositionX);

    const pb::KuvoAnim baked = animation->BakeAnim();
    ASSERT_EQ(baked.node_data_size(), 1);
    const pb::KuvoCurve& curve = baked.node_data(0).curve(0);
    EXPECT_EQ(curve.keypath(), "localPosition.x");
    // A split of a clip must keep every curve: the channel is written with it.
    EXPECT_EQ(curve.channelname(), "localPosition.x");
    ASSERT_EQ(curve.framelist_size(), 11);
    for (int i = 0; i <= 10; ++i) {
        EXPECT_FLOAT_EQ(curve.framelist(i).time(), static_cast<float>(10 + i) / 24);
        EXPECT_NEAR(curve.framelist(i).value(), static_cast<float>(i), 1e-4f);
        EXPECT_EQ(curve.framelist(i).tangentmode(), pb::KuvoKeyframe::Free);
    }
    EXPECT_EQ(baked.totaltime(), 0);

    // One keyed frame bakes into one key.
    animation->DeleteAnim();
    KeyX(*animation, Prop(), 7, 2);
    const pb::KuvoAnim single = animation->BakeAnim();
    ASSERT_EQ(single.node_data(0).curve(0).framelist_size(), 1);
    EXPECT_FLOAT_EQ(single.node_data(0).curve(0).framelist(0).value(), 2);
}

TEST_F(SavedAnimation, TheFaceDriveHoldsTheBlendShapeCurvesOfTheObjectItself) {
    const AnimCom::FaceDrive none = animation->SaveFaceDrive();
    EXPECT_FALSE(none.record);

    KeyX(*animation, Prop(), 3, 1);
    const AnimCom::FaceDrive bare = animation->SaveFaceDrive();
    ASSERT_TRUE(bare.record);
    EXPECT_EQ(bare.record->curve_size(), 0);
    EXPECT_EQ(bare.begin, std::numeric_limits<float>::max());
    EXPECT_EQ(bare.end, -std::numeric_limits<float>::max());

    for (const auto& [frame, value] : {std::pair{6, 0.5f}, {30, 1.0f}}) {
        AnimModel::Instance().TimeLine_Frame = frame;
        const std::any values[] = {std::string("face"), std::string("Smile"), value};
        animation->OnAddExtrakey(0, Prop(), nullptr, set_blendshape_value, values);
    }
    const AnimCom::FaceDrive drive = animation->SaveFaceDrive();
    ASSERT_EQ(drive.record->curve_size(), 1);
    EXPECT_EQ(drive.record->relatepath(), "root");
    EXPECT_EQ(drive.record->curve(0).keypath(), "Smile");
    EXPECT_EQ(drive.record->curve(0).channelname(), "set_blendshape_value");
    EXPECT_EQ(drive.record->curve(0).framelist_size(), 2);
    EXPECT_FLOAT_EQ(drive.begin, 0.25f);
    EXPECT_FLOAT_EQ(drive.end, 1.25f);
}

TEST_F(SavedAnimation, KeysSurviveASavedScene) {
    KeyX(*animation, Prop(), 0, 0);
    KeyX(*animation, Prop(), 24, 4);
    const int index = prop->index;
    SaveAndReload();
    const Ref<ArchiveBase> reloaded = Find<ArchiveBase>(index);
    ASSERT_TRUE(reloaded);
    AnimCom::Seek(12);
    EXPECT_FLOAT_EQ(reloaded->GetTransform().LocalPosition().x, 2);
}

}  // namespace
}  // namespace Kuvo3
