/*
 * Runs the simulator behind Kuvo3TestCom::Get() through typed rotations, keying, playback and menu
 * refreshes, and checks what reaches the objects, curves and buttons. Typed angles are recorded
 * per channel as pairs of frame and value, become curves on the current clip, and turn an object
 * again when that clip is played. Playback takes its object from the SelectedTarget component in
 * the Ring, so an object has to be selected first. The menu tests point a shared current node at a
 * light or camera, pass a frame number, collect the refresh events, and set the node back to null
 * at the end.
 */
#include "common/utils/rotate_extend.h"
#include "core/events/event_manager.h"
#include "core/world/ring.h"
#include "devtools/host/kuvo3_test_com.h"
#include "messages/Operation.pb.h"
#include "platform/animation/animation_clip.h"
#include "platform/animation/clip_player.h"
#include "scene/cameras/archive_camera.h"
#include "scene/lights/archive_light.h"
#include "scene/lights/light_com.h"
#include "support/editor_test.h"
#include "ui/editor_keys.h"
#include "ui/framework/game_control.h"
#include "ui/pages/camera_menu/camera_pages.h"
#include "ui/pages/light/light_pages.h"
#include "ui/widgets/buttons/button_params.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::Pair;

class ClipTools : public EditorTest {
protected:
    ClipTools() {
        // The instance is tested first, so isInit() is not asked until a GameControl exists.
        RunUntil([] { return GameControl::GetInstance() && BaseGameControl::isInit(); }, "the editor's start");
    }

    static Kuvo3TestCom& Simulator() { return *Kuvo3TestCom::Get(); }

    // A quaternion and its negative are the same turn, hence the absolute value. For 370 degrees
    // the half angle is 185, for 10 degrees it is 5; the two quaternions are opposite, their dot
    // product is -1, and the check still passes.
    static void ExpectSameTurn(Quat a, Quat b) { EXPECT_NEAR(std::abs(Dot(a, b)), 1, 1e-5f) << a << " " << b; }
};

TEST_F(ClipTools, TypedAnglesTurnTheObjectThroughTheClipsEulerChannels) {
    const Ref<SceneObject> box = SceneObject::Create("box");
    Simulator().SetRotation(box->GetTransform(), {370, 0, 0});
    ExpectSameTurn(box->GetTransform().LocalRotation(), Quat::Euler({10, 0, 0}));
    // The second call must replace the first turn, not add to it: none of the 10 degrees about X
    // may remain.
    Simulator().SetRotation(box->GetTransform(), {0, 30, 45});
    ExpectSameTurn(box->GetTransform().LocalRotation(), Quat::Euler({0, 30, 45}));
}

TEST_F(ClipTools, KeysRecordTheTypedAngleOnceAFrameAndRebuildTheCurve) {
    const Ref<SceneObject> box = SceneObject::Create("box");
    const Ref<RotateExtend> typed = box->AddComponent<RotateExtend>();
    // ALL in this list holds no channel back: the KeyObj call below still records X, Y and Z.
    const ANIM_CHANEL none[] = {ANIM_CHANEL::ALL};
    typed->inputAngle = {10, 20, 30};
    Simulator().KeyObj(box->GetTransform(), 10, ANIM_CHANEL::ALL, none);
    typed->inputAngle = {90, 20, 30};
    // Keyed after frame 10 on purpose, so that the order of recording differs from the order in
    // time.
    Simulator().Key(box->GetTransform(), 0, ANIM_CHANEL::localEulerAnglesX, none);
    typed->inputAngle = {40, 20, 30};
    Simulator().Key(box->GetTransform(), 10, ANIM_CHANEL::localEulerAnglesX, none);

    // Frame 10 keeps its place in the order of recording, with the later value.
    EXPECT_THAT(Simulator().curves[ANIM_CHANEL::localEulerAnglesX], ElementsAre(Pair(10, 40), Pair(0, 90)));
    EXPECT_THAT(Simulator().curves[ANIM_CHANEL::localEulerAnglesZ], ElementsAre(Pair(10, 30)));
    const float frameRate = Simulator().GetCurClip().frameRate;
    // GetCurveV takes seconds, so the frame number is divided by the clip's frame rate.
    EXPECT_FLOAT_EQ(Simulator().GetCurveV(ANIM_CHANEL::localEulerAnglesX, 10 / frameRate), 40);
    EXPECT_FLOAT_EQ(Simulator().GetCurveV(ANIM_CHANEL::localEulerAnglesX, 0), 90);
    // Y has its single key at frame 10, yet time 0 gives 20: before the first key the curve holds
    // that key's value.
    EXPECT_FLOAT_EQ(Simulator().GetCurveV(ANIM_CHANEL::localEulerAnglesY, 0), 20);
    EXPECT_FLOAT_EQ(Simulator().GetCurveV(ANIM_CHANEL::localPositionX, 0), 0) << "a channel without keys";

    // The keyed curves are on the clip, so sampling it turns the object.
    const Ref<SceneObject> other = SceneObject::Create("other");
    // These are the values that the three channels have at frame 10: X from the later key, Y and Z
    // from KeyObj.
    Simulator().SetRotation(other->GetTransform(), {40, 20, 30});
    const Quat expected = other->GetTransform().LocalRotation();
    Simulator().ResetClip();
    Ring::Get().AddGoEntity(box);
    // PlayWithFrame is given a frame but no object; this component makes the box its target.
    Ring::Get().AddGoComponent<SelectedTarget>(*box);
    Simulator().PlayWithFrame(10);
    ExpectSameTurn(box->GetTransform().LocalRotation(), expected);
}

