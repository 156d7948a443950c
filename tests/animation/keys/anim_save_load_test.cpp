/*
 * Saves keyed animation to messages, files and scenes, reads it back, and checks that the same
 * keys, times and poses return. One fixture supplies a prop with its animation and helpers to key
 * and inspect it; a second, built on it, adds a timeline clip and weighted layers driven by host
 * messages. A test poses an object, keys it, saves, loads onto the same or another object, then
 * compares messages or seeks the playhead and reads the pose. Frames and seconds are related by 24
 * frames a second throughout, so frame 12 is 0.5 s. A reload builds the scene anew, so objects
 * must be found again by index afterwards.
 */
#include <cmath>

#include <gmock/gmock.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include "actor/rig/fk/fk_bone.h"
#include "actor/rig/fk/fk_componet.h"
#include "actor/rig/ik/anim_ik_ctrl.h"
#include "actor/rig/ik/ik_component.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "animation/keys/anim_com.h"
#include "common/models/anim_model.h"
#include "core/bus/protocal_tools.h"
#include "core/preferences/preference_setting_com.h"
#include "scene/actors/archive_actor.h"
#include "scene/archive/archive_base.h"
#include "support/scene_test.h"

namespace Kuvo3 {
namespace {

using enum ANIM_CHANEL;
using google::protobuf::util::MessageDifferencer;
using testing::ElementsAre;

// The members are initialised in the order they are declared, and animation is made from prop, so
// prop has to stay first.
class SavedAnimation : public SceneTest {
protected:
    Ref<ArchiveBase> prop = AddProp();
    Ref<AnimCom> animation = AnimCom::CheckAnimation(prop->GetTransform());

    Transform& Prop() const { return prop->GetTransform(); }

    // KeyObj is given a frame and a channel but no value: it records the pose the target has at
    // that moment. The position must therefore be set before the call, and the target is left
    // standing at x.
    void KeyX(AnimCom& keys, Transform& target, int frame, float x) {
        target.SetLocalPosition({x, 0, 0});
        keys.KeyObj(0, target, frame, localPositionX);
    }

    // Looks in layer 0 only. A curve that does not exist ends the test with an error naming the
    // key instead of a null dereference. The result refers to the live curve, so a test can also
    // edit its keys through it.
    static AnimationCurveData& CurveOf(AnimCom& keys, Transform& target, const std::string& key = "localPosition.x") {
        AnimationCurveData* curve = keys.GetNode(0, target)->GetCurveData(key);
        if (!curve) throw Error("No curve {}", key);
        return *curve;
    }

    // keyMap is ordered by frame, so the list comes out ascending, whatever order the keys were
    // made in. ElementsAre relies on that.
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
    // Keys at 12 and 36 give 12 / 24 = 0.5 s and 36 / 24 = 1.5 s. The total time is the span
    // between them, 1 s, not the time of the last key.
    EXPECT_FLOAT_EQ(anim.begin(), 0.5f);
    EXPECT_FLOAT_EQ(anim.end(), 1.5f);
    EXPECT_FLOAT_EQ(anim.totaltime(), 1);
    EXPECT_FALSE(anim.ishuman());
    ASSERT_EQ(anim.node_data_size(), 1);
    // The keyed object itself is stored as "root" and not by its own name, which is what lets the
    // record fit a different prop below.
    EXPECT_EQ(anim.node_data(0).relatepath(), "root");
    ASSERT_EQ(anim.node_data(0).curve_size(), 1);
    EXPECT_EQ(anim.node_data(0).curve(0).keypath(), "localPosition.x");
    EXPECT_EQ(anim.node_data(0).curve(0).channelname(), "localPosition.x");

