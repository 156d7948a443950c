#include "animation/commands/animation_com.h"

#include <cmath>
#include <fstream>
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "actor/rig/ik/anim_ik_ctrl.h"
#include "animation/keys/anim_com.h"
#include "animation/keys/camera_setting_keys.h"
#include "animation/timeline/time_line_com.h"
#include "common/models/anim_model.h"
#include "common/utils/euler_angles.h"
#include "core/preferences/preference_setting_com.h"
#include "core/world/ring.h"
#include "platform/device/folders.h"
#include "platform/post/volume.h"
#include "scene/cameras/archive_camera.h"
#include "scene/lights/archive_light.h"
#include "support/posing_test.h"
#include "support/scene_test.h"
#include "viewport/cameras/camera_com.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;
using testing::SizeIs;
using testing::UnorderedElementsAre;

/// A prop in a new scene, keyed and edited through the animation commands as a host would.
class AnimationCommands : public SceneTest {
protected:
    const int prop = AddProp()->index;

    void SetUp() override { ASSERT_EQ(prop, 5); }

    /// Sets one of the prop's channels with the channel box.
    void SetChannel(pb::ChannelAxis axis, float value) {
        pb::EditChannelBoxNode edit;
        edit.set_opertype(pb::EditChannelBoxNode::SetCurValue);
        edit.set_caxis(axis);
        edit.set_optvalue(value);
        edit.set_optindex(prop);
        Send(edit);
    }

    /// Moves the prop along x with the channel box.
    void MoveX(float x) { SetChannel(pb::MoveX, x); }

    void SendKey(pb::AnimationKeyOperation::Opertype type, int begin = 0, int end = 0,
                 const std::string& channel = "localPosition.x", int layer = 0, bool undo = false) {
        pb::AnimationKeyOperation key;
        key.set_index(prop);
        key.set_channel(channel);
        key.set_type(type);
        key.set_beginframe(begin);
        key.set_endframe(end);
        key.set_layerindex(layer);
        key.set_neettosaveundo(undo);
        Send(key);
    }

    /// Puts the prop's x there at the frame and keys it.
    void KeyX(int frame, float x, int layer = 0, bool undo = false) {
        Seek(frame);
        MoveX(x);
        SendKey(pb::AnimationKeyOperation::Add, 0, 0, "localPosition.x", layer, undo);
    }

    void Seek(int frame) {
        AnimCom::Seek(static_cast<float>(frame));
        RunFrames();
    }

    /// The prop's x at the frame, as the host reads it.
    float XAt(int frame) {
        Seek(frame);
        const auto props = Ask<pb::GetArchiveNodeList>(R"({"nType": "Prop"})");
        for (const pb::ArchiveNode& node : props.nodelist()) {
            if (node.index() == prop) return node.root().position().x();
        }
        throw Error("The prop is not listed");
    }

    AnimCom& Animation() { return *Find(prop)->GetComponent<AnimCom>(); }

    /// The keys of the prop's x curve in the layer, by frame.
    std::map<int, pb::KuvoKeyframe> Keys(int layer = 0, const std::string& name = "localPosition.x") {
        AnimationNode* node = Animation().GetNode(layer, Find(prop)->GetTransform());
        const AnimationCurveData* curve = node ? node->GetCurveData(name) : nullptr;
        return curve ? curve->keyMap : std::map<int, pb::KuvoKeyframe>{};
    }
    std::vector<std::pair<int, float>> Values(int layer = 0) {
        std::vector<std::pair<int, float>> values;
        for (const auto& [frame, key] : Keys(layer)) values.emplace_back(frame, key.value());
        return values;
    }

    pb::AnimationCurveOperation CurveEdit(int frame, float time, float value) const {
        pb::AnimationCurveOperation edit;
        edit.set_index(prop);
        edit.set_channel("localPosition.x");
        edit.set_frameindex(frame);
        edit.mutable_data()->set_time(time);
        edit.mutable_data()->set_value(value);
        return edit;
    }

    static std::map<int, pb::KuvoKeyframe> Updated(const pb::AnimationCurveOperationCallBack& reply) {
        std::map<int, pb::KuvoKeyframe> keys;
        for (const auto& entry : reply.updateframes()) keys[entry.key()] = entry.value();
        return keys;
    }

    bool Answered() const { return std::ranges::count(ReceivedMethods(), "AnimationCurveOperationCallBack") > 0; }
};

TEST_F(AnimationCommands, KeysPlayBackInTheTangentModesThatCommandsSet) {
    KeyX(0, 0);
    KeyX(24, 4);
    EXPECT_FLOAT_EQ(XAt(6), 0.625f);
    EXPECT_FLOAT_EQ(XAt(12), 2);
    EXPECT_FLOAT_EQ(XAt(40), 4);

    SendKey(pb::AnimationKeyOperation::LINEAR, 0, 24);
    EXPECT_FLOAT_EQ(XAt(6), 1);
    SendKey(pb::AnimationKeyOperation::STEP, 0, 24);
    EXPECT_FLOAT_EQ(XAt(23), 0);
}

// Keys held in steps and then given any smooth mode run from one to the next again: none is left holding its value.
// A host that deletes some keys, moves the prop and keys it, one command a frame, keys the prop where it moved it.
TEST_F(AnimationCommands, AMoveSentRightAfterADeleteIsKeyedAsMade) {
    KeyX(0, 1);
    KeyX(10, 2);
    KeyX(20, 3);
    Seek(10);
    SendKey(pb::AnimationKeyOperation::Delete, 20, 20);
    MoveX(5);
    SendKey(pb::AnimationKeyOperation::Add);
    EXPECT_THAT(Values(), ElementsAre(Pair(0, 1), Pair(10, 5)));
}

TEST_F(AnimationCommands, StepsGivenASmoothModeRunBetweenTheirKeysAgain) {
    KeyX(0, 0);
    KeyX(10, 5);
    KeyX(20, 10);
    using Op = pb::AnimationKeyOperation;
    for (const Op::Opertype mode : {Op::AUTO, Op::SPLINE, Op::CLAMPED, Op::LINEAR, Op::FLAT, Op::PLATEAU}) {
        SendKey(Op::STEP, 0, 20);
        ASSERT_FLOAT_EQ(XAt(15), 5);
        SendKey(mode, 0, 20);
        const float between = XAt(15);
        EXPECT_GT(between, 5.5f) << Op::Opertype_Name(mode);
        EXPECT_LT(between, 10) << Op::Opertype_Name(mode);
    }
    // Evenly spaced keys, clamped, lie on one straight line.
    EXPECT_FLOAT_EQ((SendKey(Op::CLAMPED, 0, 20), XAt(15)), 7.5f);
}

TEST_F(AnimationCommands, AKeyEditedInPlaceIsAnsweredWithItsNeighbours) {
    KeyX(0, 0);
    KeyX(12, 1);
    KeyX(24, 2);
    const auto keys = Updated(Ask<pb::AnimationCurveOperationCallBack>(CurveEdit(12, 0.5f, 1)));
    ASSERT_THAT(keys, SizeIs(3));
    // One unit every 12 frames is 2 a second; the ends of an automatic curve are flat.
    EXPECT_FLOAT_EQ(keys.at(12).intangent(), 2);
    EXPECT_FLOAT_EQ(keys.at(12).outtangant(), 2);
    for (const int outer : {0, 24}) {
        EXPECT_FLOAT_EQ(keys.at(outer).intangent(), 0) << outer;
        EXPECT_FLOAT_EQ(keys.at(outer).outtangant(), 0) << outer;
    }
}

TEST_F(AnimationCommands, AMovedKeyTakesAFreeFrameOrTradesWithTheKeyThere) {
    KeyX(0, 0);
    KeyX(12, 1);
    KeyX(24, 2);

    // 1.5 frames rounds to 2, the even neighbour.
    Send(CurveEdit(12, 1.5f / 24, 1));
    EXPECT_THAT(Values(), ElementsAre(Pair(0, 0), Pair(2, 1), Pair(24, 2)));

    Send(CurveEdit(2, 1, 5));
    EXPECT_THAT(Values(), ElementsAre(Pair(0, 0), Pair(2, 2), Pair(24, 5)));
    // The key that gave way now stands at its new frame in time too.
    EXPECT_FLOAT_EQ(Keys().at(2).time(), 2.0f / 24);
    EXPECT_FLOAT_EQ(Keys().at(24).time(), 1);
}

