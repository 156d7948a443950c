#include <gtest/gtest.h>

#include "animation/commands/animation_com.h"
#include "animation/keys/anim_com.h"
#include "animation/timeline/time_line_com.h"
#include "core/preferences/preference_setting_com.h"
#include "support/scene_test.h"

namespace Kuvo3 {
namespace {

using Op = pb::TimelineClipOperation;

/// A prop with keys of its own and a timeline clip of other keys, edited through commands.
class ClipEditing : public SceneTest {
protected:
    ClipEditing() {
        setenv("SDL_AUDIODRIVER", "none", true);
        PreferenceSettingCom::Values().isAutoClip = false;
    }

    void Operate(Op::Opertype type, int clipIndex, pb::KuvoTimeLineClip clip = {}) {
        pb::TimelineClipOperation request;
        request.set_opertype(type);
        request.set_objindex(prop->index);
        request.set_tracktype(pb::AnimationTrack);
        request.set_clipindex(clipIndex);
        *request.mutable_clipdata() = std::move(clip);
        Send(request);
    }

    void KeyX(int frame, float x) {
        AnimCom::Seek(static_cast<float>(frame));
        prop->GetTransform().SetLocalPosition({x, 0, 0});
        pb::AnimationKeyOperation key;
        key.set_index(prop->index);
        key.set_channel("localPosition.x");
        key.set_type(pb::AnimationKeyOperation::Add);
        Send(key);
    }

    /// The x keys of the object's own base layer, as stored for it.
    static std::vector<float> StoredX(const pb::KuvoAnim& anim) {
        std::vector<float> values;
        for (const pb::KuvoTransform& record : anim.node_data()) {
            for (const pb::KuvoCurve& curve : record.curve()) {
                if (curve.keypath() != "localPosition.x") continue;
                for (const pb::KuvoKeyframe& key : curve.framelist()) values.push_back(key.value());
            }
        }
        return values;
    }

    /// An animation clip "a" of the prop, over 0 to 2 seconds unless told, whose x runs through the keys, given as
    /// (seconds of the clip, x).
    void AddClip(std::initializer_list<std::pair<float, float>> keys, float begin = 0, float end = 2) {
        pb::AnimationClipExt ext;
        pb::KuvoTransform& record = *ext.mutable_clipanim()->add_node_data();
        record.set_relatepath("root");
        pb::KuvoCurve& curve = *record.add_curve();
        curve.set_keypath("localPosition.x");
        curve.set_channelname("localPositionX");
        for (const auto& [time, x] : keys) {
            pb::KuvoKeyframe& key = *curve.add_framelist();
            key.set_time(time);
            key.set_value(x);
        }
        pb::KuvoTimeLineClip clip;
        clip.set_clipname("a");
        clip.set_begin(begin);
        clip.set_end(end);
        clip.mutable_clipdata()->PackFrom(ext);
        Operate(Op::Add, -1, clip);
    }

    float XAt(float frame) {
        AnimCom::Seek(frame);
        return prop->GetTransform().LocalPosition().x;
    }