    const Ref<ArchiveBase> other = AddProp();
    const Ref<AnimCom> otherKeys = AnimCom::CheckAnimation(other->GetTransform());
    otherKeys->ReadAnim(anim, /*isClearOld=*/true, /*isSelf=*/false, /*offset=*/12, AnimType::FullAnim, true);
    const AnimationCurveData& moved = CurveOf(*otherKeys, other->GetTransform());
    // The offset is in frames and shifts every key: 12 + 12 = 24 and 36 + 12 = 48.
    EXPECT_THAT(Frames(moved), ElementsAre(24, 48));
    EXPECT_FLOAT_EQ(moved.keyMap.at(24).time(), 1);
    EXPECT_FLOAT_EQ(moved.keyMap.at(48).time(), 2);
    // The node keeps its own set of keyed frames beside the curves, and the two have to agree
    // after a load.
    EXPECT_EQ(otherKeys->GetNode(0, other->GetTransform())->nodeFrameList, (std::set<int>{24, 48}));

    // Seek is static and poses both props. Frame 36 is midway between the moved keys at 24 and 48,
    // so the other prop stands at 2 between 0 and 4, while the first is on its own last key.
    AnimCom::Seek(36);
    EXPECT_FLOAT_EQ(other->GetTransform().LocalPosition().x, 2);
    EXPECT_FLOAT_EQ(Prop().LocalPosition().x, 4);
}

// A stored animation shown at a share of its length poses the object as it stands there, and leaves its keys alone.
TEST_F(SavedAnimation, AnAnimationShownAtAShareOfItsLengthLeavesTheKeysAlone) {
    const Ref<ArchiveBase> source = AddProp();
    const Ref<AnimCom> sourceKeys = AnimCom::CheckAnimation(source->GetTransform());
    KeyX(*sourceKeys, source->GetTransform(), 0, 0);
    KeyX(*sourceKeys, source->GetTransform(), 48, 4);
    pb::KuvoAnim anim = sourceKeys->SaveAnim().value();
    ASSERT_FLOAT_EQ(anim.totaltime(), 2);
    KeyX(*animation, Prop(), 0, 1);

    // The share is a percentage: 50 of a 2 s animation is 1 s, which is frame 24 of the source.
    animation->ReadAnimByBlendshap(anim, 50);
    EXPECT_NEAR(Prop().LocalPosition().x, 2, 1e-4f) << "half-way through the rise from 0 to 4, at its frame 24";
    EXPECT_THAT(Frames(CurveOf(*animation, Prop())), ElementsAre(0));
    // The prop has a single key at frame 0, and its value 1 holds at later frames too. The seek
    // therefore replaces the pose of 2 left by the call above.
    AnimCom::Seek(10);
    EXPECT_FLOAT_EQ(Prop().LocalPosition().x, 1) << "the keys play as before";
}

TEST_F(SavedAnimation, ReadingBackOntoTheSameObjectKeepsEveryKeyAsItWas) {
    KeyX(*animation, Prop(), 0, 1);
    KeyX(*animation, Prop(), 10, 3);
    KeyX(*animation, Prop(), 30, -2);
    // From 10 to 10 the range covers one key. Together with the uneven values and the weight set
    // below, it makes the keys differ in more than time and value, so that a field lost on the way
    // shows in the comparison.
    animation->SetCurveTangent(0, Prop(), 10, 10, AnimTangentMode::LINEAR, localPositionX);
    animation->KeyObj(0, Prop(), 5, m_Enabled);
    CurveOf(*animation, Prop()).keyMap.at(30).set_weight(0.25f);
    // A copy, not a reference: DeleteAnim below removes the curves that a reference would point
    // into.
    const std::map<int, pb::KuvoKeyframe> before = CurveOf(*animation, Prop()).keyMap;

    const pb::KuvoAnim anim = animation->SaveAnim().value();
    animation->DeleteAnim();
    // With an offset of 0 the keys must return to the very frames they had, which the lookup by
    // frame below depends on.
    animation->ReadAnim(anim, true, true, 0, AnimType::FullAnim, false);

    const std::map<int, pb::KuvoKeyframe>& after = CurveOf(*animation, Prop()).keyMap;
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [frame, key] : before) {
        ASSERT_TRUE(after.contains(frame)) << frame;
        EXPECT_TRUE(MessageDifferencer::Equals(after.at(frame), key)) << frame;
    }
    // The second curve belongs to another channel, and the channel must be found again on load,
    // not just the key's text.
    EXPECT_EQ(CurveOf(*animation, Prop(), "m_Enabled").chanel, m_Enabled);
    EXPECT_TRUE(animation->isLegacy);
    // The same message again is the same message.
    EXPECT_TRUE(MessageDifferencer::Equals(animation->SaveAnim().value(), anim));
}

// The two cases differ by level: a node is written only if it holds some key, but once it is
// written, all its curves go with it, even those with no keys.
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

// Three kinds of bad input share one message: key times that are not finite, a path that leads to
// no object, and a record that names one curve twice. Each is dropped at its own level, without
// giving up the rest.
TEST_F(SavedAnimation, BadRecordsAndKeysAreSkippedAndTheRestLoads) {
    Transform& lid = SceneObject::Create("lid", Prop())->GetTransform();
    // Appends to the end of the list without sorting or checking, so keys reach the decoder in the
    // order of the calls. The "later key wins" case depends on it.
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
        // A time that is NaN or infinite cannot be turned into a frame number, so only the key is
        // dropped and its curve stays.
        key(x, std::nanf(""), 7);
        key(x, std::numeric_limits<float>::infinity(), 8);
        key(x, 1.0f, 2);
        // 1.01 * 24 = 24.24, which rounds to frame 24, where the key of 1.0 s already is.
        key(x, 1.01f, 3);  // Rounds to the same frame as 1.0: the later key wins.
    }
    {
        pb::KuvoTransform& missing = *anim.add_node_data();
        missing.set_relatepath("no/such/part");
        key(*missing.add_curve(), 0, 1);
    }
    {
        // The path is valid here, but both curves have the same key path. The whole record is
        // refused, not just the second curve, as the lookup of the lid below shows.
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
    // 0.5 s and 1.0 s become frames 12 and 24. The values 7 and 8 of the dropped keys appear
    // nowhere.
    EXPECT_THAT(Frames(x), ElementsAre(12, 24));
    EXPECT_FLOAT_EQ(x.keyMap.at(24).value(), 3);
    // The message never set a channel name for this curve, so the channel has been worked out from
    // the key path.
    EXPECT_EQ(x.chanel, localPositionX);
    // Skipping is not silent: the bad parts are reported as errors.
    EXPECT_FALSE(TakeErrors().empty());
}

// Both objects have a key at frame 10, with 2 on the target and 9 on the source. The frames are
// joined to 0, 10 and 20, and 9 takes the shared one. The scale curve exists only in the source
// and is added whole.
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
    // Evaluate takes seconds, hence 20 / 24. It checks that the curve used for playing has the
    // merged key as well, not only the key map.
    EXPECT_FLOAT_EQ(x.GetCurve().Evaluate(20.0f / 24), 8);
    EXPECT_THAT(Frames(CurveOf(*animation, Prop(), "localScale.y")), ElementsAre(20));
}