// A key dragged past an end of its curve, an end key dragged inside, a key dragged out from between two others or onto
// another key, which then takes its frame: each key is left with the tangents it would have had, had the keys been set
// where they now are. Only tangents that shape the curve count (the first key's way in and the last one's way out
// shape nothing), and a clamped key between two others keeps the tangents it has whatever its neighbours.
TEST_F(AnimationCommands, AMovedKeyLeavesEveryKeyWithTheTangentsOfWhereTheKeysNowStand) {
    using KeyType = pb::AnimationKeyOperation;
    const std::vector<std::pair<int, float>> keys = {{0, 0}, {12, 3}, {24, 2}};
    const struct {
        int from, to;
        std::vector<std::pair<int, float>> left;
    } moves[] = {
        {24, 36, {{0, 0}, {12, 3}, {36, 2}}}, {0, -12, {{-12, 0}, {12, 3}, {24, 2}}},
        {24, 6, {{0, 0}, {6, 2}, {12, 3}}},   {0, 18, {{12, 3}, {18, 0}, {24, 2}}},
        {12, 30, {{0, 0}, {24, 2}, {30, 3}}}, {0, 24, {{0, 2}, {12, 3}, {24, 0}}},
        {24, 0, {{0, 2}, {12, 3}, {24, 0}}},
    };
    const auto keyed = [&](const std::vector<std::pair<int, float>>& keys, KeyType::Opertype mode) {
        NewScene();
        EXPECT_EQ(AddProp()->index, prop);
        for (const auto& [frame, x] : keys) KeyX(frame, x);
        SendKey(mode, keys.front().first, keys.back().first);
    };
    for (const KeyType::Opertype mode : {KeyType::AUTO, KeyType::CLAMPED, KeyType::SPLINE, KeyType::LINEAR}) {
        for (const auto& [from, to, left] : moves) {
            SCOPED_TRACE(fmt::format("{}: {} to {}", KeyType::Opertype_Name(mode), from, to));
            keyed(left, mode);
            const std::map<int, pb::KuvoKeyframe> expected = Keys();
            keyed(keys, mode);
            const float value = std::ranges::find(keys, from, &std::pair<int, float>::first)->second;
            const std::map<int, pb::KuvoKeyframe> before = Keys();
            const auto replied =
                Updated(Ask<pb::AnimationCurveOperationCallBack>(CurveEdit(from, static_cast<float>(to) / 24, value)));
            ASSERT_EQ(Values(), left);
            for (const auto& [frame, key] : Keys()) {
                // The editor redraws the keys that the reply names: every key that changed is among them.
                const bool changed = !before.contains(frame) || before.at(frame).intangent() != key.intangent() ||
                                     before.at(frame).outtangant() != key.outtangant();
                if (changed) {
                    EXPECT_TRUE(replied.contains(frame)) << "the reply names the key at " << frame;
                    if (replied.contains(frame)) {
                        EXPECT_EQ(replied.at(frame).outtangant(), key.outtangant()) << frame;
                    }
                }
                const bool first = frame == left.front().first, last = frame == left.back().first;
                if (mode == KeyType::CLAMPED && !first && !last) continue;
                if (!first) {
                    EXPECT_NEAR(key.intangent(), expected.at(frame).intangent(), 1e-4) << "in at " << frame;
                }
                if (!last) {
                    EXPECT_NEAR(key.outtangant(), expected.at(frame).outtangant(), 1e-4) << "out at " << frame;
                }
            }
        }
    }
}

TEST_F(AnimationCommands, AKeyMovedToAHalfFrameLandsOnTheEvenFrame) {
    KeyX(10, 1);
    int at = 10;
    // Each time is what a host computes in single precision for the half frame.
    for (const auto& [half, even] : {std::pair{0.5f, 0}, {2.5f, 2}, {3.5f, 4}, {1.5f, 2}, {10.5f, 10}}) {
        Send(CurveEdit(at, half / 24, 1));
        EXPECT_THAT(Values(), ElementsAre(Pair(even, 1))) << half;
        at = even;
    }
}

TEST_F(AnimationCommands, ACurveEditThatCannotApplyChangesNothingAndIsNotAnswered) {
    KeyX(0, 0);
    KeyX(24, 2);
    const auto before = Values();
    for (const pb::AnimationCurveOperation& edit : {CurveEdit(5, 0.5f, 9), CurveEdit(24, 1e30f, 9)}) {
        Send(edit);
        EXPECT_FALSE(Answered()) << edit.ShortDebugString();
    }
    pb::AnimationCurveOperation locked = CurveEdit(24, 1, 9);
    Send<pb::AnimationLayerOperation>(R"({"operType": "SetIsLock", "objIndex": 5, "layerIndex": 0, "operBool": true})");
    Send(locked);
    EXPECT_FALSE(Answered());
    EXPECT_EQ(Values(), before);
}

TEST_F(AnimationCommands, CutAndPasteMoveTheKeysOnce) {
    KeyX(10, 1);
    KeyX(15, 2);
    KeyX(20, 3);
    SendKey(pb::AnimationKeyOperation::Cut, 10, 20);
    SendKey(pb::AnimationKeyOperation::Paste, 30, 40);
    EXPECT_THAT(Values(), ElementsAre(Pair(30, 1), Pair(35, 2), Pair(40, 3)));
    for (const auto& [frame, key] : Keys()) EXPECT_FLOAT_EQ(key.time(), frame / 24.0f);

    SendKey(pb::AnimationKeyOperation::Paste, 50, 60);
    EXPECT_THAT(Values(), ElementsAre(Pair(30, 1), Pair(35, 2), Pair(40, 3)));
}

TEST_F(AnimationCommands, APasteWithoutACopyChangesNothing) {
    KeyX(10, 1);
    SendKey(pb::AnimationKeyOperation::Paste, 30, 40);
    EXPECT_THAT(Values(), ElementsAre(Pair(10, 1)));
}

TEST_F(AnimationCommands, OnlyAnEmptyChannelOrAllMeansEveryChannel) {
    KeyX(10, 1);
    SendKey(pb::AnimationKeyOperation::Add, 0, 0, "");
    ASSERT_FALSE(Keys(0, "localScale.y").empty());

    // A name that addresses no channel deletes nothing.
    SendKey(pb::AnimationKeyOperation::Delete, 0, 20, "no_such_channel");
    EXPECT_THAT(Values(), ElementsAre(Pair(10, 1)));
    SendKey(pb::AnimationKeyOperation::Delete, 0, 20, "localScale.y");
    EXPECT_THAT(Keys(0, "localScale.y"), IsEmpty());
    EXPECT_THAT(Values(), ElementsAre(Pair(10, 1)));
    SendKey(pb::AnimationKeyOperation::Delete, 0, 20, "ALL");
    EXPECT_THAT(Values(), IsEmpty());
}

TEST_F(AnimationCommands, ACurveOfACameraSettingIsAddressedByItsKeyName) {
    const auto keyCamera = [&](pb::AnimationKeyOperation::Opertype type, const std::string& setting) {
        pb::AnimationKeyOperation key;
        key.set_index(1);
        key.set_channel(setting);
        key.set_type(type);
        key.set_endframe(10);
        Send(key);
    };
    // The camera panel keys its settings, each under its own name.
    const Ref<AnimCom> animation = AnimCom::CheckAnimation(Find(1)->GetTransform());
    for (const auto& [setting, value] : {std::pair{"MaskWidth", 16.0f}, std::pair{"MaskHeight", 9.0f}}) {
        AnimationNode& node = *animation->GetNode(0, Find(1)->GetTransform());
        animation->OnAddKeyToCurveEx(node, ANIM_CHANEL::set_cameraNode_value, setting, "Camera", value, 0,
                                     AnimTangentMode::AUTO);
    }
    const auto curve = [&](const std::string& name) {
        return animation->GetNode(0, Find(1)->GetTransform())->GetCurveData(name);
    };
    ASSERT_TRUE(curve("MaskWidth"));
    ASSERT_TRUE(curve("MaskHeight"));
    EXPECT_EQ(curve("MaskWidth")->keyMap.at(0).value(), 16);

    keyCamera(pb::AnimationKeyOperation::Delete, "MaskWidth");
    EXPECT_FALSE(curve("MaskWidth"));
    ASSERT_TRUE(curve("MaskHeight"));
    EXPECT_THAT(curve("MaskHeight")->keyMap, SizeIs(1));
}

TEST_F(AnimationCommands, AHostKeysACameraSettingByItsNameAndItPlaysBack) {
    const Ref<ArchiveCamera> camera = Find(1)->GetComponent<ArchiveCamera>();
    ASSERT_TRUE(camera);
    const auto keyCamera = [&](const std::string& setting) {
        pb::AnimationKeyOperation key;
        key.set_index(1);
        key.set_channel(setting);
        key.set_type(pb::AnimationKeyOperation::Add);
        Send(key);
    };
    Seek(0);
    camera->cameraNode().set_maskopacity(0.2f);
    camera->cameraNode().set_maskison(false);
    keyCamera("MaskOpacity");
    keyCamera("MaskIsOn");
    keyCamera("CameraBloom_IntensitySwitch");
    Seek(20);
    camera->cameraNode().set_maskopacity(0.6f);
    camera->cameraNode().set_maskison(true);
    keyCamera("MaskOpacity");
    keyCamera("MaskIsOn");

    const Ref<AnimCom> animation = Find(1)->GetComponent<AnimCom>();
    ASSERT_TRUE(animation);
    AnimationNode* node = animation->GetNode(0, Find(1)->GetTransform());
    ASSERT_TRUE(node);
    // Only the named settings are keyed, each under its own name.
    EXPECT_FALSE(node->GetCurveData("localPosition.x"));
    ASSERT_TRUE(node->GetCurveData("MaskOpacity"));
    EXPECT_THAT(node->GetCurveData("MaskOpacity")->keyMap, SizeIs(2));
    const AnimationCurveData* bloom = node->GetCurveData("CameraBloom_IntensitySwitch");
    ASSERT_TRUE(bloom);
    EXPECT_EQ(bloom->keyMap.at(0).tangentmode(), pb::KuvoKeyframe::STEP);

    Seek(10);
    EXPECT_NEAR(camera->cameraNode().maskopacity(), 0.4f, 0.05f);
    Seek(0);
    EXPECT_FLOAT_EQ(camera->cameraNode().maskopacity(), 0.2f);
    EXPECT_FALSE(camera->cameraNode().maskison());
    Seek(20);
    EXPECT_FLOAT_EQ(camera->cameraNode().maskopacity(), 0.6f);
    EXPECT_TRUE(camera->cameraNode().maskison());
}

