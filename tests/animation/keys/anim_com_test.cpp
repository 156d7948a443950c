/*
 * Keys a prop, a light and a camera through direct calls, posted events and sent messages, then
 * checks both the stored curves and what the objects look like once a frame is sampled. A key
 * takes its value from the object's present state, so the tests set that state first and key it
 * next. AnimCom::Seek goes the other way and writes the curves' values at a frame back to the
 * objects. Frames count 24 to the second, while keys store seconds and tangents are slopes per
 * second. The timeline's present frame in AnimModel and the event manager are shared, so some
 * steps depend on what was set or bound before.
 */
#include "animation/keys/anim_com.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "animation/curves/anim_event.h"
#include "common/models/anim_model.h"
#include "core/events/event_manager.h"
#include "core/preferences/preference_setting_com.h"
#include "platform/rendering/light.h"
#include "scene/cameras/archive_camera.h"
#include "scene/lights/archive_light.h"
#include "scene/notes/archive_note3d.h"
#include "support/scene_test.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3 {
namespace {

using enum ANIM_CHANEL;
using testing::ElementsAre;
using testing::Pair;

// Holds one prop with an animation that has no keys yet. The helpers work on the prop's x, so a
// test can set a key, sample a frame and list the keyed frames in a line each.
class Keyframes : public SceneTest {
protected:
    /// A prop and its animation, as the first key makes it.
    Ref<ArchiveBase> prop = AddProp();
    // Members are initialised in the order they are declared, so the prop has to stay above this
    // line, which reads its transform.
    Ref<AnimCom> animation = AnimCom::CheckAnimation(prop->GetTransform());

    Transform& Prop() const { return prop->GetTransform(); }

    /// Puts the prop's x there and keys it at the frame in the base layer.
    void KeyX(int frame, float x) {
        // The key is read from the transform, so the move must come before it. The prop also stays
        // at the new x, with y and z back at 0, until something samples or moves it again.
        Prop().SetLocalPosition({x, 0, 0});
        animation->KeyObj(0, Prop(), frame, localPositionX);
    }

    // Sampling moves the prop, so whatever was set by hand on a keyed channel is gone afterwards.
    float XAt(float frame) {
        AnimCom::Seek(frame);
        return Prop().LocalPosition().x;
    }

    // Gives the curve itself rather than a copy. A missing curve throws, which ends the test with
    // the curve's name instead of a null dereference.
    AnimationCurveData& Curve(int layer, const std::string& key = "localPosition.x") {
        AnimationCurveData* curve = animation->GetNode(layer, Prop())->GetCurveData(key);
        if (!curve) throw Error("No curve {}", key);
        return *curve;
    }