TEST_F(SavedAnimation, ABakeHasOneKeyAFrameUpToTheLastKeyedFrame) {
    KeyX(*animation, Prop(), 10, 0);
    KeyX(*animation, Prop(), 20, 10);
    // Linear tangents make the expected values simple: from 0 at frame 10 to 10 at frame 20 the
    // value rises by 1 a frame.
    animation->SetCurveTangent(0, Prop(), 10, 20, AnimTangentMode::LINEAR, localPositionX);

    const pb::KuvoAnim baked = animation->BakeAnim();
    ASSERT_EQ(baked.node_data_size(), 1);
    const pb::KuvoCurve& curve = baked.node_data(0).curve(0);
    EXPECT_EQ(curve.keypath(), "localPosition.x");
    // A split of a clip must keep every curve: the channel is written with it.
    EXPECT_EQ(curve.channelname(), "localPosition.x");
    // Both ends are included, so 20 - 10 + 1 = 11 keys, starting at the first keyed frame and not
    // at frame 0. For i = 3 that is frame 13, time 13 / 24 and value 3.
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
    // Three stages follow: no node gives no record, a node without blend shape curves gives an
    // empty record, and blend shape keys fill it.
    EXPECT_FALSE(none.record);

    KeyX(*animation, Prop(), 3, 1);
    const AnimCom::FaceDrive bare = animation->SaveFaceDrive();
    ASSERT_TRUE(bare.record);
    EXPECT_EQ(bare.record->curve_size(), 0);
    // With no keys the range keeps the extreme values that a search for the smallest and largest
    // time starts from. Begin is then greater than end, so the times mean something only when the
    // record has curves.
    EXPECT_EQ(bare.begin, std::numeric_limits<float>::max());
    EXPECT_EQ(bare.end, -std::numeric_limits<float>::max());

    for (const auto& [frame, value] : {std::pair{6, 0.5f}, {30, 1.0f}}) {
        AnimModel::Instance().TimeLine_Frame = frame;
        // std::any holds exactly the type it is given. A bare literal would be stored as a const
        // char*, and an any_cast to std::string would fail on it. The frame is not among the
        // values: it is read from the shared timeline frame, which must be set first.
        const std::any values[] = {std::string("face"), std::string("Smile"), value};
        animation->OnAddExtrakey(0, Prop(), nullptr, set_blendshape_value, values);
    }
    const AnimCom::FaceDrive drive = animation->SaveFaceDrive();
    ASSERT_EQ(drive.record->curve_size(), 1);
    EXPECT_EQ(drive.record->relatepath(), "root");
    // The curve is stored under the shape's name, the second of the three values, and the channel
    // tells it apart from transform curves.
    EXPECT_EQ(drive.record->curve(0).keypath(), "Smile");
    EXPECT_EQ(drive.record->curve(0).channelname(), "set_blendshape_value");
    EXPECT_EQ(drive.record->curve(0).framelist_size(), 2);
    // 6 / 24 = 0.25 s and 30 / 24 = 1.25 s. The position key at frame 3 does not pull begin down
    // to 0.125, because only blend shape curves count.
    EXPECT_FLOAT_EQ(drive.begin, 0.25f);
    EXPECT_FLOAT_EQ(drive.end, 1.25f);
}