// A filter replaces the camera's own effects in the view, and an edit of an effect switches it off so that the edit is
// seen. Keys that play are no edit: the filter that the user chose stays on, and the keys go into the camera's own
// effects, which show again once the filter is off.
TEST_F(AnimationCommands, KeyedEffectsPlayWithoutSwitchingTheFilterOff) {
    const Ref<ArchiveCamera> camera = World::Com<CameraCom>()->curArchive;
    ASSERT_TRUE(camera);
    const auto vignette = pb::EditCameraPostEffects::CameraVignette;
    const auto intensity = [&] {
        return ReadCameraField(*CameraEffectSettings(*camera, vignette), "intensity.sValue");
    };
    const auto keyIntensity = [&](float value) {
        const std::unique_ptr<google::protobuf::Message> settings = CameraEffectSettings(*camera, vignette);
        WriteCameraField(*settings, "intensity.sValue", CameraKeyKind::Whole, value);
        google::protobuf::Any packed;
        packed.PackFrom(*settings);
        camera->SetVolumeData(vignette, packed);
        pb::AnimationKeyOperation key;
        key.set_index(camera->index);
        key.set_channel("CameraVignette_IntensityValue");
        Send(key);
    };
    Seek(0);
    keyIntensity(10);
    Seek(20);
    keyIntensity(50);
    pb::EditCameraNode filter;
    filter.set_opertype(pb::EditCameraNode::SetFilter);
    filter.set_optstr("Retro/Sepia");
    camera->OnEditCameraNode(filter);
    filter.set_opertype(pb::EditCameraNode::SetFilterIsOn);
    filter.set_optbool(true);
    camera->OnEditCameraNode(filter);
    ASSERT_TRUE(camera->cameraNode().filterison());
    const Shared<VolumeProfile> shown = Ring::Get().GetGoEntityCom<Volume>()->profile;
    ASSERT_NE(shown, camera->volumeProfile);

    for (const int frame : {10, 0, 20}) {
        SCOPED_TRACE(frame);
        Seek(frame);
        EXPECT_TRUE(camera->cameraNode().filterison());
        EXPECT_EQ(Ring::Get().GetGoEntityCom<Volume>()->profile, shown) << "the filter goes on showing";
        EXPECT_NEAR(intensity(), frame == 10 ? 30 : frame == 0 ? 10 : 50, 1);
    }
}

TEST_F(AnimationCommands, AHostsKeysOfACameraFlagOrChoiceHoldUntilTheNextKey) {
    const Ref<ArchiveCamera> camera = Find(1)->GetComponent<ArchiveCamera>();
    ASSERT_TRUE(camera);
    const auto lens = pb::EditCameraPostEffects::CameraLensDistortion;
    const auto setLens = [&](float type) {
        const std::unique_ptr<google::protobuf::Message> settings = CameraEffectSettings(*camera, lens);
        WriteCameraField(*settings, "lType", CameraKeyKind::Whole, type);
        google::protobuf::Any packed;
        packed.PackFrom(*settings);
        camera->SetVolumeData(lens, packed);
    };
    const auto lensNow = [&] { return ReadCameraField(*CameraEffectSettings(*camera, lens), "lType"); };
    const auto keyCamera = [&](const std::string& setting) {
        pb::AnimationKeyOperation key;
        key.set_index(1);
        key.set_channel(setting);
        key.set_type(pb::AnimationKeyOperation::Add);
        Send(key);
    };
    // Standard and then the fish-eye lens, the mask off and then on.
    Seek(0);
    setLens(0);
    camera->cameraNode().set_maskison(false);
    keyCamera("LensType");
    keyCamera("MaskIsOn");
    Seek(30);
    setLens(2);
    camera->cameraNode().set_maskison(true);
    keyCamera("LensType");
    keyCamera("MaskIsOn");

    // Between the keys the earlier one holds, whichever way the scene is moved there: no lens that was never keyed.
    for (const int from : {0, 30}) {
        SCOPED_TRACE(from);
        Seek(from);
        Seek(15);
        EXPECT_EQ(lensNow(), 0);
        EXPECT_FALSE(camera->cameraNode().maskison());
    }
    Seek(30);
    EXPECT_EQ(lensNow(), 2);
    EXPECT_TRUE(camera->cameraNode().maskison());
}

TEST(CameraSettingKeys, FlagsAndChoicesAreSteppedAndAmountsAreNot) {
    for (const std::string_view stepped : {"LensType", "ToonMapping_Mode", "CameraMotionBlur_QualityValue",
                                           "CameraBloom_MainSwitch", "CameraVignette_IntensitySwitch", "IsShow3DText",
                                           "GridStateX", "SafeBoxGrid", "MaskIsOn", "IsTargetCamera"}) {
        EXPECT_TRUE(IsSteppedCameraKey(stepped)) << stepped;
    }
    for (const std::string_view amount : {"LensIntensity", "CameraBloom_IntensityValue", "CameraVignette_Color_R",
                                          "Gamma_LiftValue", "CameraDepthOfField_FocusDistanceValue", "MaskOpacity",
                                          "MaskWidth", "LensArea", "CullDistance", "no_such_setting"}) {
        EXPECT_FALSE(IsSteppedCameraKey(amount)) << amount;
    }
}

TEST_F(AnimationCommands, KeysTurnedIntoAClipByCommandPlayTheSameAlsoAfterReloading) {
    for (const bool isAutoClip : {false, true}) {
        SCOPED_TRACE(isAutoClip);
        NewScene();
        ASSERT_EQ(AddProp()->index, prop);
        PreferenceSettingCom::Values().isAutoClip = isAutoClip;
        KeyX(12, 0);
        KeyX(36, 4);
        EXPECT_FLOAT_EQ(XAt(24), 2);

        pb::AnimationOperation toClip;
        toClip.set_index(prop);
        toClip.set_type(pb::AnimationOperation::ToTimelineClip);
        Send(toClip);
        const Ref<TimeLineCom> timeline = TimeLineCom::Get();
        const std::optional<pb::KuvoTimeLineTrack> track = timeline->GetTrackData(prop, pb::AnimationTrack);
        ASSERT_TRUE(track);
        ASSERT_EQ(track->clips_size(), 1);
        EXPECT_EQ(track->clips(0).key(), 1);
        const pb::KuvoTimeLineClip& clip = track->clips(0).value();
        EXPECT_EQ(clip.clipname(), "frame_to_clip");
        EXPECT_FLOAT_EQ(clip.begin(), 0.5f);
        EXPECT_FLOAT_EQ(clip.end(), 1.5f);
        EXPECT_FALSE(timeline->HasTrack(prop, pb::FaceDriveTrack));
        EXPECT_FLOAT_EQ(XAt(24), 2);

        // Later keys turned into a clip beside the first stay on their own frames too, not after the first clip.
        KeyX(60, 10);
        KeyX(84, 14);
        ASSERT_FLOAT_EQ(XAt(72), 12);
        Send(toClip);
        const std::optional<pb::KuvoTimeLineTrack> both = timeline->GetTrackData(prop, pb::AnimationTrack);
        ASSERT_TRUE(both);
        ASSERT_EQ(both->clips_size(), 2);
        EXPECT_FLOAT_EQ(both->clips(1).value().begin(), 2.5f);
        EXPECT_FLOAT_EQ(both->clips(1).value().end(), 3.5f);
        EXPECT_FLOAT_EQ(XAt(24), 2);
        EXPECT_FLOAT_EQ(XAt(72), 12);

        SaveAndReload();
        EXPECT_FLOAT_EQ(XAt(24), 2);
        EXPECT_FLOAT_EQ(XAt(72), 12);
    }
}