    // Frames come out in the order of the curve's key map, and the ElementsAre checks compare them
    // in that order.
    std::vector<int> Frames(int layer = 0) {
        std::vector<int> frames;
        for (const auto& [frame, key] : Curve(layer).keyMap) frames.push_back(frame);
        return frames;
    }
};

// With flat ends the curve covers 3t² - 2t³ of the way. Frame 6 is t = 0.25, so 0.1875 - 0.03125 =
// 0.15625 of the 4 units, which is 0.625.
TEST_F(Keyframes, SeekingPlaysTheKeysInTheirTangentModes) {
    KeyX(0, 0);
    KeyX(24, 4);
    // Two automatic keys are flat at both ends: a smooth step, held after the last key.
    EXPECT_FLOAT_EQ(XAt(6), 0.625f);
    EXPECT_FLOAT_EQ(XAt(12), 2);
    EXPECT_FLOAT_EQ(XAt(40), 4);

    // The change spans frames 0 to 24, so the stretch between both keys becomes straight: a
    // quarter of the way to 4 is 1.
    animation->SetCurveTangent(0, Prop(), 0, 24, AnimTangentMode::LINEAR, localPositionX);
    EXPECT_FLOAT_EQ(XAt(6), 1);
    // A stepped stretch holds the earlier key's value right up to the next key, so frame 23 still
    // shows 0 and frame 24 jumps to 4.
    animation->SetCurveTangent(0, Prop(), 0, 24, AnimTangentMode::STEP, localPositionX);
    EXPECT_FLOAT_EQ(XAt(23), 0);
    EXPECT_FLOAT_EQ(XAt(24), 4);

    // The mode also becomes that of later automatic keys.
    KeyX(48, 8);
    EXPECT_EQ(Curve(0).keyMap.at(48).tangentmode(), pb::KuvoKeyframe::STEP);
}

TEST_F(Keyframes, AMiddleKeyTakesTheSlopeOfItsNeighbours) {
    KeyX(0, 0);
    KeyX(12, 1);
    // The key at 12 was the last one until now and so was flat. Adding a key after it has to work
    // out its tangents again, or the slope below would still be 0.
    KeyX(24, 2);
    const auto& keys = Curve(0).keyMap;
    // One unit every 12 frames is 2 a second.
    EXPECT_FLOAT_EQ(keys.at(12).intangent(), 2);
    EXPECT_FLOAT_EQ(keys.at(12).outtangant(), 2);
    // The first and the last key have a neighbour on one side and stay flat on both sides, so the
    // curve eases in and out at its ends.
    for (const int outer : {0, 24}) {
        EXPECT_FLOAT_EQ(keys.at(outer).intangent(), 0);
        EXPECT_FLOAT_EQ(keys.at(outer).outtangant(), 0);
    }
}

TEST_F(Keyframes, KeyingAllChannelsRecordsThePresentStateOnce) {
    Prop().SetLocalPosition({1, 2, 3});
    Prop().SetLocalScale({2, 2, 2});
    animation->OnKeyAll(0, Prop(), 5);
    // Keying the same frame again replaces the keys there, so each curve checked below still has
    // one key.
    animation->OnKeyAll(0, Prop(), 5);

    AnimationNode& node = *animation->GetNode(0, Prop());
    EXPECT_EQ(node.relative_path, "root");
    EXPECT_EQ(node.index, prop->index);
    std::vector<std::string> keys;
    for (const auto& [key, curve] : node.curves) keys.push_back(key);
    // The comparison is ordered: the curves come in the order of the channels, not by name, which
    // would put localEulerAngles before localPosition.
    EXPECT_THAT(keys, ElementsAre("localPosition.x", "localPosition.y", "localPosition.z", "localEulerAngles.x",
                                  "localEulerAngles.y", "localEulerAngles.z", "localScale.x", "localScale.y",
                                  "localScale.z", "m_Enabled"));
    for (const auto& [key, curve] : node.curves) EXPECT_EQ(curve.keyMap.size(), 1u) << key;
    EXPECT_FLOAT_EQ(node.curves.at("localPosition.z").keyMap.at(5).value(), 3);
    EXPECT_FLOAT_EQ(node.curves.at("m_Enabled").keyMap.at(5).value(), 1);
    // One for each of the ten channels. Two calls were made, so this is not a running total, which
    // would be 20.
    EXPECT_EQ(animation->command_count, 10);
    EXPECT_TRUE(animation->isLegacy);

    // A layer that is not there takes nothing, and the base layer keeps its keys.
    animation->KeyObj(7, Prop(), 6, ALL);
    EXPECT_EQ(animation->animationLayers.count(7), 0u);
    EXPECT_EQ(node.curves.at("localPosition.z").keyMap.size(), 1u);
}

TEST_F(Keyframes, TheActiveFlagIsKeyedAndPlayed) {
    animation->KeyObj(0, Prop(), 0, m_Enabled);
    prop->GetObject().SetActive(false);
    animation->KeyObj(0, Prop(), 10, m_Enabled);
    // The flag is on or off, so its key steps without being asked to. Frame 5 then still has the 1
    // of frame 0 rather than a value halfway to 0.
    EXPECT_EQ(Curve(0, "m_Enabled").keyMap.at(10).tangentmode(), pb::KuvoKeyframe::STEP);

    // The object is inactive when this runs, so sampling has to reach hidden objects too, or a
    // prop could never be shown again by its keys.
    AnimCom::Seek(5);
    EXPECT_TRUE(prop->GetObject().IsActive());
    AnimCom::Seek(10);
    EXPECT_FALSE(prop->GetObject().IsActive());
}

// A prop that its timeline clip hides at the frame where the scene was saved comes back into sight where the clip shows
// it, once the scene is opened again: its animation is made for it while it is hidden.
TEST_F(Keyframes, APropThatAClipHidAtTheSaveShowsAgainWhereTheClipShowsIt) {
    PreferenceSettingCom::Values().isAutoClip = false;
    for (const auto& [frame, shown] : {std::pair{0, true}, {24, false}, {30, true}}) {
        prop->SetActiveByItself(shown);
        animation->KeyObj(0, Prop(), frame, m_Enabled);
    }
    // Kept before the reload, since the prop has to be looked up again afterwards by its index.
    const int index = prop->index;
    Send(Msg<pb::AnimationOperation>(fmt::format(R"({{"index": {}, "type": "ToTimelineClip"}})", index)));
    // Frame 26 lies between the key that hides the prop at 24 and the one that shows it at 30, so
    // the scene is saved with the prop hidden.
    AnimCom::Seek(26);
    ASSERT_FALSE(prop->GetObject().IsActive());
    SaveAndReload();
    prop = Find(index);
    ASSERT_TRUE(prop);
    std::vector<bool> shown;
    // One frame in each stretch: shown from 0, hidden from 24, and past the last key at 30, which
    // shows it again.
    for (const float frame : {12.0f, 26.0f, 40.0f}) {
        AnimCom::Seek(frame);
        shown.push_back(prop->GetObject().IsActive());
    }
    EXPECT_THAT(shown, ElementsAre(true, false, true));
}

// A prop that is hidden before it is ever keyed takes the key all the same.
TEST_F(Keyframes, AHiddenPropKeyedForTheFirstTimeTakesTheKey) {
    const Ref<ArchiveBase> hidden = AddProp("pro_sphere");
    hidden->SetActiveByItself(false);
    // The message names neither a frame nor a channel. The key goes to the timeline's present
    // frame, hence the 10 asked for below, and the active flag is among the channels it keys.
    AnimModel::Instance().TimeLine_Frame = 10;
    Send(Msg<pb::AnimationKeyOperation>(fmt::format(R"({{"index": {}, "type": "Add"}})", hidden->index)));
    const Ref<AnimCom> keys = hidden->GetComponent<AnimCom>();
    ASSERT_TRUE(keys);
    EXPECT_TRUE(AnimCom::HasFrame(hidden->GetTransform(), 0, "m_Enabled", 10));
}

TEST_F(Keyframes, AHiddenDisplayLayerKeepsItsPropOutOfSightButNotOutOfItsKeys) {
    const auto showLayer = [&](bool isOn) {
        Send<pb::DisplayLayerOperation>(isOn ? R"({"operType": "Show", "layerID": 1, "isOn": true})"
                                             : R"({"operType": "Show", "layerID": 1, "isOn": false})");
    };
    World::Com<ObjSelectCom>()->selectTranList = {MakeShared<ObjTranInfo>(Prop(), ObjType::Prop)};
    Send<pb::DisplayLayerOperation>(R"({"operType": "CreateSelected"})");
    animation->KeyObj(0, Prop(), 0, ALL);
    // This changes the prop's own visibility, which is what its key stores. It is switched back
    // after the key at 20, so that the layer alone hides the prop in the next steps.
    prop->SetArchiveActive(false);
    animation->KeyObj(0, Prop(), 20, m_Enabled);
    prop->SetArchiveActive(true);

    showLayer(false);
    ASSERT_FALSE(prop->GetObject().IsActive());
    AnimCom::Seek(5);
    EXPECT_FALSE(prop->GetObject().IsActive()) << "the timeline showed what the layer hides";
    // Keyed while only its layer hides it, the prop is keyed as shown.
    animation->KeyObj(0, Prop(), 10, ALL);
    EXPECT_EQ(Curve(0, "m_Enabled").keyMap.at(10).value(), 1);
    // Now both the prop's own key and its layer hide it. Showing the layer takes away one of the
    // two reasons, and the prop comes back once a frame is sampled whose key shows it as well.
    AnimCom::Seek(20);

    showLayer(true);
    EXPECT_FALSE(prop->GetObject().IsActive()) << "hidden by its own key at frame 20";
    AnimCom::Seek(10);
    EXPECT_TRUE(prop->GetObject().IsActive());
}

TEST_F(Keyframes, OnlyTheOwnObjectKeysWhatAnEventNames) {
    const Ref<ArchiveBase> other = AddProp();
    const Ref<AnimCom> otherAnimation = AnimCom::CheckAnimation(other->GetTransform());
    // Asking again returns the component that is already there, so an object does not end up with
    // two animations that both hear its events.
    EXPECT_EQ(AnimCom::CheckAnimation(other->GetTransform()), otherAnimation);

    // The event reaches both animations, and the transform it carries decides which one sets keys.
    // The prop of the fixture keeps an empty base layer.
    EventManager::Post(AnimEvent::KEY_ALL, 0, Ref<Transform>(other->GetTransform()), 3);
    EXPECT_TRUE(animation->animationLayers.at(0).node_dict.empty());
    ASSERT_EQ(otherAnimation->animationLayers.at(0).node_dict.size(), 1u);

    // Binding again hears each event once.
    otherAnimation->BindEvent();
    otherAnimation->BindGlobalEvent();
    EventManager::Post(AnimEvent::KEY_ALL, 0, Ref<Transform>(other->GetTransform()), 4);
    EXPECT_EQ(otherAnimation->command_count, 10);

    // A destroyed component hears nothing more.
    otherAnimation->DestroyNow();
    EventManager::Post(AnimEvent::KEY_ALL, 0, Ref<Transform>(other->GetTransform()), 6);
    EventManager::Post(AnimEvent::PLAY_FRAME, 6.0f);
}

TEST_F(Keyframes, AutoRecordKeysOnlyCurvesWhoseValueMoved) {
    KeyX(0, 1);
    // The result lists the channels to leave out, not those to key. While x still equals its curve
    // all ten are in it, and once x goes from 1 to 2 it is no longer among them.
    const auto mask = [&] { return animation->CheckKeyObjChannels(0, Prop(), 10); };
    // Moved in y, which has no curve: nothing to record.
    Prop().SetLocalPosition({1, 5, 0});
    EXPECT_EQ(mask().size(), 10u);
    Prop().SetLocalPosition({2, 5, 0});
    EXPECT_EQ(std::ranges::count(mask(), localPositionX), 0);

    // The last argument limits the key to curves that moved: x gets a key at 10, and y, though
    // moved to 5, gets no curve.
    animation->OnKeyAll(0, Prop(), 10, true);
    EXPECT_THAT(Frames(), ElementsAre(0, 10));
    EXPECT_EQ(animation->GetNode(0, Prop())->GetCurveData("localPosition.y"), nullptr);

    // Recording is a switch, not a count: after being turned on twice, one call turns it off.
    animation->SetAutoRecord(true);
    animation->SetAutoRecord(true);
    EXPECT_TRUE(animation->hasAutoListen);
    animation->SetAutoRecord(false);
    EXPECT_FALSE(animation->hasAutoListen);
}

TEST_F(Keyframes, PlaybackRunsTheClipFromTheStartFrameUntilAKeyStopsIt) {
    KeyX(0, 0);
    KeyX(24, 4);
    // Frame 12 is halfway through the smooth step, where x is 2, so playing on from there gives
    // more than 2.
    EventManager::Post(AnimEvent::PLAY_ANIMATION, true, 12);
    RunFrames(6);
    EXPECT_TRUE(animation->isPlaying);
    // From the middle of the clip on, and held at its end.
    EXPECT_GT(Prop().LocalPosition().x, 2);
    // Enough frames to run past the last key at 24. The time stops at the clip's length, 24 / 24 =
    // 1 second, and x holds the last value.
    RunFrames(120);
    EXPECT_FLOAT_EQ(Prop().LocalPosition().x, 4);
    EXPECT_FLOAT_EQ(animation->time, 1);

    // A key set during playback ends it. The frames run afterwards must not sample again, so x
    // stays at the 1 that was just keyed.
    KeyX(30, 1);
    EXPECT_FALSE(animation->isPlaying);
    RunFrames(3);
    EXPECT_FLOAT_EQ(Prop().LocalPosition().x, 1);
}

TEST_F(Keyframes, CutAndPasteMoveKeysOnce) {
    for (const int frame : {10, 15, 20, 25}) KeyX(frame, static_cast<float>(frame));

    // A paste with nothing marked changes nothing.
    animation->PasteFrame(0, Prop(), 30, 40, localPositionX);
    EXPECT_THAT(Frames(), ElementsAre(10, 15, 20, 25));

    // The flag makes this a cut. Keys 10, 15 and 20 move on by 20 frames, and 25 lies outside the
    // range and stays.
    animation->CopyFrame(0, Prop(), 10, 20, true, localPositionX);
    animation->PasteFrame(0, Prop(), 30, 40, localPositionX);
    EXPECT_THAT(Frames(), ElementsAre(25, 30, 35, 40));
    // Each key was given its old frame as its value, so the one now at 30 holds 10. Its time has
    // to move with it, to 30 / 24 = 1.25 seconds, since the stored time must agree with the frame
    // it is filed under.
    for (const int frame : {30, 35, 40}) {
        EXPECT_FLOAT_EQ(Curve(0).keyMap.at(frame).time(), frame / 24.0f);
        EXPECT_FLOAT_EQ(Curve(0).keyMap.at(frame).value(), static_cast<float>(frame - 20));
    }
    // The first paste used up the cut, so a second one has nothing to move and the keys stay put.
    animation->PasteFrame(0, Prop(), 50, 60, localPositionX);
    EXPECT_THAT(Frames(), ElementsAre(25, 30, 35, 40));
}

TEST_F(Keyframes, ACopyPastesTheKeysAsTheyAreAtPasteTime) {
    for (const int frame : {10, 15, 20}) KeyX(frame, 1);
    animation->CopyFrame(0, Prop(), 10, 20, false, ALL);
    // Copying marks the range without taking the values. The 7 set at 15 after the copy therefore
    // turns up at 35.
    KeyX(15, 7);
    animation->PasteFrame(0, Prop(), 30, 40, ALL);
    EXPECT_THAT(Frames(), ElementsAre(10, 15, 20, 30, 35, 40));
    EXPECT_FLOAT_EQ(Curve(0).keyMap.at(35).value(), 7);
}

TEST_F(Keyframes, DeletingARangeDropsCurvesLeftEmpty) {
    KeyX(0, 0);
    KeyX(10, 1);
    Prop().SetLocalScale({3, 3, 3});
    animation->KeyObj(0, Prop(), 10, localScaleY);

    // The range holds the single key of this scale curve, so the whole curve goes. The x key at 10
    // is in the range too but belongs to another channel and stays.
    animation->OnDeleteFrame(0, Prop(), 5, 20, localScaleY);
    EXPECT_EQ(animation->GetNode(0, Prop())->GetCurveData("localScale.y"), nullptr);
    EXPECT_THAT(Frames(), ElementsAre(0, 10));

    animation->OnDeleteFrame(0, Prop(), 5, 20, ALL);
    EXPECT_THAT(Frames(), ElementsAre(0));
    EXPECT_FALSE(animation->HasFrame(Prop(), 0, "localPosition.x", 10));
    EXPECT_TRUE(animation->HasFrame(Prop(), 0, "localPosition.x", 0));
    RunFrames(5);
}

TEST_F(Keyframes, KeyQueriesTellWhereKeysAre) {
    KeyX(5, 1);
    KeyX(9, 2);
    AnimModel::Instance().TimeLine_Frame = 9;
    // Three answers for the timeline's present frame: 1 for a key there, 0 for a curve without a
    // key there, and -1 for no curve at all.
    EXPECT_EQ(animation->CheckKeyInfo(0, Prop(), "localPosition.x"), 1);
    AnimModel::Instance().TimeLine_Frame = 7;
    EXPECT_EQ(animation->CheckKeyInfo(0, Prop(), "localPosition.x"), 0);
    EXPECT_EQ(animation->CheckKeyInfo(0, Prop(), "localScale.x"), -1);
    EXPECT_TRUE(animation->HasKey("localPosition.x"));
    EXPECT_FALSE(animation->HasKey("localScale.x"));
    // The channel has keys, at 5 and 9, but none at the frame in question, so the two halves of
    // the pair differ.
    EXPECT_EQ(animation->GetKeyIsInAnimFrame(0, "localPosition.x", nullptr), std::pair(true, false));

    const AnimationClipInfo info = animation->GetInfo(0, Prop());
    EXPECT_THAT(info.frameList, ElementsAre(5, 9));
    EXPECT_EQ(info.goName, Prop().GetName());
    // A list of curve names narrows the result to those curves. The prop has no scale curve, so no
    // frames are left although x has two.
    const std::string scale[] = {"localScale.x"};
    EXPECT_TRUE(animation->GetInfo(0, Prop(), scale).frameList.empty());
}

TEST_F(Keyframes, EditingShowsTheBaseLayerAlone) {
    KeyX(0, 1);
    AnimationLayer& layer = animation->AddLayer();
    Prop().SetLocalPosition({9, 0, 0});
    animation->KeyObj(layer.layerIndex, Prop(), 0, localPositionX);
    EXPECT_FLOAT_EQ(XAt(0), 1);
    // Sampling changes no key.
    EXPECT_FLOAT_EQ(Curve(layer.layerIndex).keyMap.at(0).value(), 9);
}

TEST_F(Keyframes, LayersAreAddedCopiedAndDeletedByIndex) {
    const auto layers = [&] {
        std::vector<std::pair<int, std::string>> list;
        for (const pb::AnimationLayerData& data : animation->GetLayerDatas())
            list.emplace_back(data.index(), data.name());
        return list;
    };
    // An animation starts with two layers: index -1, which is locked, and the base layer 0, which
    // takes the keys.
    const std::vector<pb::AnimationLayerData> fresh = animation->GetLayerDatas();
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_TRUE(fresh[0].islock());
    EXPECT_TRUE(fresh[0].isactive());
    EXPECT_EQ(fresh[0].color().r(), 255);
    EXPECT_FALSE(fresh[1].islock());
    EXPECT_EQ(fresh[1].color().g(), 73);
    EXPECT_EQ(fresh[1].color().b(), 99);
    EXPECT_EQ(fresh[1].weights_size(), 1);

    for (int i = 0; i < 3; ++i) animation->AddLayer();
    // Taking out layer 2 leaves a gap that the next layer does not fill: it becomes 4. Deleting 0
    // or -1 does nothing, so the two built-in layers remain.
    animation->DeleteLayer(2);
    animation->AddLayer();
    animation->DeleteLayer(0);
    animation->DeleteLayer(-1);
    EXPECT_THAT(layers(), ElementsAre(Pair(-1, "基础片段层"), Pair(0, "基础动画层"), Pair(1, "动画层1"),
                                      Pair(3, "动画层3"), Pair(4, "动画层4")));

    KeyX(0, 1);
    // The copy gets the next index, 5, and the name and keys of its source, but starts inactive.
    animation->CopyLayer(0);
    const AnimationLayer& copy = animation->animationLayers.at(5);
    EXPECT_EQ(copy.layerName, "基础动画层");
    EXPECT_FALSE(copy.isActive);
    EXPECT_EQ(copy.node_dict.size(), 1u);

    // Clears everything back to the two built-in layers, with the base layer emptied.
    animation->DeleteAnim();
    EXPECT_EQ(animation->animationLayers.size(), 2u);
    EXPECT_TRUE(animation->animationLayers.at(0).node_dict.empty());
}

TEST_F(Keyframes, LayerWeightsRunBetweenTheirKeys) {
    AnimationLayer& layer = animation->AddLayer();
    const int index = layer.layerIndex;
    // A new layer has a single weight of 100, which holds for later frames however far away.
    EXPECT_EQ(animation->GetLayerWeight(index, 500), 100);
    animation->SetLayerWeight(index, 48, 10);
    // Setting a frame twice replaces its weight, so the run is from 100 at 0 to 0 at 48: 50 at 24
    // and 25 at 36, then held at 0.
    animation->SetLayerWeight(index, 48, 0);
    const std::pair<int, int> expected[] = {{0, 100}, {24, 50}, {36, 25}, {60, 0}};
    for (const auto& [frame, weight] : expected) EXPECT_EQ(animation->GetLayerWeight(index, frame), weight) << frame;

    // With the start gone, the weight of 0 at 48 also holds for the frames before it. A layer that
    // does not exist weighs 0.
    animation->RemoveLayerWeight(index, 0);
    EXPECT_EQ(animation->GetLayerWeight(index, 24), 0);
    EXPECT_EQ(animation->GetLayerWeight(99, 24), 0);
}

TEST_F(Keyframes, LightChannelsPlayOnTheLight) {
    const Ref<ArchiveLight> light = Find<ArchiveLight>(3);
    ASSERT_TRUE(light);
    const Ref<AnimCom> keys = AnimCom::CheckAnimation(light->GetTransform());
    EXPECT_EQ(keys->animType, KuvoAnimationType::Light);
    // The node is handed out before anything is keyed. Keys then go straight into its curves with
    // given values instead of being read from the light.
    AnimationNode& node = *keys->GetNode(0, light->GetTransform());
    keys->OnAddKeyToCurve(node, light_intensity, "Light", 30, 0, AnimTangentMode::LINEAR);
    keys->OnAddKeyToCurve(node, light_intensity, "Light", 70, 24, AnimTangentMode::LINEAR);
    keys->OnAddKeyToCurve(node, light_range, "Light", 0, 0, AnimTangentMode::LINEAR);
    keys->OnAddKeyToCurve(node, light_range, "Light", 100, 24, AnimTangentMode::LINEAR);

    // Curves hold slider values of 0 to 100. Halfway between 30 and 70 is 50, and half of a slider
    // that reaches 4 gives the light an intensity of 2.
    AnimCom::Seek(12);
    EXPECT_FLOAT_EQ(light->curNode().intensity(), 50);
    // The scene's light is directional, whose slider reaches 4.
    EXPECT_FLOAT_EQ(light->thisLight->intensity, 2);
    // The range slider runs backwards: 0 gives the full range of 9 and 100 gives 0.
    AnimCom::Seek(0);
    EXPECT_FLOAT_EQ(light->thisLight->range, 9);
    AnimCom::Seek(24);
    EXPECT_FLOAT_EQ(light->thisLight->range, 0);
}

class CameraKeys : public SceneTest {
protected:
    // Declared before the animation, which is made from the camera's transform.
    Ref<ArchiveCamera> camera = Find<ArchiveCamera>(1);
    Ref<AnimCom> animation = AnimCom::CheckAnimation(camera->GetTransform());