// Face keys on one frame make a face clip of that frame, which the timeline can show, and which starts the keys at 0.
TEST_F(SavedAnimation, FaceKeysOfOneFrameMakeAFaceClipOfThatFrame) {
    AnimModel::Instance().TimeLine_Frame = 12;
    const std::any values[] = {std::string("face"), std::string("Smile"), 0.8f};
    animation->OnAddExtrakey(0, Prop(), nullptr, set_blendshape_value, values);
    const std::optional<pb::KuvoTimeLineClip> clip = animation->CoverDriveToClip();
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->clipname(), "drive_to_clip");
    EXPECT_FLOAT_EQ(clip->begin(), 0.5f);
    // First and last key coincide, which would give a clip of no length, so the end lies one
    // frame, 1 / 24 s, after the begin.
    EXPECT_FLOAT_EQ(clip->end(), 0.5f + 1.0f / 24);
    const pb::KuvoTransform face = Unpack<pb::FaceDriveExt>(clip->clipdata()).faceanim();
    ASSERT_EQ(face.curve_size(), 1);
    ASSERT_EQ(face.curve(0).framelist_size(), 1);
    // Key times inside the clip count from its begin: the key at 0.5 s on the timeline becomes 0.
    EXPECT_FLOAT_EQ(face.curve(0).framelist(0).time(), 0);
    EXPECT_FLOAT_EQ(face.curve(0).framelist(0).value(), 0.8f);
}

TEST_F(SavedAnimation, KeysSurviveASavedScene) {
    KeyX(*animation, Prop(), 0, 0);
    KeyX(*animation, Prop(), 24, 4);
    // Read before the reload, since prop refers to an object of the scene that is about to be
    // replaced.
    const int index = prop->index;
    SaveAndReload();
    const Ref<ArchiveBase> reloaded = Find<ArchiveBase>(index);
    ASSERT_TRUE(reloaded);
    AnimCom::Seek(12);
    // Halfway between 0 at frame 0 and 4 at frame 24. A pose of 2 shows that the keys came back
    // and also that they drive the new object.
    EXPECT_FLOAT_EQ(reloaded->GetTransform().LocalPosition().x, 2);
}