TEST_F(ClipTools, TheTestAnimationsTurnOrPlayTheSelectedObject) {
    const Ref<SceneObject> box = SceneObject::Create("box");
    Simulator().TestAnimation();
    Simulator().TestPlay();
    EXPECT_FALSE(box->GetComponent<ClipPlayer>()) << "nothing is selected";

    Ring::Get().AddGoEntity(box);
    Ring::Get().AddGoComponent<SelectedTarget>(*box);
    Simulator().TestAnimation();
    ExpectSameTurn(box->GetTransform().LocalRotation(), Quat::Euler({0, 0, 45}));
    Simulator().TestPlay();
    const Ref<ClipPlayer> player = box->GetComponent<ClipPlayer>();
    // The ASSERT checks end the test here on null, before the lines below dereference the player
    // and its state.
    ASSERT_TRUE(player);
    ASSERT_TRUE(player->CurrentState());
    EXPECT_EQ(player->CurrentState()->clip, Simulator().clip);
    EXPECT_EQ(player->CurrentState()->name, "t1");
    EXPECT_TRUE(player->IsPlaying());
}

TEST_F(ClipTools, TheBottomMenuOfASelectedLightIsRefreshedOncePerFrame) {
    Send<pb::CreateLight>(R"({"lType": "Spot"})");
    RunFrames(2);
    const Ref<ArchiveLight> light = Ring::Get().Collect<ArchiveLight>().back();
    Send(Msg<pb::SelectObject>(fmt::format(R"({{"object": {}}})", light->index).c_str()));
    RunFrames(2);
    KuvoLab::BMLightInfo::lightNode() = light;
    const float angle = World::Com<LightCom>()->GetLightNode(light->index)->spotangle();

    std::vector<std::pair<std::string, std::string>> texts;
    EventManager::AddEventListener(UIEvent::MAIN_UI_REFRESH_BUTTON_BOTTOM_BY_ID,
                                   [&](int, const std::string& id, const ButtonParams& params) {
                                       // Refreshes without a name carry no text to compare and are
                                       // left out of the count.
                                       if (!params.name.empty()) texts.emplace_back(id, params.name);
                                   });
    Simulator().UpdateUIWhenAnimation(3);
    const size_t once = texts.size();
    Simulator().UpdateUIWhenAnimation(3);
    EXPECT_EQ(texts.size(), once) << "the same frame again";
    // The menu shows the angle cut to a whole number, so 30.9 would read "30". This also proves
    // that at least one text came, without which the comparisons of counts would hold at zero.
    EXPECT_THAT(texts, testing::Contains(Pair("照明_角度值", std::to_string(static_cast<int>(angle)))));
    Simulator().UpdateUIWhenAnimation(4);
    EXPECT_EQ(texts.size(), 2 * once);
    KuvoLab::BMLightInfo::lightNode() = nullptr;
}