    Ref<ArchiveBase> prop = AddProp();
};

TEST_F(ClipEditing, MergingMakesTheMixOfClipsAndLayersTheOnlyAnimation) {
    AddClip({{0, 4}, {2, 4}});
    const Ref<AnimCom> animation = AnimCom::CheckAnimation(prop->GetTransform());
    // A layer that lifts x to 6 at the start and fades out by frame 48.
    const int layer = animation->AddLayer().layerIndex;
    prop->GetTransform().SetLocalPosition({6, 0, 0});
    animation->KeyObj(layer, prop->GetTransform(), 0, ANIM_CHANEL::localPositionX);
    animation->SetLayerWeight(layer, 0, 100);
    animation->SetLayerWeight(layer, 48, 0);
    EXPECT_FLOAT_EQ(XAt(0), 6);
    EXPECT_FLOAT_EQ(XAt(24), 5);

    animation->CombineAllToBaseLayer();
    EXPECT_FALSE(TimeLineCom::Get()->GetTrackData(prop->index, pb::AnimationTrack));
    EXPECT_EQ(animation->animationLayers.size(), 2u);
    EXPECT_FLOAT_EQ(XAt(0), 6);
    EXPECT_NEAR(XAt(24), 5, 1e-4f);
    // The clips are mixed up to their end, which is left out: the last key has the weight of frame 47, 2 per cent.
    EXPECT_NEAR(XAt(47), 4.04f, 1e-4f);
}

// The keys of a clip being edited count the clip's own frames, and so does the ruler: a key set at a frame shows there
// at once, and once the edit ends the clip plays it that far into its span.
TEST_F(ClipEditing, AKeySetWhileEditingAClipShowsAtItsFrameAndPlaysAsFarIntoTheClip) {
    AddClip({{0, 0}, {1, 2}}, 0.5f, 1.5f);
    EXPECT_FLOAT_EQ(XAt(36), 2);
    Operate(Op::Edit, 1);
    ASSERT_TRUE(prop->GetComponent<AnimCom>()->isEditingAnimationClip);
    EXPECT_FLOAT_EQ(XAt(0), 0) << "the clip's first frame";
    EXPECT_FLOAT_EQ(XAt(24), 2) << "the clip's last key";
    KeyX(20, 7);
    EXPECT_FLOAT_EQ(XAt(0), 0);
    EXPECT_FLOAT_EQ(XAt(20), 7);

    Operate(Op::EndEdit, 1);
    EXPECT_FLOAT_EQ(XAt(12 + 20), 7);
    EXPECT_FLOAT_EQ(XAt(12), 0);
    EXPECT_FLOAT_EQ(XAt(36), 2);
}

// A clip that carries on from where the one before it leaves the object is edited in its own keys: a key of what
// shows, set without moving anything, leaves the clip playing where it did rather than moving it on a second time.
TEST_F(ClipEditing, AKeyOfWhatShowsInAClipThatCarriesOnLeavesItPlayingWhereItDid) {
    AddClip({{0, 0}, {1, 3}}, 0, 1);
    AddClip({{0, 0}, {1, 1}}, 1, 2);
    EXPECT_FLOAT_EQ(XAt(36), 3.5f) << "carried on from 3";
    Operate(Op::Edit, 2);
    KeyX(12, XAt(12));
    Operate(Op::EndEdit, 2);
    EXPECT_FLOAT_EQ(XAt(36), 3.5f);
    EXPECT_FLOAT_EQ(XAt(48), 4);
}

TEST_F(ClipEditing, ASceneSavedDuringAnEditKeepsTheObjectsOwnKeys) {
    KeyX(0, 1);
    KeyX(24, 3);
    const auto clipKeys = Msg<pb::KuvoAnim>(R"({"node_data": [{"relatePath": "root", "curve": [{
        "keyPath": "localPosition.x", "channelName": "localPositionX",
        "framelist": [{"time": 0, "value": 5}, {"time": 1, "value": 6}]}]}]})");
    pb::AnimationClipExt ext;
    *ext.mutable_clipanim() = clipKeys;
    pb::KuvoTimeLineClip clip;
    clip.set_clipname("a");
    clip.set_begin(0);
    clip.set_end(1);
    clip.mutable_clipdata()->PackFrom(ext);
    Operate(Op::Add, -1, clip);
    Operate(Op::Edit, 1);
    const Ref<AnimCom> animation = prop->GetComponent<AnimCom>();
    ASSERT_TRUE(animation && animation->isEditingAnimationClip);

    const int index = prop->index;
    const pb::KuvoScene saved = SaveAndReload();
    const auto stored = std::ranges::find(saved.nodes(), index, &pb::ArchiveNode::index);
    ASSERT_NE(stored, saved.nodes().end());
    EXPECT_EQ(StoredX(stored->anim()), (std::vector<float>{1, 3}));

    const Ref<ArchiveBase> reloaded = Find(index);
    ASSERT_TRUE(reloaded);
    const Ref<AnimCom> keys = reloaded->GetComponent<AnimCom>();
    ASSERT_TRUE(keys);
    EXPECT_FALSE(keys->isEditingAnimationClip);
    EXPECT_EQ(StoredX(keys->SaveAnim().value()), (std::vector<float>{1, 3}));
}