// ---- Layers in a saved scene

/// The prop stands at x = 4 through a clip of the timeline, and layers add their offsets over it.
class SavedLayers : public SavedAnimation {
protected:
    using LayerOp = pb::AnimationLayerOperation;

    // The preference is shared state, so it is set for each test before its body runs, and thus
    // before any clip or layer exists.
    SavedLayers() { PreferenceSettingCom::Values().isAutoClip = false; }

    /// A clip over 0 to 2 seconds that holds the prop at x = 4, played as it is keyed.
    void AddStillClip() {
        pb::AnimationClipExt ext;
        pb::KuvoTransform& root = *ext.mutable_clipanim()->add_node_data();
        root.set_relatepath("root");
        pb::KuvoCurve& x = *root.add_curve();
        x.set_keypath("localPosition.x");
        x.set_channelname("localPosition.x");
        // Two equal keys at the ends of the clip, 0 s and 48 / 24 = 2 s, keep x at 4 all the way.
        for (const int frame : {0, 48}) {
            pb::KuvoKeyframe& key = *x.add_framelist();
            key.set_time(static_cast<float>(frame) / 24);
            key.set_value(4);
        }
        pb::TimelineClipOperation add;
        add.set_opertype(pb::TimelineClipOperation::Add);
        add.set_objindex(prop->index);
        add.set_tracktype(pb::AnimationTrack);
        add.set_clipindex(-1);
        pb::KuvoTimeLineClip& clip = *add.mutable_clipdata();
        clip.set_clipname("still");
        clip.set_begin(0);
        clip.set_end(2);
        // PackFrom serialises ext as it is now, so the keys have to be complete before this line.
        clip.mutable_clipdata()->PackFrom(ext);
        Send(add);

        // Sent second because it addresses the clip that the first message creates. Only the field
        // named by the key is changed: the packed message carries no keys, yet the clip goes on
        // holding the prop at 4.
        pb::TimelineClipOperation mode;
        mode.set_opertype(pb::TimelineClipOperation::Set);
        mode.set_objindex(prop->index);
        mode.set_tracktype(pb::AnimationTrack);
        mode.set_clipindex(1);
        mode.set_key("RootTransFormMode");
        pb::AnimationClipExt none;
        none.set_mode(pb::AnimationClipExt::None);
        mode.mutable_clipdata()->mutable_clipdata()->PackFrom(none);
        Send(mode);
    }

    /// A new layer, from the host, that holds the prop's x at `x` from frame 0 to frame 48.
    int AddLayerAt(float x) {
        Layer(LayerOp::Create, 0);
        // The layers are ordered by number and a new one gets the highest, so the last entry is
        // the one just created.
        const int layer = animation->animationLayers.rbegin()->first;
        // The value is handed straight to the node, unlike in KeyX, so keying does not move the
        // prop. Over the clip at 4, a layer at 6 contributes an offset of 2.
        for (const int frame : {0, 48}) {
            animation->GetNode(layer, Prop())
                ->Key(localPositionX, "localPosition.x", "Transform", x, frame, AnimTangentMode::AUTO);
        }
        return layer;
    }

    // The common fields are filled first, then the callback adds what the operation type needs.
    // Create needs nothing more, so the callback may be left empty.
    void Layer(LayerOp::OperType type, int layer, const std::function<void(LayerOp&)>& with = {}) {
        LayerOp operation;
        operation.set_opertype(type);
        operation.set_objindex(prop->index);
        operation.set_layerindex(layer);
        if (with) with(operation);
        Send(operation);
    }
    // A weight is a key too, in percent, and lands on the current timeline frame. The frame must
    // therefore be set before the message goes out.
    void Weigh(int layer, int frame, int weight) {
        AnimModel::Instance().TimeLine_Frame = frame;
        Layer(LayerOp::SetWeight, layer, [&](LayerOp& op) { op.set_operint(weight); });
    }