// A pose keyed once makes a clip of a single frame, on the first frame or later, which the timeline can show; merging
// the track keeps that pose as the object's key, where it was, and the object holds it whatever it is moved to.
TEST_F(AnimationCommands, APoseKeyedOnceAndTurnedIntoAClipSurvivesMergingTheTrack) {
    for (const int frame : {0, 24}) {
        SCOPED_TRACE(frame);
        NewScene();
        ASSERT_EQ(AddProp()->index, prop);
        KeyX(frame, 3);
        Send<pb::AnimationOperation>(R"({"index": 5, "type": "ToTimelineClip"})");
        const std::optional<pb::KuvoTimeLineTrack> track = TimeLineCom::Get()->GetTrackData(prop, pb::AnimationTrack);
        ASSERT_TRUE(track);
        ASSERT_EQ(track->clips_size(), 1);
        EXPECT_FLOAT_EQ(track->clips(0).value().begin(), frame / 24.0f);
        EXPECT_FLOAT_EQ(track->clips(0).value().end(), (frame + 1) / 24.0f);
        for (const int seen : {frame, frame + 1, frame + 30}) {
            Seek(seen);
            MoveX(-9);
            EXPECT_FLOAT_EQ(XAt(seen), 3) << "the clip at " << seen;
        }
        (void)TakeErrors();  // The keys of a single pose span no time, which loading the clip notes.

        World::Com<AnimationCom>()->CombineAnimations(prop);
        EXPECT_FALSE(TimeLineCom::Get()->HasTrack(prop, pb::AnimationTrack));
        const std::map<int, pb::KuvoKeyframe> keys = Keys();
        ASSERT_TRUE(keys.contains(frame)) << "the pose is gone";
        EXPECT_FLOAT_EQ(keys.at(frame).value(), 3);
        for (const int seen : {frame, frame + 30}) {
            Seek(seen);
            MoveX(-9);
            EXPECT_FLOAT_EQ(XAt(seen), 3) << seen;
        }
    }
}

// Only the base layer's keys go into a clip: a layer keyed over the clips made before keeps its keys and goes on
// playing over them, and an undo gives the keys back as they were.
TEST_F(AnimationCommands, KeysTurnedIntoAClipLeaveTheLayersAboveAsTheyWere) {
    const auto toClip = [&] { Send<pb::AnimationOperation>(R"({"index": 5, "type": "ToTimelineClip"})"); };
    const auto clips = [&] {
        const std::optional<pb::KuvoTimeLineTrack> track = TimeLineCom::Get()->GetTrackData(prop, pb::AnimationTrack);
        return track ? track->clips_size() : 0;
    };
    KeyX(0, 0);
    KeyX(24, 2);
    toClip();
    Send<pb::AnimationLayerOperation>(R"({"operType": "Create", "objIndex": 5})");
    Send<pb::AnimationLayerOperation>(R"({"operType": "SetName", "objIndex": 5, "layerIndex": 1, "operStr": "lift"})");
    // The layer lifts the prop by a metre over the first clip.
    KeyX(0, 1, 1);
    KeyX(24, 3, 1);
    ASSERT_FLOAT_EQ(XAt(12), 2);
    const std::vector<std::pair<int, float>> lift = Values(1);
    ASSERT_THAT(lift, SizeIs(2));

    KeyX(48, 5);
    KeyX(72, 7);
    const std::vector<std::pair<int, float>> keys = Values(0);
    ASSERT_THAT(keys, SizeIs(2));
    const float before = XAt(12);
    toClip();
    ASSERT_EQ(clips(), 2);
    EXPECT_THAT(Values(0), IsEmpty());
    EXPECT_EQ(Values(1), lift);
    EXPECT_EQ(AnimationCom::Get()->GetLayerData(prop).value().back().name(), "lift");
    EXPECT_FLOAT_EQ(XAt(12), 2);

    Send<pb::OperHistory>(R"({"operType": "Last"})");
    EXPECT_EQ(clips(), 1);
    EXPECT_EQ(Values(0), keys);
    EXPECT_EQ(Values(1), lift);
    EXPECT_FLOAT_EQ(XAt(12), before);
}

TEST_F(AnimationCommands, AKeyInALayerOverTimelineClipsLeavesThePropWhereItStands) {
    // Keying x alone must take out what the other layers add, as keying every channel does.
    for (const std::string channel : {"", "localPosition.x"}) {
        SCOPED_TRACE(channel);
        NewScene();
        ASSERT_EQ(AddProp()->index, prop);
        KeyX(0, 0);
        KeyX(24, 2);
        Send<pb::AnimationOperation>(R"({"index": 5, "type": "ToTimelineClip"})");
        Send<pb::AnimationLayerOperation>(R"({"operType": "Create", "objIndex": 5})");
        Send<pb::AnimationLayerOperation>(R"({"operType": "Create", "objIndex": 5})");
        ASSERT_FLOAT_EQ(XAt(12), 1);
        const auto keyAt12 = [&](float x, int layer) {
            Seek(12);
            MoveX(x);
            SendKey(pb::AnimationKeyOperation::Add, 0, 0, channel, layer);
        };
        keyAt12(1.5f, 1);
        EXPECT_FLOAT_EQ(XAt(12), 1.5f);
        keyAt12(2, 2);
        EXPECT_FLOAT_EQ(XAt(12), 2);
        // Each layer adds half a metre everywhere: its one key's offset from the clip.
        EXPECT_FLOAT_EQ(XAt(0), 1);
        EXPECT_FLOAT_EQ(XAt(24), 3);
    }
}