// Every post effect of the camera reads back into its buttons; the lens strength only for a lens that distorts.
TEST_F(ClipTools, TheBottomMenuOfASelectedCameraShowsItsEffectsAndTheStrengthOfADistortingLens) {
    Queue(pb::CreateCamera{});
    // Waiting for two keeps back() from being taken while there is only one camera.
    RunUntil([] { return Ring::Get().Collect<ArchiveCamera>().size() >= 2; }, "the new camera");
    const Ref<ArchiveCamera> camera = Ring::Get().Collect<ArchiveCamera>().back();
    Send(Msg<pb::SelectObject>(fmt::format(R"({{"object": {}}})", camera->index).c_str()));
    RunFrames(2);
    KuvoLab::BMCameraInfo::curCameraNode() = camera;

    // Keeps the latest parameters for each button id, so a later refresh overwrites an earlier
    // one.
    std::map<std::string, ButtonParams> refreshed;
    EventManager::AddEventListener(
        UIEvent::MAIN_UI_REFRESH_BUTTON_BOTTOM_BY_ID,
        [&](int, const std::string& id, const ButtonParams& params) { refreshed[id] = params; });
    pb::CameraNode& node = camera->cameraNode();
    for (const int lens : {pb::CameraNode::Standard, pb::CameraNode::WaiAngle}) {
        auto& shot = *node.add_shot();
        shot.set_key(lens);
        // Each lens gets its own field of view, 40 or 70, so the value shown tells which shot was
        // read.
        shot.mutable_value()->set_area(lens == 0 ? 40 : 70);
        // Both lenses get a strength that is switched on, so its absence for the standard lens
        // comes from the kind of lens and not from missing data.
        shot.mutable_value()->set_intensity(0.37f);
        shot.mutable_value()->set_ison(true);
    }

    // Alpha 127 is what a strength of 50 typed on the colour-grading page stores.
    Send(Msg<pb::EditCameraPostEffects>(fmt::format(R"({{"cameraIndex": {}, "operTpye": "SetData",
        "mType": "CameraLiftGammaGain", "msg": {{"@type": "type.googleapis.com/kuvo3.CameraLiftGammaGain",
        "liftColor": {{"isOn": true, "sColor": {{"r": 255, "g": 255, "b": 255, "a": 127}}}},
        "gammaColor": {{"sColor": {{"a": 0}}}}, "gainColor": {{"sColor": {{"a": 255}}}}}}}})",
                                                    camera->cameraIndex)
                                            .c_str()));
    RunFrames(2);

    node.set_lens(pb::CameraNode::Standard);
    Simulator().UpdateUIWhenAnimation(1);
    EXPECT_GT(refreshed.size(), 80u) << "every effect's buttons";
    EXPECT_EQ(refreshed["镜头_全景"].beginState, ButtonState::Disable);
    EXPECT_EQ(refreshed["镜头_标准"].beginState, ButtonState::Selected);
    EXPECT_EQ(refreshed["镜头_视野值"].name, "40");
    // Looked up with contains, because the [] used around it would insert an empty entry for a
    // missing id.
    EXPECT_FALSE(refreshed.contains("镜头_强度值")) << "a standard lens has no strength";
    // 127 / 255 * 100 is 49.8, which must be rounded to 50; cutting it off would show 49.
    EXPECT_EQ(refreshed["伽马_Lift值"].name, "50") << "as the colour-grading page shows it";
    EXPECT_EQ(refreshed["伽马_Gain值"].name, "100");
    EXPECT_EQ(refreshed["伽马_Gamma值"].name, "0");

    // Emptied so that the checks below cannot pass on values left from the standard lens.
    refreshed.clear();
    node.set_lens(pb::CameraNode::WaiAngle);
    // The frame number has to change, since a second call with the same frame refreshes nothing.
    Simulator().UpdateUIWhenAnimation(2);
    EXPECT_EQ(refreshed["镜头_视野值"].name, "70");
    EXPECT_EQ(refreshed["镜头_强度值"].name, "0.37");
    EXPECT_EQ(refreshed["镜头_强度开关"].beginState, ButtonState::Selected);
    KuvoLab::BMCameraInfo::curCameraNode() = nullptr;
}

}  // namespace
}  // namespace Kuvo3