    /// The prop's x at each of the frames, as the playhead shows them.
    std::vector<float> Play(std::initializer_list<int> frames) {
        std::vector<float> shown;
        for (const int frame : frames) {
            AnimCom::Seek(static_cast<float>(frame));
            shown.push_back(prop->GetTransform().LocalPosition().x);
        }
        return shown;
    }

    /// Opens the saved scene again and finds the prop and its animation there.
    void Reopen() {
        // The index has to be taken while the old prop is still valid. Both members are then
        // replaced, so references and curves fetched before this call must not be used after it.
        const int index = prop->index;
        SaveAndReload();
        prop = Find<ArchiveBase>(index);
        ASSERT_TRUE(prop);
        animation = prop->GetComponent<AnimCom>();
        ASSERT_TRUE(animation);
    }

    // Uses at() all the way, so a missing layer, node or curve throws. GetNode would add a missing
    // node and so alter what is being checked.
    const AnimationCurveData& CurveOfLayer(int layer) const {
        return animation->animationLayers.at(layer).node_dict.at(Prop()).curves.at("localPosition.x");
    }

    // As JSON text the rows compare field by field in one go, and a failure prints them readably.
    static std::vector<std::string> Listed(const AnimCom& keys) {
        std::vector<std::string> rows;
        for (const pb::AnimationLayerData& data : keys.GetLayerDatas()) rows.push_back(ToJson(data));
        return rows;
    }
};

// Two layers of changing weights, one switched off and one locked, play at every frame as they played before the save.
TEST_F(SavedLayers, AReopenedScenePlaysItsLayersAsBefore) {
    // The order of creation matters: off is made last and so has the highest number, which the end
    // of the test relies on.
    const int fading = AddLayerAt(6), half = AddLayerAt(5), off = AddLayerAt(14);
    AddStillClip();
    Weigh(fading, 24, 0);  // 100 at frame 0, down to 0 at frame 24.
    // A single weight key holds for the whole timeline, so this layer adds (5 - 4) * 0.5 = 0.5 at
    // every frame.
    Weigh(half, 0, 50);
    Layer(LayerOp::SetActive, off, [](LayerOp& op) { op.set_operbool(false); });
    Layer(LayerOp::SetIsLock, fading, [](LayerOp& op) { op.set_operbool(true); });
    Layer(LayerOp::SetName, half, [](LayerOp& op) { op.set_operstr("半边"); });
    Layer(LayerOp::SetColor, half, [](LayerOp& op) {
        op.mutable_opercolor()->set_r(10), op.mutable_opercolor()->set_g(200), op.mutable_opercolor()->set_b(73);
        op.mutable_opercolor()->set_a(255);
    });
    // 4 from the clip, 2 at weight 1 - frame / 24 and 1 at half weight; the layer that is off adds nothing.
    const std::vector<float> expected = {6.5f, 6, 5.5f, 5, 4.5f, 4.5f};
    const auto frames = {0, 6, 12, 18, 24, 40};
    // At frame 12, for example: 4 + 2 * 0.5 + 0.5 = 5.5. After frame 24 the fading layer stays at
    // weight 0, so frame 40 gives 4.5 again. This runs before the save to show that the expected
    // values hold in the first place.
    ASSERT_THAT(Play(frames), testing::Pointwise(testing::FloatEq(), expected));
    const std::vector<std::string> rows = Listed(*animation);
    const pb::KuvoAnim saved = animation->SaveAnimWithLayers().value();

    Reopen();
    EXPECT_THAT(Play(frames), testing::Pointwise(testing::FloatEq(), expected));
    EXPECT_EQ(Listed(*animation), rows);
    EXPECT_TRUE(MessageDifferencer::Equals(animation->SaveAnimWithLayers().value(), saved))
        << ToJson(animation->SaveAnimWithLayers().value()) << "\nwas\n"
        << ToJson(saved);
    // The locked layer still takes no key from the host.
    AnimModel::Instance().TimeLine_Frame = 12;
    Send(Msg<pb::AnimationKeyOperation>(
        fmt::format(R"({{"index": {}, "type": "Add", "layerIndex": {}, "path": "root"}})", prop->index, fading)));
    // Frame 12 had no key in this layer, so an accepted key would have made the count 3.
    EXPECT_EQ(CurveOfLayer(fading).keyMap.size(), 2u);
    // A new layer takes the number after the last one, as before the save.
    Layer(LayerOp::Create, 0);
    EXPECT_EQ(animation->animationLayers.rbegin()->first, off + 1);
}