    template <class Settings>
    Settings Effect(ArchiveCamera::Effect effect) {
        // Without stored data for the effect this returns a default message, with its switches off
        // and its numbers at 0.
        Settings settings;
        if (const std::optional<Any> data = camera->GetVolumeData(effect)) data->UnpackTo(&settings);
        return settings;
    }
};

TEST_F(CameraKeys, KeysReachTheCameraSettings) {
    EXPECT_EQ(animation->animType, KuvoAnimationType::Camera);
    Transform& target = camera->GetTransform();
    animation->PlayCameraFrame(target, "CameraBloom_MainSwitch", 1);
    // Whole-number settings drop the fraction, so 42.7 is stored as 42 and not rounded to 43.
    animation->PlayCameraFrame(target, "CameraBloom_IntensityValue", 42.7f);
    animation->PlayCameraFrame(target, "CameraBloom_TintColor_G", 200);
    EXPECT_TRUE(Effect<pb::CameraBloom>(pb::EditCameraPostEffects::CameraBloom).ison());
    EXPECT_EQ(Effect<pb::CameraBloom>(pb::EditCameraPostEffects::CameraBloom).intensity().svalue(), 42);
    EXPECT_EQ(Effect<pb::CameraBloom>(pb::EditCameraPostEffects::CameraBloom).tintcolor().scolor().g(), 200);
    // A value just under 1, as a curve may give between two keys, counts as off.
    animation->PlayCameraFrame(target, "CameraBloom_MainSwitch", 0.99f);
    EXPECT_FALSE(Effect<pb::CameraBloom>(pb::EditCameraPostEffects::CameraBloom).ison());

    // Two vignette switches count anything that truncates to 1.
    animation->PlayCameraFrame(target, "CameraVignette_IntensitySwitch", 1.4f);
    // This switch wants exactly 1, unlike the intensity switch above, so 1.4 leaves it off.
    animation->PlayCameraFrame(target, "CameraVignette_CenterXSwitch", 1.4f);
    const auto vignette = Effect<pb::CameraVignette>(pb::EditCameraPostEffects::CameraVignette);
    EXPECT_TRUE(vignette.intensity().ison());
    EXPECT_FALSE(vignette.centerx().ison());

    // The focus distance is a float setting and keeps its fraction.
    animation->PlayCameraFrame(target, "CameraDepthOfField_FocusDistanceValue", 3.25f);
    EXPECT_FLOAT_EQ(
        Effect<pb::CameraDepthOfField>(pb::EditCameraPostEffects::CameraDepthOfField).focusdistance().fvalue(), 3.25f);
}

TEST_F(CameraKeys, ViewAidsTakeOnlyOneAndZero) {
    Transform& target = camera->GetTransform();
    camera->cameraNode().set_safeboxstate(2);
    // The steps build on each other. The grid is the bit worth 8: 1 adds it to the 2 already there
    // and gives 10, 0.5 changes nothing, and 0 removes it while the other bit stays.
    const std::pair<float, int> steps[] = {{1, 10}, {0.5f, 10}, {0, 2}};
    for (const auto& [value, state] : steps) {
        animation->PlayCameraFrame(target, "SafeBoxGrid", value);
        EXPECT_EQ(camera->cameraNode().safeboxstate(), state) << value;
    }
    const bool wasTarget = camera->isTargetCamera();
    animation->PlayCameraFrame(target, "IsTargetCamera", 0.5f);
    EXPECT_EQ(camera->isTargetCamera(), wasTarget);
    animation->PlayCameraFrame(target, "MaskWidth", 16.9f);
    EXPECT_EQ(camera->cameraNode().maskwidth(), 16);
    // An unknown name must be passed over without an error, which is all this line shows.
    animation->PlayCameraFrame(target, "NoSuchSetting", 1);
}

TEST_F(CameraKeys, ShowingTheNotesAgainKeepsANoteWhereItWasMoved) {
    pb::SetCamera use;
    use.set_id(camera->GetName());
    Send(use);
    ASSERT_TRUE(camera->IsUseCamera());
    Send<pb::OperNote3D>(R"({"operType": "Create", "title": "n", "des": "look here"})");
    const Ref<ArchiveNote3D> note = Ring::Get().Collect<ArchiveNote3D>().at(0);
    ASSERT_TRUE(note->GetObject().IsActive());
    const Vec3 moved = note->GetTransform().Position() + Vec3{0.7f, 0.5f, 0};
    note->GetTransform().SetPosition(moved);

    // A value between two keys leaves the switch as it is and still shows the notes again.
    for (const float value : {1.0f, 0.5f}) {
        animation->PlayCameraFrame(camera->GetTransform(), "IsShow3DText", value);
        // Fetched again in each round, so the check is on the note the scene now has, whether or
        // not it is still the object moved above.
        const Ref<ArchiveNote3D> shown = Ring::Get().Collect<ArchiveNote3D>().at(0);
        EXPECT_TRUE(shown->GetObject().IsActive()) << value;
        EXPECT_NEAR(Distance(shown->GetTransform().Position(), moved), 0, 1e-4f) << value;
    }
}

TEST_F(CameraKeys, SamplingPlaysCameraSettingCurves) {
    AnimationNode& node = *animation->GetNode(0, camera->GetTransform());
    // The channel is shared by the camera's settings, and the name given with it picks the one to
    // play. Unlike the tests above, this goes through Seek, and halfway between 20 and 60 is 40.
    animation->OnAddKeyToCurveEx(node, set_cameraNode_value, "MaskOpacity", "Transform", 20, 0,
                                 AnimTangentMode::LINEAR);
    animation->OnAddKeyToCurveEx(node, set_cameraNode_value, "MaskOpacity", "Transform", 60, 24,
                                 AnimTangentMode::LINEAR);
    AnimCom::Seek(12);
    EXPECT_FLOAT_EQ(camera->cameraNode().maskopacity(), 40);
}

}  // namespace
}  // namespace Kuvo3