TEST_F(AnimationCommands, ALayersOffsetFromTimelineClipsRunsFromKeyToKeyAsKeyed) {
    // The clip eases x from 0 to -2 over frames 0 to 24; the layer's keys lift the prop above it by these offsets.
    struct Case {
        const char* name;
        std::vector<std::pair<int, float>> offsets;
        std::optional<pb::AnimationKeyOperation::Opertype> tangents;  ///< Given to the layer's keys, if any.
        std::vector<std::pair<int, float>> expected;
    };
    // Between two keys the offset eases from one to the other as 3s² - 2s³ of the way, s the share of the span:
    // s = 1/4 gives 0.15625, s = 1/2 gives 0.5. Between equal offsets it lies level.
    const Case cases[] = {
        {"one above at every key",
         {{0, 1}, {12, 1}, {24, 1}},
         std::nullopt,
         {{3, 1}, {6, 1}, {12, 1}, {18, 1}, {21, 1}}},
        {"from three to two, then two", {{0, 3}, {12, 2}, {24, 2}}, std::nullopt, {{3, 2.84375f}, {6, 2.5f}, {18, 2}}},
        {"held keys hold", {{0, 1}, {12, 2}}, pb::AnimationKeyOperation::STEP, {{6, 1}, {11, 1}, {12, 2}, {18, 2}}},
        // A quarter of the way in time is a quarter of the way up.
        {"straight keys run straight", {{0, 0}, {24, 2}}, pb::AnimationKeyOperation::LINEAR, {{6, 0.5f}, {18, 1.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewScene();
        ASSERT_EQ(AddProp()->index, prop);
        KeyX(0, 0);
        KeyX(24, -2);
        Send<pb::AnimationOperation>(R"({"index": 5, "type": "ToTimelineClip"})");
        Send<pb::AnimationLayerOperation>(R"({"operType": "Create", "objIndex": 5})");
        std::map<int, float> clip;
        for (int frame = 0; frame <= 24; ++frame) clip[frame] = XAt(frame);
        // Flat at both ends: 3/4 of the way in time is 27/32 of the way down.
        ASSERT_FLOAT_EQ(clip[18], -1.6875f);

        for (const auto& [frame, offset] : c.offsets) KeyX(frame, clip[frame] + offset, 1);
        if (c.tangents) SendKey(*c.tangents, 0, 24, "localPosition.x", 1);
        for (const auto& [frame, offset] : c.offsets) EXPECT_FLOAT_EQ(XAt(frame), clip[frame] + offset) << frame;
        for (const auto& [frame, offset] : c.expected) EXPECT_FLOAT_EQ(XAt(frame), clip[frame] + offset) << frame;
    }
}

TEST_F(AnimationCommands, AKeyBetweenTheKeysOfALayerBelowLeavesThePropWhereItStands) {
    const auto keyAll = [&](int frame, float x, float turn, int layer) {
        Seek(frame);
        MoveX(x);
        Send(Msg<pb::EditChannelBoxNode>(
            fmt::format(R"({{"operType": "SetCurValue", "optIndex": 5, "cAxis": "RotateY", "optValue": {}}})", turn)));
        SendKey(pb::AnimationKeyOperation::Add, 0, 0, "", layer);
    };
    const auto turnAt = [&](int frame) {
        Seek(frame);
        return Find(prop)->GetTransform().LocalEulerAngles().y;
    };
    keyAll(0, 0, 0, 0);
    keyAll(24, -2, 90, 0);
    Send<pb::AnimationOperation>(R"({"index": 5, "type": "ToTimelineClip"})");
    Send<pb::AnimationLayerOperation>(R"({"operType": "Create", "objIndex": 5})");
    Send<pb::AnimationLayerOperation>(R"({"operType": "Create", "objIndex": 5})");
    // The clip eases x from 0 to -2 and the turn from 0 to 90 degrees: at frame 6 it is 5/32 of the way.
    ASSERT_FLOAT_EQ(XAt(6), -0.3125f);
    ASSERT_NEAR(turnAt(6), 14.0625f, 1e-3f);
    // The first layer lifts the prop by 1 and turns it 10 degrees further throughout.
    keyAll(0, 1, 10, 1);
    keyAll(24, -1, 100, 1);
    ASSERT_FLOAT_EQ(XAt(6), 0.6875f);
    ASSERT_NEAR(turnAt(6), 24.0625f, 1e-3f);

    keyAll(6, 5, 50, 2);
    EXPECT_FLOAT_EQ(XAt(6), 5);
    EXPECT_NEAR(turnAt(6), 50, 1e-3f);
    // The second layer's one key lifts the clip and the first layer by 4.3125 everywhere.
    EXPECT_FLOAT_EQ(XAt(18), -1.6875f + 1 + 4.3125f);
}

TEST_F(AnimationCommands, AKeyInALayerAtHalfWeightLeavesThePropWhereItStands) {
    const auto keyAll = [&](int frame, float x, float turn, int layer) {
        Seek(frame);
        MoveX(x);
        Send(Msg<pb::EditChannelBoxNode>(
            fmt::format(R"({{"operType": "SetCurValue", "optIndex": 5, "cAxis": "RotateY", "optValue": {}}})", turn)));
        SendKey(pb::AnimationKeyOperation::Add, 0, 0, "", layer);
    };
    keyAll(0, 0, 0, 0);
    keyAll(24, 2, 0, 0);
    Send<pb::AnimationOperation>(R"({"index": 5, "type": "ToTimelineClip"})");
    Send<pb::AnimationLayerOperation>(R"({"operType": "Create", "objIndex": 5})");
    Seek(0);
    Send<pb::AnimationLayerOperation>(R"({"operType": "SetWeight", "objIndex": 5, "layerIndex": 1, "operInt": 50})");
    // The clip has x at 1 and no turn at frame 12; the layer, at half weight, shows half of what it keys.
    keyAll(12, 3, 40, 1);
    EXPECT_FLOAT_EQ(XAt(12), 3);
    Seek(12);
    EXPECT_NEAR(Find(prop)->GetTransform().LocalEulerAngles().y, 40, 1e-3f);
}

// A layer shows its weight's share of its turn, and takes a turn the short way, so that at half weight it shows at
// most a quarter turn; above full weight it moves further but turns no further. Within that reach a key leaves the prop
// turned as it was set. Beyond it, the prop turns as far towards what was set as the layer can show, not back the other
// way.
TEST_F(AnimationCommands, AKeyInALayerOfAnyWeightTurnsThePropAsSetAsFarAsTheLayerCanShow) {
    const auto keyTurn = [&](int frame, float turn, int layer) {
        Seek(frame);
        SetChannel(pb::RotateX, turn);
        SendKey(pb::AnimationKeyOperation::Add, 0, 0, "", layer);
    };
    keyTurn(0, 0, 0);
    keyTurn(24, 0, 0);
    Send<pb::AnimationOperation>(R"({"index": 5, "type": "ToTimelineClip"})");
    Send<pb::AnimationLayerOperation>(R"({"operType": "Create", "objIndex": 5})");

    struct Case {
        int weight;
        float set, shown, within;
    };
    const Case cases[] = {
        {50, 70, 70, 0.01f},
        {50, 120, 90, 0.1f},  // 30 short of what was set, rather than 180 away
        {150, 60, 60, 0.01f},
        {150, 170, 170, 0.01f},
    };
    for (const Case& c : cases) {
        Seek(0);
        Send(Msg<pb::AnimationLayerOperation>(
            fmt::format(R"({{"operType": "SetWeight", "objIndex": 5, "layerIndex": 1, "operInt": {}}})", c.weight)));
        keyTurn(12, c.set, 1);
        Seek(0);
        Seek(12);
        EXPECT_LT(Angle(Find(prop)->GetTransform().LocalRotation(), Quat::Euler({c.shown, 0, 0})), c.within)
            << c.weight << "% set to " << c.set;
    }
}

TEST_F(AnimationCommands, AKeyOverALayerAtHalfWeightLeavesThePropWhereItStands) {
    const auto place = [&](float x, float turn) {
        MoveX(x);
        Send(Msg<pb::EditChannelBoxNode>(
            fmt::format(R"({{"operType": "SetCurValue", "optIndex": 5, "cAxis": "RotateY", "optValue": {}}})", turn)));
    };
    const auto keyAll = [&](int frame, float x, float turn, int layer) {
        Seek(frame);
        place(x, turn);
        SendKey(pb::AnimationKeyOperation::Add, 0, 0, "", layer);
    };
    const auto turnAt = [&](int frame) {
        Seek(frame);
        return Find(prop)->GetTransform().LocalEulerAngles().y;
    };
    keyAll(0, 0, 0, 0);
    keyAll(24, 2, 0, 0);
    Send<pb::AnimationOperation>(R"({"index": 5, "type": "ToTimelineClip"})");
    Send<pb::AnimationLayerOperation>(R"({"operType": "Create", "objIndex": 5})");
    Send<pb::AnimationLayerOperation>(R"({"operType": "Create", "objIndex": 5})");
    keyAll(12, 1.5f, 30, 1);
    Seek(0);
    Send<pb::AnimationLayerOperation>(R"({"operType": "SetWeight", "objIndex": 5, "layerIndex": 1, "operInt": 50})");
    ASSERT_FLOAT_EQ(XAt(12), 1.25f);
    ASSERT_NEAR(turnAt(12), 15, 1e-3f);

    keyAll(12, 2, 40, 2);
    EXPECT_FLOAT_EQ(XAt(12), 2);
    EXPECT_NEAR(turnAt(12), 40, 1e-3f);
}

TEST_F(AnimationCommands, ALayersTurnRunsFromKeyToKeyAsItsOffsetDoes) {
    // The clip holds the prop unturned with keys of every channel; the layer turns it by these angles at its keys, and
    // its x keys may lie elsewhere.
    struct Case {
        const char* name;
        std::vector<std::pair<int, float>> turns, xs;
        std::vector<std::pair<int, float>> expected;  ///< The turn at each frame, turning at an even pace.
    };
    const Case cases[] = {
        {"back to none", {{0, 30}, {24, 0}}, {}, {{0, 30}, {12, 15}, {18, 7.5f}, {23, 1.25f}, {24, 0}, {36, 0}}},
        {"from none", {{0, 0}, {24, 30}}, {}, {{0, 0}, {12, 15}, {24, 30}}},
        {"from its own keys, not the x keys", {{0, 30}, {24, 10}}, {{0, 1}, {12, 2}}, {{6, 25}, {18, 15}}},
        // Three quarters of a turn as typed, as the same keys turn the prop without clips, not a quarter turn back.
        {"past a half turn", {{0, 0}, {24, 270}}, {}, {{6, 67.5f}, {12, 135}, {18, 202.5f}, {24, 270}}},
    };
    const auto turnAt = [&](int frame) {
        Seek(frame);
        return Find(prop)->GetTransform().LocalEulerAngles().y;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewScene();
        ASSERT_EQ(AddProp()->index, prop);
        for (const int frame : {0, 48}) {
            Seek(frame);
            SendKey(pb::AnimationKeyOperation::Add, 0, 0, "");
        }
        Send<pb::AnimationOperation>(R"({"index": 5, "type": "ToTimelineClip"})");
        Send<pb::AnimationLayerOperation>(R"({"operType": "Create", "objIndex": 5})");
        for (const auto& [frame, turn] : c.turns) {
            Seek(frame);
            Send(Msg<pb::EditChannelBoxNode>(fmt::format(
                R"({{"operType": "SetCurValue", "optIndex": 5, "cAxis": "RotateY", "optValue": {}}})", turn)));
            SendKey(pb::AnimationKeyOperation::Add, 0, 0, "localEulerAngles.y", 1);
        }
        for (const auto& [frame, x] : c.xs) KeyX(frame, x, 1);
        for (const auto& [frame, turn] : c.expected) {
            const float shown = turnAt(frame);
            EXPECT_NEAR(std::remainder(shown - turn, 360.0f), 0, 1e-3f) << frame << ": " << shown;
        }
    }
}

TEST_F(AnimationCommands, AKeyTurningAboutSeveralAxesOverTwoLayersLeavesThePropAsTurned) {
    const auto turn = [&](pb::ChannelAxis axis, float degrees) { SetChannel(axis, degrees); };
    const auto rotation = [&] { return Find(prop)->GetTransform().LocalRotation(); };
    turn(pb::RotateX, 30);
    SendKey(pb::AnimationKeyOperation::Add, 0, 0, "");
    Seek(24);
    turn(pb::RotateZ, 60);
    SendKey(pb::AnimationKeyOperation::Add, 0, 0, "");
    Send<pb::AnimationOperation>(R"({"index": 5, "type": "ToTimelineClip"})");
    Send<pb::AnimationLayerOperation>(R"({"operType": "Create", "objIndex": 5})");
    Send<pb::AnimationLayerOperation>(R"({"operType": "Create", "objIndex": 5})");
    Seek(12);
    turn(pb::RotateY, 40);
    SendKey(pb::AnimationKeyOperation::Add, 0, 0, "", 1);

    // Keyed in the upper layer over the lower one, then in the lower one under the upper one.
    const std::pair<pb::ChannelAxis, int> edits[] = {{pb::RotateX, 2}, {pb::RotateZ, 1}};
    for (const auto& [axis, layer] : edits) {
        SCOPED_TRACE(layer);
        Seek(12);
        turn(axis, 50);
        const Quat set = rotation();
        SendKey(pb::AnimationKeyOperation::Add, 0, 0, "", layer);
        Seek(13);
        Seek(12);
        EXPECT_LT(Angle(rotation(), set), 0.05f);
    }
}

// The clips tip the prop past a quarter turn about x, where a rotation has a second reading with y and z half a turn
// round; a layer turns it aside about y.
TEST_F(AnimationCommands, OverClipsTippedPastAQuarterTurnTheAnglesStayAsSetAndAKeyOfOneAngleTurnsNothing) {
    const auto turn = [&](pb::ChannelAxis axis, float degrees) { SetChannel(axis, degrees); };
    Transform& object = Find(prop)->GetTransform();
    SendKey(pb::AnimationKeyOperation::Add, 0, 0, "");
    Seek(24);
    turn(pb::RotateX, 120);
    SendKey(pb::AnimationKeyOperation::Add, 0, 0, "");
    Send<pb::AnimationOperation>(R"({"index": 5, "type": "ToTimelineClip"})");
    Send<pb::AnimationLayerOperation>(R"({"operType": "Create", "objIndex": 5})");
    Seek(24);
    turn(pb::RotateY, 30);
    SendKey(pb::AnimationKeyOperation::Add, 0, 0, "", 1);
    const Quat set = Quat::Euler(120, 30, 0);
    Seek(12);
    Seek(24);
    ASSERT_LT(Angle(object.LocalRotation(), set), 0.05f);
    EXPECT_THAT(KuvoUtils::GetInpectorEulers(object), IsNear(Vec3{120, 30, 0}, 1e-3f));

    // Keyed alone in the base layer, as the channel box's Key does, each angle leaves the prop as it stands.
    for (const char* angle : {"localEulerAngles.x", "localEulerAngles.y", "localEulerAngles.z"}) {
        SCOPED_TRACE(angle);
        SendKey(pb::AnimationKeyOperation::Add, 0, 0, angle, 0);
        Seek(12);
        Seek(24);
        EXPECT_LT(Angle(object.LocalRotation(), set), 0.05f);
    }
}

// A paste or a delete shows the base layer anew; a prop tipped past a quarter turn keeps the angles it was keyed with.
TEST_F(AnimationCommands, AfterAPasteOrADeleteAKeyOfOneAngleKeepsATipPastAQuarterTurn) {
    for (const auto edit : {pb::AnimationKeyOperation::Paste, pb::AnimationKeyOperation::Delete}) {
        SCOPED_TRACE(edit);
        Send(Msg<pb::AnimationOperation>(R"({"index": 5, "type": "Clear_"})"));
        Transform& object = Find(prop)->GetTransform();
        Seek(0);
        Send(Msg<pb::EditChannelBoxNode>(
            R"({"operType": "SetCurValue", "optIndex": 5, "cAxis": "RotateX", "optValue": 0})"));
        SendKey(pb::AnimationKeyOperation::Add, 0, 0, "");
        Seek(24);
        Send(Msg<pb::EditChannelBoxNode>(
            R"({"operType": "SetCurValue", "optIndex": 5, "cAxis": "RotateX", "optValue": 120})"));
        SendKey(pb::AnimationKeyOperation::Add, 0, 0, "");
        SendKey(pb::AnimationKeyOperation::Copy, 0, 0, "");
        SendKey(edit, 48, 48, "");
        EXPECT_THAT(KuvoUtils::GetInpectorEulers(object), IsNear(Vec3{120, 0, 0}, 1e-3f));
        SendKey(pb::AnimationKeyOperation::Add, 0, 0, "localEulerAngles.x");
        Seek(12);
        Seek(24);
        EXPECT_LT(Angle(object.LocalRotation(), Quat::Euler(120, 0, 0)), 0.05f);
    }
}

TEST_F(AnimationCommands, ALightKeyHoldsItsPresentIntensity) {
    pb::LightNode& light = Find<ArchiveLight>(3)->curNode();
    const auto keyIntensity = [&](int frame, float intensity) {
        Seek(frame);
        light.set_intensity(intensity);
        pb::AnimationKeyOperation key;
        key.set_index(3);
        key.set_channel("light_intensity");
        Send(key);
    };
    keyIntensity(0, 30);
    keyIntensity(24, 70);
    Seek(12);
    EXPECT_FLOAT_EQ(light.intensity(), 50);
}

// Hidden at 10 and shown again at 20, each time with a key of every channel, the prop stays out of sight from 10 up
// to 20: a switch is on or off between its keys, never on its way from one to the other.
TEST_F(AnimationCommands, APropHiddenWithAKeyOfEveryChannelStaysHiddenUntilItsNextKey) {
    Send<pb::SelectObject>(R"({"object": 5})");
    const auto keyShown = [&](int frame, bool isShown) {
        Seek(frame);
        Send<pb::EditCurSelectNodes>(isShown ? R"({"operType": "SetActive", "optBool": true})"
                                             : R"({"operType": "SetActive", "optBool": false})");
        SendKey(pb::AnimationKeyOperation::Add, 0, 0, "");
    };
    keyShown(0, true);
    keyShown(10, false);
    keyShown(20, true);
    const auto shownAt = [&](int frame) {
        Seek(frame);
        const auto props = Ask<pb::GetArchiveNodeList>(R"({"nType": "Prop"})");
        for (const pb::ArchiveNode& node : props.nodelist()) {
            if (node.index() == prop) return node.traninfo().active();
        }
        throw Error("The prop is not listed");
    };
    const std::pair<int, bool> expected[] = {{5, true}, {9, true}, {10, false}, {11, false}, {19, false}, {20, true}};
    for (const auto& [frame, isShown] : expected) EXPECT_EQ(shownAt(frame), isShown) << "at frame " << frame;

    // Easing every curve of the range eases the moves, and leaves the switch as it was keyed.
    SendKey(pb::AnimationKeyOperation::LINEAR, 0, 20, "");
    ASSERT_EQ(Keys(0).at(10).tangentmode(), pb::KuvoKeyframe::LINEAR);
    for (const auto& [frame, isShown] : expected) EXPECT_EQ(shownAt(frame), isShown) << "eased, at frame " << frame;

    // Eased on its own, as asked, the switch shows the prop on its way back; steps over every channel put it right.
    SendKey(pb::AnimationKeyOperation::LINEAR, 0, 20, "m_Enabled");
    ASSERT_TRUE(shownAt(11));
    SendKey(pb::AnimationKeyOperation::STEP, 0, 20, "");
    for (const auto& [frame, isShown] : expected) EXPECT_EQ(shownAt(frame), isShown) << "stepped, at frame " << frame;
}

TEST_F(AnimationCommands, KeyUndoTakesBackOnlyTheEditedLayer) {
    KeyX(0, 1);
    Send<pb::AnimationLayerOperation>(R"({"operType": "Create", "objIndex": 5})");
    ASSERT_TRUE(Animation().animationLayers.contains(1));
    KeyX(0, 3, 1, /*undo=*/true);
    ASSERT_THAT(Values(1), ElementsAre(Pair(0, 3)));

    Send<pb::OperHistory>(R"({"operType": "Last"})");
    EXPECT_THAT(Values(1), IsEmpty());
    EXPECT_THAT(Values(0), ElementsAre(Pair(0, 1)));
    Send<pb::OperHistory>(R"({"operType": "Next"})");
    EXPECT_THAT(Values(1), ElementsAre(Pair(0, 3)));
    EXPECT_THAT(Values(0), ElementsAre(Pair(0, 1)));
}

TEST_F(AnimationCommands, ALockedLayerTakesNoKeyAndNoUndoStep) {
    Send<pb::AnimationLayerOperation>(R"({"operType": "SetIsLock", "objIndex": 5, "layerIndex": 0, "operBool": true})");
    KeyX(0, 1, 0, /*undo=*/true);
    EXPECT_THAT(Values(), IsEmpty());
    EXPECT_THAT(AnimationCom::Get()->undoKeyStack, IsEmpty());
}

TEST_F(AnimationCommands, AKeyCommandThatKeysNothingLeavesNoUndoStep) {
    KeyX(0, 1, 0, /*undo=*/true);
    ASSERT_THAT(AnimationCom::Get()->undoKeyStack, SizeIs(1));
    const std::pair<pb::AnimationKeyOperation::Opertype, const char*> kNothingToKey[] = {
        {pb::AnimationKeyOperation::Add, "no_such_channel"},
        {pb::AnimationKeyOperation::Add, "set_blendshape_value&smile"},  // A prop has no blend shapes to read.
        {pb::AnimationKeyOperation::Delete, "set_blendshape_value&smile"},
    };
    for (const auto& [type, channel] : kNothingToKey) SendKey(type, 0, 10, channel, 0, /*undo=*/true);
    EXPECT_THAT(AnimationCom::Get()->undoKeyStack, SizeIs(1));
    // So the scene's undo takes back the key that was really made.
    Send<pb::OperHistory>(R"({"operType": "Last"})");
    EXPECT_THAT(Values(), IsEmpty());
}

// A command that changes no key leaves the scene's next undo to what was done before, here a move of another prop.
TEST_F(AnimationCommands, AKeyCommandThatChangesNoKeyLeavesNoUndoStep) {
    KeyX(0, 1);
    KeyX(24, 2);
    const Ref<ArchiveBase> other = AddProp();
    const auto otherX = [&] { return other->GetTransform().Position().x; };
    const std::pair<pb::AnimationKeyOperation::Opertype, const char*> kNoChange[] = {
        {pb::AnimationKeyOperation::Delete, "localPosition.x"},  // No key in the range.
        {pb::AnimationKeyOperation::Delete, ""},
        {pb::AnimationKeyOperation::Paste, ""},  // Nothing copied.
        {pb::AnimationKeyOperation::LINEAR, ""},
        {pb::AnimationKeyOperation::Copy, ""},
    };
    for (const auto& [type, channel] : kNoChange) {
        SCOPED_TRACE(fmt::format("{} of \"{}\"", pb::AnimationKeyOperation::Opertype_Name(type), channel));
        pb::EditChannelBoxNode move;
        move.set_opertype(pb::EditChannelBoxNode::SetCurValue);
        move.set_caxis(pb::MoveX);
        move.set_optvalue(otherX() + 1);
        move.set_optindex(other->index);
        Send(move);
        const float moved = otherX();
        SendKey(type, 8, 16, channel, 0, /*undo=*/true);
        Send<pb::OperHistory>(R"({"operType": "Last"})");
        EXPECT_FLOAT_EQ(otherX(), moved - 1);
    }
    EXPECT_THAT(Values(), ElementsAre(Pair(0, 1), Pair(24, 2)));
    // A command that changes keys still takes its step.
    SendKey(pb::AnimationKeyOperation::Delete, 20, 30, "localPosition.x", 0, /*undo=*/true);
    ASSERT_THAT(Values(), ElementsAre(Pair(0, 1)));
    Send<pb::OperHistory>(R"({"operType": "Last"})");
    EXPECT_THAT(Values(), ElementsAre(Pair(0, 1), Pair(24, 2)));
}

TEST_F(AnimationCommands, ASceneLoadForgetsTheKeyHistory) {
    KeyX(0, 1, 0, /*undo=*/true);
    ASSERT_THAT(AnimationCom::Get()->undoKeyStack, SizeIs(1));
    NewScene();
    EXPECT_THAT(AnimationCom::Get()->undoKeyStack, IsEmpty());
    EXPECT_THAT(AnimationCom::Get()->redoKeyStack, IsEmpty());
}

TEST_F(AnimationCommands, LayerCommandsEditTheLayers) {
    Send<pb::AnimationLayerOperation>(R"({"operType": "Create", "objIndex": 5})");
    Send<pb::AnimationLayerOperation>(R"({"operType": "SetName", "objIndex": 5, "layerIndex": 1, "operStr": "arm"})");
    Send<pb::AnimationLayerOperation>(
        R"({"operType": "SetColor", "objIndex": 5, "layerIndex": 1, "operColor": {"r": 255, "g": 0, "b": 51, "a": 255}})");
    Seek(12);
    Send<pb::AnimationLayerOperation>(R"({"operType": "Key", "objIndex": 5, "layerIndex": 1, "operInt": 40})");
    const AnimationLayer& layer = Animation().animationLayers.at(1);
    EXPECT_EQ(layer.layerName, "arm");
    EXPECT_FLOAT_EQ(layer.color.r, 1);
    EXPECT_FLOAT_EQ(layer.color.b, 0.2f);
    EXPECT_EQ(layer.weights.at(12), 40);
    EXPECT_EQ(AnimationCom::Get()->GetLayerWeight(prop, 1, 12), 40);

    Send<pb::AnimationLayerOperation>(R"({"operType": "Delete", "objIndex": 5, "layerIndex": 0})");
    Send<pb::AnimationLayerOperation>(R"({"operType": "Delete", "objIndex": 5, "layerIndex": 1})");
    EXPECT_THAT(Animation().animationLayers, ElementsAre(Pair(-1, testing::_), Pair(0, testing::_)));
    EXPECT_FALSE(AnimationCom::Get()->GetLayerData(999).has_value());
}

TEST_F(AnimationCommands, ClearDropsEveryKey) {
    KeyX(0, 1);
    Send<pb::AnimationOperation>(R"({"index": 5, "type": "Clear_"})");
    EXPECT_THAT(Values(), IsEmpty());
}

// While one of its clips is edited the prop's own keys wait aside: clearing its animation, from a host or from the
// editor's menu, or loading a saved one, changes those and leaves the clip with the keys it had; an undo gives the
// prop's keys back.
TEST_F(AnimationCommands, AnAnimationClearedOrLoadedDuringAClipEditIsTheObjectsAndLeavesTheClip) {
    const std::string file = (DataFolder() / "self" / "PropAnim" / "one.bytes").string();
    KeyX(0, 1);
    Send(Msg<pb::AnimationOperation>(fmt::format(R"({{"index": 5, "type": "SaveAnim", "clipPath": "{}"}})", file)));
    const auto load = [&](const char* type) {
        Send(Msg<pb::AnimationOperation>(fmt::format(R"({{"index": 5, "type": "{}", "clipPath": "{}"}})", type, file)));
    };
    const struct {
        const char* name;
        std::function<void()> change;
        std::vector<std::pair<int, float>> own;
    } changes[] = {
        {"host clear", [&] { Send<pb::AnimationOperation>(R"({"index": 5, "type": "Clear_"})"); }, {}},
        {"menu clear", [&] { AnimationCom::Get()->ClearAnimations(std::vector{prop}); }, {}},
        {"use", [&] { load("UseClip"); }, {{24, 1}}},
        {"add", [&] { load("AddClip"); }, {{24, 1}, {60, 9}}},
    };
    for (const auto& [name, change, own] : changes) {
        SCOPED_TRACE(name);
        NewScene();
        ASSERT_EQ(AddProp()->index, prop);
        KeyX(12, 0);
        KeyX(36, 4);
        Send<pb::AnimationOperation>(R"({"index": 5, "type": "ToTimelineClip"})");
        KeyX(60, 9);
        ASSERT_THAT(Values(), ElementsAre(Pair(60, 9)));
        const float keyed = XAt(24);
        Send<pb::TimelineClipOperation>(R"({"operType": "Edit", "objIndex": 5, "trackType": "AnimationTrack",
                                            "clipIndex": 1})");
        ASSERT_TRUE(Animation().isEditingAnimationClip);

        change();
        Send<pb::TimelineClipOperation>(R"({"operType": "EndEdit"})");
        EXPECT_EQ(Values(), own) << "the prop's own keys change";
        std::optional<NodeMap> clips = TimeLineCom::Get()->GetMixClipsData(prop);
        ASSERT_TRUE(clips);
        AnimationCurveData* x = clips->at(Find(prop)->GetTransform()).GetCurveData("localPosition.x");
        ASSERT_TRUE(x);
        EXPECT_FLOAT_EQ(x->GetCurve().Evaluate(1), 2) << "the clip keeps its keys";
        Send<pb::OperHistory>(R"({"operType": "Last"})");
        EXPECT_THAT(Values(), ElementsAre(Pair(60, 9)));
        EXPECT_FLOAT_EQ(XAt(24), keyed);
    }
}

// A clear drops the added layers, an undo brings them back with their keys, and a redo drops them again: no empty
// layer stands in for one that was not there.
TEST_F(AnimationCommands, AClearUndoneAndRedoneDropsTheAddedLayersAgain) {
    KeyX(0, 1);
    Send<pb::AnimationLayerOperation>(R"({"operType": "Create", "objIndex": 5})");
    Send<pb::AnimationLayerOperation>(R"({"operType": "SetName", "objIndex": 5, "layerIndex": 1, "operStr": "arms"})");
    KeyX(0, 3, 1);
    const auto layers = [&] {
        std::vector<std::pair<int, std::string>> names;
        const auto data = AnimationCom::Get()->GetLayerData(prop);
        for (const pb::AnimationLayerData& layer : data.value()) {
            names.emplace_back(layer.index(), layer.name());
        }
        return names;
    };
    const auto all = layers();
    ASSERT_THAT(all, SizeIs(3));
    ASSERT_EQ(all.back(), std::pair(1, std::string("arms")));
    Send<pb::AnimationOperation>(R"({"index": 5, "type": "Clear_"})");
    const auto cleared = layers();
    ASSERT_THAT(cleared, SizeIs(2));

    Send<pb::OperHistory>(R"({"operType": "Last"})");
    EXPECT_EQ(layers(), all);
    EXPECT_THAT(Values(1), ElementsAre(Pair(0, 3)));
    EXPECT_THAT(Values(0), ElementsAre(Pair(0, 1)));
    Send<pb::OperHistory>(R"({"operType": "Next"})");
    EXPECT_EQ(layers(), cleared);
    EXPECT_THAT(Values(0), IsEmpty());
    Send<pb::OperHistory>(R"({"operType": "Last"})");
    EXPECT_EQ(layers(), all);
}

// Clearing or turning into clips the keys of a prop that has none changes nothing, so the next undo takes back what
// was done before.
TEST_F(AnimationCommands, AnOperationOnAPropWithoutKeysLeavesNoUndoStep) {
    for (const char* type : {"Clear_", "ToTimelineClip"}) {
        SCOPED_TRACE(type);
        NewScene();
        ASSERT_EQ(AddProp()->index, prop);
        MoveX(2);
        ASSERT_FLOAT_EQ(Find(prop)->GetTransform().Position().x, 2);
        Send(Msg<pb::AnimationOperation>(fmt::format(R"({{"index": 5, "type": "{}"}})", type)));
        Send<pb::OperHistory>(R"({"operType": "Last"})");
        EXPECT_FLOAT_EQ(Find(prop)->GetTransform().Position().x, 0);
    }
}

// Using a saved animation replaces the keys, and adding one joins them; either way one undo gives the keys back.
TEST_F(AnimationCommands, UsingOrAddingASavedAnimationIsUndoneInOneStep) {
    const std::string file = (DataFolder() / "self" / "PropAnim" / "rise.bytes").string();
    for (const char* type : {"UseClip", "AddClip"}) {
        SCOPED_TRACE(type);
        NewScene();
        ASSERT_EQ(AddProp()->index, prop);
        KeyX(0, 1);
        KeyX(24, 3);
        Send(Msg<pb::AnimationOperation>(fmt::format(R"({{"index": 5, "type": "SaveAnim", "clipPath": "{}"}})", file)));
        SendKey(pb::AnimationKeyOperation::Delete, 24, 24);
        KeyX(12, 7);
        const std::vector<std::pair<int, float>> own = Values();
        ASSERT_THAT(own, ElementsAre(Pair(0, 1), Pair(12, 7)));
        Seek(0);
        Send(Msg<pb::AnimationOperation>(fmt::format(R"({{"index": 5, "type": "{}", "clipPath": "{}"}})", type, file)));
        const std::vector<std::pair<int, float>> used = Values();
        ASSERT_NE(used, own);
        Send<pb::OperHistory>(R"({"operType": "Last"})");
        EXPECT_EQ(Values(), own);
        EXPECT_FLOAT_EQ(XAt(12), 7);
        Send<pb::OperHistory>(R"({"operType": "Next"})");
        EXPECT_EQ(Values(), used);
    }
}

TEST_F(AnimationCommands, UsingAMissingFileLoadsNothing) {
    KeyX(0, 1);
    Send<pb::AnimationOperation>(R"({"index": 5, "type": "UseClip", "clipPath": "/no/such.bytes"})");
    EXPECT_THAT(Values(), ElementsAre(Pair(0, 1)));
}

/// A figure whose left hand is tied to a prop: keying the prop keys the hand along with it.
class TiedKeyCommands : public PosingTest {
protected:
    const Ref<ArchiveActor> figure = AddFigure();
    const Ref<ArchiveBase> prop = AddProp("pro_box", {0.5f, 1, 0.3f});

    void SetUp() override {
        auto tie = Msg<pb::EditConstraintNode>(R"({"operType": "AddSlider", "cstType": "CstPos", "targetBoneName":
            "LeftHand", "tarTranType": "Ik", "node": {"isOn": true, "allWeight": 100, "curSliderIndex": 0}})");
        tie.set_targetindex(figure->index);
        pb::ConstraintSlider& slider = *tie.mutable_node()->add_sliders();
        slider.set_cstindex(prop->index);
        slider.set_value(100);
        Send(tie);
        // Only a figure that is animated already takes keys along with the prop.
        AnimCom::CheckAnimation(figure->GetTransform());
        RunFrames(3);
    }

    /// Keys the prop where it stands, with an undo step, as the timeline's key button does.
    void KeyProp() {
        pb::AnimationKeyOperation key;
        key.set_index(prop->index);
        key.set_type(pb::AnimationKeyOperation::Add);
        key.set_neettosaveundo(true);
        Send(key);
    }

    static std::set<int> XKeys(const ArchiveBase& object, Ref<Transform> target) {
        AnimationNode* node = object.GetComponent<AnimCom>()->GetNode(0, target);
        const AnimationCurveData* curve = node ? node->GetCurveData("localPosition.x") : nullptr;
        std::set<int> frames;
        if (curve) {
            for (const auto& [frame, key] : curve->keyMap) frames.insert(frame);
        }
        return frames;
    }
    std::set<int> PropKeys() const { return XKeys(*prop, prop->GetTransform()); }
    std::set<int> HandKeys() const {
        return XKeys(*figure, figure->GetComponent<AnimCom>()->GetIK(IKtype::LeftHand)->GetTransform());
    }
};

// One press of the key button is one step back: the hand's key goes with the prop's, and comes back with it.
TEST_F(TiedKeyCommands, KeysThatATieAddsAreUndoneAndRedoneWithTheKeyedProp) {
    AnimCom::Seek(0);
    RunFrames(2);
    KeyProp();
    AnimCom::Seek(24);
    RunFrames(2);
    prop->GetTransform().Translate({0.4f, 0.2f, 0}, Space::World);
    RunFrames(3);
    KeyProp();
    ASSERT_EQ(PropKeys(), (std::set<int>{0, 24}));
    ASSERT_EQ(HandKeys(), (std::set<int>{0, 24}));

    Send<pb::OperHistory>(R"({"operType": "Last"})");
    EXPECT_EQ(PropKeys(), (std::set<int>{0}));
    EXPECT_EQ(HandKeys(), (std::set<int>{0}));
    Send<pb::OperHistory>(R"({"operType": "Next"})");
    EXPECT_EQ(PropKeys(), (std::set<int>{0, 24}));
    EXPECT_EQ(HandKeys(), (std::set<int>{0, 24}));
    Send<pb::OperHistory>(R"({"operType": "Last"})");
    Send<pb::OperHistory>(R"({"operType": "Last"})");
    EXPECT_EQ(PropKeys(), (std::set<int>{}));
    EXPECT_EQ(HandKeys(), (std::set<int>{}));
}

class LocalAnimations : public SceneTest {
protected:
    static std::filesystem::path Folder() { return DataFolder() / "self" / "PropAnim"; }
    static void Write(const std::string& name, const std::string& content = "") {
        std::filesystem::create_directories(Folder());
        std::ofstream(Folder() / name) << content;
    }
};

TEST_F(LocalAnimations, AnimationsAreListedWithTheirPicturesAndVideos) {
    pb::KuvoAnim withPicture;
    withPicture.set_thumbnail("png");
    Write("a.bytes", withPicture.SerializeAsString());
    Write("a.mp4");
    Write("b.bytes");
    Write(".DS_Store");

    auto names = AnimationCom::GetLocalDiyFiles("PropAnim");
    std::ranges::sort(names);
    EXPECT_THAT(names, ElementsAre("a", "a", "b"));
    EXPECT_THAT(AnimationCom::GetLocalDiyFilesWithVideo("PropAnim"),
                UnorderedElementsAre(Pair("a", std::optional((Folder() / "a.mp4").string())), Pair("b", std::nullopt)));
    EXPECT_THAT(AnimationCom::GetLocalDiyFilesWithImage("PropAnim"),
                UnorderedElementsAre(Pair("a", "png"), Pair("b", "")));
    EXPECT_THAT(AnimationCom::GetLocalDiyFiles("ActorAnim"), IsEmpty());
}

TEST_F(LocalAnimations, ListingsKeepTheFoldersOwnOrder) {
    for (const char* name : {"walk", "bow", "run", "jump", "clap", "sit", "nod", "wave"}) {
        Write(fmt::format("{}.bytes", name));
    }
    std::vector<std::string> listed;
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) listed.push_back(entry.path().stem());
    const auto names = [](const auto& map) {
        std::vector<std::string> keys;
        for (const auto& [name, value] : map) keys.push_back(name);
        return keys;
    };
    EXPECT_EQ(AnimationCom::GetLocalDiyFiles("PropAnim"), listed);
    EXPECT_EQ(names(AnimationCom::GetLocalDiyFilesWithImage("PropAnim")), listed);
    EXPECT_EQ(names(AnimationCom::GetLocalDiyFilesWithVideo("PropAnim")), listed);
    EXPECT_FALSE(std::ranges::is_sorted(listed)) << "the folder lists its files sorted, which shows nothing here";
}

TEST_F(LocalAnimations, DeletingRemovesOnlyTheAnimationFile) {
    Write("a.bytes");
    Write("a.mp4");
    Write("keep.bytes");
    AnimationCom::DeleteLocalAnim("PropAnim", "a");
    AnimationCom::DeleteLocalAnim("PropAnim", "../PropAnim/keep");
    EXPECT_FALSE(std::filesystem::exists(Folder() / "a.bytes"));
    EXPECT_TRUE(std::filesystem::exists(Folder() / "a.mp4"));
    EXPECT_TRUE(std::filesystem::exists(Folder() / "keep.bytes"));

    AnimationCom::DeleteLocalAnim("CamAnim", "x");
    EXPECT_TRUE(std::filesystem::is_directory(DataFolder() / "self" / "CamAnim"));
}

}  // namespace
}  // namespace Kuvo3