// An object whose layers were never touched is saved as it always was; one whose base layers were changed keeps them.
TEST_F(SavedLayers, TheBaseLayersAreSavedOnlyOnceChanged) {
    KeyX(*animation, Prop(), 0, 1);
    KeyX(*animation, Prop(), 24, 3);
    EXPECT_EQ(animation->SaveAnimWithLayers().value().layers_size(), 0);

    Layer(LayerOp::SetName, 0, [](LayerOp& op) { op.set_operstr("走路"); });
    Layer(LayerOp::SetActive, -1, [](LayerOp& op) { op.set_operbool(false); });
    Weigh(0, 12, 30);
    const pb::KuvoAnim saved = animation->SaveAnimWithLayers().value();
    // Both base layers, -1 and 0, now have an entry, written in ascending order.
    ASSERT_EQ(saved.layers_size(), 2);
    EXPECT_EQ(saved.layers(0).index(), -1);
    EXPECT_EQ(saved.layers(1).index(), 0);
    // The base layer's keys are the animation's own, where every reader finds them.
    EXPECT_EQ(saved.layers(1).node_data_size(), 0);
    ASSERT_EQ(saved.node_data_size(), 1);
    const std::vector<std::string> rows = Listed(*animation);

    Reopen();
    EXPECT_EQ(Listed(*animation), rows);
    AnimCom::Seek(12);
    // Midway between 1 and 3. The weight of 30 keyed on layer 0 at this very frame does not scale
    // the layer's own keys.
    EXPECT_FLOAT_EQ(Prop().LocalPosition().x, 2);
}

// An added layer is kept even before it holds a key, and so is an object whose keys are all in added layers.
TEST_F(SavedLayers, ALayerWithoutKeysAndKeysOnlyInALayerAreKept) {
    Layer(LayerOp::Create, 0);
    const std::vector<std::string> rows = Listed(*animation);
    // The two base layers and the one just created.
    ASSERT_EQ(rows.size(), 3u);
    Reopen();
    EXPECT_EQ(Listed(*animation), rows);

    const int layer = AddLayerAt(6);
    AddStillClip();
    // 4 from the clip and an offset of 6 - 4 = 2. The layer created first has no keys and adds
    // nothing.
    ASSERT_THAT(Play({12}), ElementsAre(6));
    Reopen();
    EXPECT_THAT(Play({12}), ElementsAre(6));
    EXPECT_THAT(Frames(CurveOfLayer(layer)), ElementsAre(0, 48));
}