// Keys turned into a clip while another clip is edited: the edit ends first and keeps its keys, and the object's own
// keys go into the new clip once, rather than the edited clip losing its keys and the own ones coming back as well.
TEST_F(ClipEditing, KeysTurnedIntoAClipDuringAnEditLeaveTheEditedClipItsKeys) {
    KeyX(60, 10);
    KeyX(84, 14);
    AddClip({{0, 0}, {1, 2}}, 0, 1);
    Operate(Op::Edit, 1);
    ASSERT_TRUE(prop->GetComponent<AnimCom>()->isEditingAnimationClip);
    KeyX(12, 3);

    pb::AnimationOperation toClip;
    toClip.set_index(prop->index);
    toClip.set_type(pb::AnimationOperation::ToTimelineClip);
    Send(toClip);
    const Ref<AnimCom> animation = prop->GetComponent<AnimCom>();
    EXPECT_FALSE(animation->isEditingAnimationClip);
    EXPECT_TRUE(StoredX(animation->SaveAnim().value()).empty()) << "the own keys are in the new clip";

    const std::optional<pb::KuvoTimeLineTrack> track =
        TimeLineCom::Get()->GetTrackData(prop->index, pb::AnimationTrack);
    ASSERT_TRUE(track);
    ASSERT_EQ(track->clips_size(), 2);
    const auto keysOf = [&](int clip) {
        return StoredX(Unpack<pb::AnimationClipExt>(track->clips(clip).value().clipdata()).clipanim());
    };
    EXPECT_EQ(keysOf(0), (std::vector<float>{0, 3, 2}));
    EXPECT_EQ(keysOf(1), (std::vector<float>{10, 14}));
    EXPECT_FLOAT_EQ(XAt(12), 3);
    EXPECT_FLOAT_EQ(XAt(72), 12);
}

// Merging while a clip is edited merges every clip as the timeline plays them, the edited one with its changes.
TEST_F(ClipEditing, MergingDuringAnEditKeepsEveryClipWhereItPlays) {
    AddClip({{0, 0}, {1, 2}}, 0, 1);
    AddClip({{0, 5}, {1, 7}}, 2, 3);
    for (const int clip : {1, 2}) {
        pb::AnimationClipExt none;
        none.set_mode(pb::AnimationClipExt::None);
        pb::KuvoTimeLineClip mode;
        mode.mutable_clipdata()->PackFrom(none);
        pb::TimelineClipOperation set;
        set.set_opertype(Op::Set);
        set.set_objindex(prop->index);
        set.set_tracktype(pb::AnimationTrack);
        set.set_clipindex(clip);
        set.set_key("RootTransFormMode");
        *set.mutable_clipdata() = mode;
        Send(set);
    }
    Operate(Op::Edit, 1);
    KeyX(12, 3);
    Operate(Op::Save, 1);
    ASSERT_TRUE(prop->GetComponent<AnimCom>()->isEditingAnimationClip);

    World::Com<AnimationCom>()->CombineAnimations(prop->index);
    EXPECT_FALSE(prop->GetComponent<AnimCom>()->isEditingAnimationClip);
    EXPECT_FALSE(TimeLineCom::Get()->GetTrackData(prop->index, pb::AnimationTrack));
    EXPECT_FLOAT_EQ(XAt(12), 3);
    EXPECT_FLOAT_EQ(XAt(24), 2);
    EXPECT_FLOAT_EQ(XAt(60), 6);
}

// A clip turned into keys while another clip is edited: the keys go to the object, and the edited clip keeps its own.
TEST_F(ClipEditing, AClipTurnedIntoKeysDuringAnotherEditLeavesTheEditedClipItsKeys) {
    AddClip({{0, 0}, {1, 2}}, 0, 1);
    AddClip({{0, 5}, {1, 7}}, 2, 3);
    const float played = XAt(60);
    Operate(Op::Edit, 1);
    Operate(Op::AnimationClipToFrame, 2);
    EXPECT_FALSE(prop->GetComponent<AnimCom>()->isEditingAnimationClip);

    const std::optional<pb::KuvoTimeLineTrack> track =
        TimeLineCom::Get()->GetTrackData(prop->index, pb::AnimationTrack);
    ASSERT_TRUE(track);
    ASSERT_EQ(track->clips_size(), 1);
    EXPECT_EQ(StoredX(Unpack<pb::AnimationClipExt>(track->clips(0).value().clipdata()).clipanim()),
              (std::vector<float>{0, 2}));
    EXPECT_FALSE(StoredX(prop->GetComponent<AnimCom>()->SaveAnim().value()).empty());
    EXPECT_FLOAT_EQ(XAt(12), 1);
    EXPECT_FLOAT_EQ(XAt(60), played);
}

}  // namespace
}  // namespace Kuvo3