// The same writer serves every kind of object: a camera's settings and a figure's bones come back in their layers.
TEST_F(SavedLayers, CameraSettingsAndFigureBonesComeBackInTheirLayers) {
    pb::AddActor figure;
    figure.set_id("ch_mannequin");
    figure.set_path(LibraryPath("ch/ch_mannequin"));
    Queue(figure);
    // The figure is loaded over several steps after being queued, so nothing may touch it until
    // its component is there.
    RunUntil([] { return bool(Ring::Get().GetGoEntityCom<ArchiveActor>()); }, "the figure");
    const Ref<ArchiveActor> actor = Ring::Get().GetGoEntityCom<ArchiveActor>();
    const Ref<ArchiveBase> camera = Find(1);
    ASSERT_TRUE(camera);
    TakeErrors();

    AnimCom& figureKeys = *AnimCom::CheckAnimation(actor->GetTransform());
    const int bent = figureKeys.AddLayer().layerIndex;
    Transform& forearm = actor->Rig()->fk->GetBone(BonePath::LeftForeArm)->GetTransform();
    // A hand control is keyed through the animation's own control that stands in for it.
    Ref<Transform> hand;
    // Inactive controls are searched as well, since a control that is switched off would otherwise
    // not be found.
    for (const Ref<IKCtrl>& control : actor->GetComponentsInChildren<IKCtrl>(Inactive::Include)) {
        if (control->ikType == IKtype::LeftHand) hand = control->GetTransform();
    }
    ASSERT_TRUE(hand);
    for (const auto& [frame, angle] : {std::pair{0, 10.0f}, {24, 60.0f}}) {
        forearm.SetLocalEulerAngles({angle, 0, 0});
        figureKeys.KeyObj(bent, forearm, frame, localEulerAnglesX);
        // Each step adds to where the control stands: 0.1 first, then a further 0.6. The two keys
        // thus get different heights without the test knowing the starting position.
        hand->SetLocalPosition(hand->LocalPosition() + Vec3{0, angle / 100, 0});
        figureKeys.KeyObj(bent, *hand, frame, localPositionY);
    }
    AnimCom& cameraKeys = *AnimCom::CheckAnimation(camera->GetTransform());
    const int lens = cameraKeys.AddLayer().layerIndex;
    for (const auto& [frame, value] : {std::pair{0, 20.0f}, {36, 70.0f}}) {
        cameraKeys.GetNode(lens, camera->GetTransform())
            ->Key(set_cameraNode_value, "LensArea", "Transform", value, frame, AnimTangentMode::AUTO);
    }
    const pb::KuvoAnim figureSaved = figureKeys.SaveAnimWithLayers().value();
    const pb::KuvoAnim cameraSaved = cameraKeys.SaveAnimWithLayers().value();
    // The base layers were not changed, so only the added one is written. Its two nodes are the
    // forearm and the hand control.
    ASSERT_EQ(figureSaved.layers_size(), 1);
    ASSERT_EQ(figureSaved.layers(0).node_data_size(), 2);
    EXPECT_EQ(figureSaved.layers(0).node_data(0).humanpath(), "LeftForeArm");

    // Plain numbers are copied out because actor, camera and all references taken from them belong
    // to the scene before the reload.
    const int actorIndex = actor->index, cameraIndex = camera->index;
    SaveAndReload();
    TakeErrors();
    const Ref<ArchiveBase> figureAgain = Find(actorIndex), cameraAgain = Find(cameraIndex);
    ASSERT_TRUE(figureAgain && cameraAgain);
    AnimCom& figureKeysAgain = *figureAgain->GetComponent<AnimCom>();
    AnimCom& cameraKeysAgain = *cameraAgain->GetComponent<AnimCom>();
    EXPECT_TRUE(MessageDifferencer::Equals(figureKeysAgain.SaveAnimWithLayers().value(), figureSaved))
        << ToJson(figureKeysAgain.SaveAnimWithLayers().value());
    EXPECT_TRUE(MessageDifferencer::Equals(cameraKeysAgain.SaveAnimWithLayers().value(), cameraSaved))
        << ToJson(cameraKeysAgain.SaveAnimWithLayers().value());
    // The keys are on the figure's own bone and stand-in control again.
    const NodeMap& nodes = figureKeysAgain.animationLayers.at(bent).node_dict;
    ASSERT_EQ(nodes.size(), 2u);
    // Compares addresses, not names: the key must be the bone of the newly loaded figure. The
    // forearm comes first here, as it did in the saved record.
    EXPECT_EQ(nodes.begin()->first.Get(),
              &Find<ArchiveActor>(actorIndex)->Rig()->fk->GetBone(BonePath::LeftForeArm)->GetTransform());
    // The test keyed the rig's hand control, but the node belongs to the animation's own control,
    // so that is the transform to look for.
    const Ref<AnimIkCtrl> standIn = figureKeysAgain.GetIK(IKtype::LeftHand);
    ASSERT_TRUE(standIn);
    EXPECT_TRUE(nodes.contains(standIn->GetTransform()));
}

}  // namespace
}  // namespace Kuvo3
