/*
 * Checks the appreciation mode, which puts the user's document aside, shows one model or a preset,
 * and brings the document back on quitting. The first tests send a host's commands, run frames
 * until the stage or the reloaded scene is there, and then look at the mode and at the cameras,
 * layers and selection it changes. The later ones work without the mode: they call the camera
 * limiter directly and step the state animation on a bare two-part model, where positions can be
 * worked out by hand.
 */
#include "animation/appreciation/appreciation_mode_com.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "animation/appreciation/appreciation_anim_com.h"
#include "platform/input/input.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "render/layers/layers_component.h"
#include "scene/quads/archive_quad.h"
#include "scene/quads/quad_com.h"
#include "support/scene_test.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/selection/obj_select_com.h"

namespace Kuvo3 {
namespace {

using Scene = pb::KuvoAppreciateSceneOperation;
using Preset = pb::AppreciatePreposingOperation;
using testing::Contains;
using testing::ElementsAre;
using testing::Not;
using testing::UnorderedElementsAre;

class Appreciation : public SceneTest {
protected:
    AppreciationModeCom& Mode() const { return *World::Com<AppreciationModeCom>(); }

    void SendScene(Scene::OperType type, const std::string& id = "pro_box", int camera = 0) {
        Scene request;
        request.set_opertype(type);
        request.set_id(id);
        request.set_curcamindex(camera);
        Send(pb::Command::KuvoAppreciateSceneOperation, request);
    }

    /// Every object but the ambient light, as "index:name", by index. The ambient light is made anew by every load of
    /// a document.
    static std::set<std::string> Objects() {
        // A set makes the comparison independent of the order in which the objects were made, so a
        // reloaded scene can equal the one before it.
        std::set<std::string> objects;
        for (const Ref<ArchiveBase>& object : Ring::Get().Collect<ArchiveBase>()) {
            if (object->nodeType != pb::Ambient)
                objects.insert(fmt::format("{}:{}", object->index, object->GetObject().name));
        }
        return objects;
    }

    /// Runs until the model has been set up.
    void AwaitStage() {
        // Both conditions are needed, as tests use the animation component straight after this
        // wait. Stopping at the model alone could come too early.
        RunUntil([&] { return Mode().curObj && Mode().curObj->GetComponent<AppreciationAnimCom>(); }, "the stage");
    }

    void LoadAsset(const std::string& id, const std::string& package) {
        pb::LoadAsset request;
        pb::AssetItem& item = *request.add_list();
        item.set_id(id);
        item.set_path(LibraryPath(package));
        Send(request);
        Await(pb::Command::LoadAssetFinished);
    }

    void SendPreset(Preset::OperType type) {
        Preset request;
        request.set_opertype(type);
        Send(pb::Command::AppreciatePreposingOperation, request);
        RunFrames(2);
    }
};

TEST_F(Appreciation, TwoEntriesAndAQuitBringBackTheUsersObjects) {
    const Ref<ArchiveBase> prop = AddProp("pro_box", {1, 0, 2});
    // The index is kept because entering removes the prop from the scene. After the quit, the prop
    // is looked up again by this index and not through the old reference.
    const int index = prop->index;
    const std::set<std::string> before = Objects();

    SendScene(Scene::Enter);
    AwaitStage();
    EXPECT_FALSE(Find(index));
    const pb::KuvoAppreciateSceneOperation shown = Mode().GetData();
    EXPECT_EQ(shown.curanimstate(), 1);
    EXPECT_EQ(shown.animcount(), 3);
    EXPECT_EQ(shown.curcamindex(), 0);

    // The second entry comes while the stage is already showing. It must not put the stage aside
    // as if it were the user's document, or the quit below would bring back the stage.
    SendScene(Scene::Enter);
    AwaitStage();
    SendScene(Scene::Quit);
    Await(pb::Command::LoadKuvoSceneFinished);
    RunFrames(2);

    EXPECT_EQ(Objects(), before);
    ASSERT_TRUE(Find(index));
    EXPECT_EQ(Find(index)->id, "pro_box");
    EXPECT_THAT(Find(index)->GetTransform().Position(), IsNear(Vec3{1, 0, 2}));
    EXPECT_FALSE(Mode().curObj);
    EXPECT_FALSE(Mode().tempScene);
}

TEST_F(Appreciation, AQuitWithoutAnEntryLeavesTheSceneAlone) {
    const Ref<ArchiveBase> prop = AddProp();
    SendScene(Scene::Quit);
    // The frames give a wrongly started load time to report itself before its absence is checked.
    RunFrames(5);
    EXPECT_THAT(ReceivedMethods(), Not(Contains("LoadKuvoSceneFinished")));
    EXPECT_TRUE(prop);
}

TEST_F(Appreciation, TheHostsOwnSceneEndsTheModeWithoutBringingTheOldDocumentBack) {
    AddProp();
    SendScene(Scene::Enter);
    AwaitStage();
    // A new scene from the host replaces everything, so the mode must drop the document it had put
    // aside. The quit that follows then has nothing to bring back and must not start a load.
    NewScene("hosts");
    EXPECT_FALSE(Mode().tempScene);
    EXPECT_FALSE(Mode().limiter);
    SendScene(Scene::Quit);
    RunFrames(5);
    EXPECT_THAT(ReceivedMethods(), Not(Contains("LoadKuvoSceneFinished")));
}

TEST_F(Appreciation, AModelThatIsNotLoadedEndsTheModeAtOnce) {
    const Ref<ArchiveBase> prop = AddProp();
    const int index = prop->index;
    SendScene(Scene::Enter, "never_loaded");
    Await(pb::Command::LoadKuvoSceneFinished);  // the stage
    Await(pb::Command::LoadKuvoSceneFinished);  // the user's scene again
    RunFrames(2);
    // Exactly one error is expected, and it names the missing asset.
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("资源never_loaded并未正确加载，将退出鉴赏模式")));
    EXPECT_TRUE(Find(index));
    EXPECT_FALSE(Mode().tempScene);
}

TEST_F(Appreciation, TheCameraSwitchLiftsTheLimitAwayFromTheFreeView) {
    AddProp();
    SendScene(Scene::Enter);
    AwaitStage();
    ASSERT_TRUE(Mode().limiter);
    SendScene(Scene::SwitchCamera, "", 1);
    RunFrames();
    EXPECT_EQ(World::Com<CameraCom>()->GetCurVCameraID(), "c_1");
    // The limiter is only switched off for the model's camera, not removed, so that returning to
    // camera 0 can switch it on again.
    EXPECT_FALSE(Mode().limiter->IsEnabled());
    SendScene(Scene::SwitchCamera, "", 0);
    RunFrames();
    EXPECT_EQ(World::Com<CameraCom>()->GetCurVCameraID(), "c_0");
    EXPECT_TRUE(Mode().limiter->IsEnabled());
}

TEST_F(Appreciation, APresetIsViewedWithFewKindsSelectableUntilQuit) {
    using Kind = pb::SetSelectionType;
    // Read before entering, because the mode changes the main camera's mask and has to remember
    // this one.
    const auto mask = World::Com<LayerCom>()->mainCamera()->cullingMask;
    SendPreset(Preset::Enter);
    EXPECT_TRUE(Mode().isAppreciationPreMode);
    EXPECT_EQ(static_cast<LayerMask>(Mode().oldCullingMask), mask);
    EXPECT_THAT(World::Com<ObjSelectCom>()->selectTypes,
                UnorderedElementsAre(Kind::Actor, Kind::Prop, Kind::Note3D, Kind::Point3D));
    // The preset is loaded through its own command, which answers.
    EXPECT_THAT(ReceivedMethods(), Contains("PreposingOperation"));
    // The light and camera models stay out of sight through whichever camera the preset is viewed.
    constexpr LayerMask kLightModels = 0x3000;
    EXPECT_EQ(World::Com<LayerCom>()->mainCamera()->cullingMask & kLightModels, 0u);
    // The main camera is asked for again after each change of view, since another camera may have
    // taken its place and would need the same mask.
    Send<pb::SetCamera>(R"({"id": "c_1"})");
    Send<pb::SetViewMode>(R"({"mode": "Camera"})");
    EXPECT_EQ(World::Com<LayerCom>()->mainCamera()->cullingMask & kLightModels, 0u);
    Send<pb::SetCamera>(R"({"id": "c_0"})");
    Send<pb::SetViewMode>(R"({"mode": "Default"})");
    EXPECT_EQ(World::Com<LayerCom>()->mainCamera()->cullingMask & kLightModels, 0u);

    SendPreset(Preset::PlayNext);
    EXPECT_TRUE(Mode().isAppreciationPreMode);
    SendPreset(Preset::Quit);
    EXPECT_FALSE(Mode().isAppreciationPreMode);
    // All 14 kinds must be selectable again, against the four allowed while the preset was viewed.
    EXPECT_EQ(World::Com<ObjSelectCom>()->selectTypes.size(), 14u);
}

TEST_F(Appreciation, TheLibraryFigureIdlesAndChangesStateThroughItsTransition) {
    LoadAsset("app_figure", "appreciate/app_figure");
    SendScene(Scene::Enter, "app_figure");
    AwaitStage();
    const Ref<AppreciationAnimCom> animation = Mode().curObj->GetComponent<AppreciationAnimCom>();
    std::set<std::string> names;
    for (const auto& [name, nodes] : animation->state_Anim_Dic) names.insert(name);
    // A single number names a state's own loop, and "1_3" the passage from state 1 to state 3.
    // Three states therefore give three loops and six passages.
    EXPECT_EQ(names, (std::set<std::string>{"1", "2", "3", "1_2", "1_3", "2_1", "2_3", "3_1", "3_2"}));
    EXPECT_TRUE(World::Com<QuadCom>()->GetBGQuad());

    Transform& body = *Mode().curObj->GetTransform().Find("Body");
    RunSeconds(0.5);
    EXPECT_GT(body.LocalPosition().y, 0.005f);  // The idle rises to 4 cm over its first second.

    Scene request;
    request.set_opertype(Scene::SwitchAnim);
    request.set_curanimstate(3);
    Send(pb::Command::KuvoAppreciateSceneOperation, request);
    RunFrames(2);
    // Two frames are enough to start the passage, and a second later it must have given way to the
    // loop of state 3.
    EXPECT_EQ(animation->curPlayingAnimName, "1_3");
    RunSeconds(1);
    EXPECT_EQ(animation->curPlayingAnimName, "3");

    // The backdrop stays with the free view while the host looks through the model's camera and back, and neither
    // view shows the orientation cube.
    const auto isCubeShown = [] { return World::Com<LayerCom>()->layers->axisCube->IsActive(); };
    SendScene(Scene::SwitchCamera, "", 1);
    RunFrames();
    EXPECT_FALSE(isCubeShown());
    SendScene(Scene::SwitchCamera, "", 0);
    RunFrames();
    EXPECT_FALSE(isCubeShown());
    const Ref<ArchiveQuad> backdrop = World::Com<QuadCom>()->GetBGQuad();
    ASSERT_TRUE(backdrop);
    EXPECT_TRUE(backdrop->GetObject().IsActiveInHierarchy());
    EXPECT_TRUE(backdrop->GetTexuteBytes().size() > 0);

    SendScene(Scene::Quit);
    // The model going away marks the end of the mode here. One more frame then runs before the
    // cube is expected back.
    RunUntil([&] { return !Mode().curObj; }, "the user's document");
    RunFrames();
    EXPECT_TRUE(isCubeShown());
}

TEST(CameraLimit, KeepsTheViewWithinItsDistancesOfTheNearestPointToTheOrigin) {
    // Looking along +z from the side of the origin: the nearest point of the view line is (3, 0, 0).
    const Vec3 forward{0, 0, 1};
    // The distance is measured back from (3, 0, 0) against the view direction and held between 0.5
    // and 30. So 40 becomes 30, 0.3 becomes 0.5, and 10 stays. The sideways offset of 3 is kept in
    // each case.
    EXPECT_THAT(CameraLimiter::Limit({3, 0, -40}, forward, 0.5f, 30), IsNear(Vec3{3, 0, -30}));
    EXPECT_THAT(CameraLimiter::Limit({3, 0, -0.3f}, forward, 0.5f, 30), IsNear(Vec3{3, 0, -0.5f}));
    EXPECT_THAT(CameraLimiter::Limit({3, 0, -10}, forward, 0.5f, 30), IsNear(Vec3{3, 0, -10}));
}

TEST_F(Appreciation, TheLimitersMouseZoomsWithSpaceAndTurnsItsTargetWithout) {
    const Ref<SceneObject> view = SceneObject::Create("view");
    view->GetTransform().SetPosition({0, 0, -10});
    const Ref<SceneObject> pivot = SceneObject::Create("pivot");
    const Ref<CameraLimiter> limiter = view->AddComponent<CameraLimiter>();
    limiter->SetTarget(pivot->GetTransform());
    // One drag takes two calls of the handler: the first sees the button go down at the start
    // point, the second sees the movement. A frame runs after each piece of fed input and before
    // the handler reads it. The button is released at the end so that the next drag starts afresh
    // and does not count the jump between the two.
    const auto drag = [&](Vec2 from, Vec2 to) {
        Input::FeedMouseMove(from);
        Input::FeedMouseButton(MouseButton::Left, true);
        RunFrames();
        limiter->HandleMouseEvents();
        Input::FeedMouseMove(to);
        RunFrames();
        limiter->HandleMouseEvents();
        Input::FeedMouseButton(MouseButton::Left, false);
        RunFrames();
    };

    Input::FeedKey(Key::Space, true);
    drag({100, 100}, {100, 300});  // 200 pixels up: 2 units nearer.
    Input::FeedKey(Key::Space, false);
    EXPECT_THAT(view->GetTransform().Position(), IsNear(Vec3{0, 0, -8}));

    drag({100, 100}, {200, 100});  // 100 pixels across: 10 degrees.
    EXPECT_NEAR(pivot->GetTransform().EulerAngles().y, 10, 1e-3);
    // Without Space the same button turns only the pivot, so the view must stay where the zoom
    // left it.
    EXPECT_THAT(view->GetTransform().Position(), IsNear(Vec3{0, 0, -8}));
}

// Steps the animation component on a model with a single child, whose local x shows which
// animation is playing and how far it has got.
class StateAnimation : public SceneTest {
protected:
    /// The model's part "Body" holds x at `x` over a second, with a key at each end.
    static pb::KuvoAnim Holding(float from, float to, float seconds = 1) {
        pb::KuvoAnim anim;
        anim.set_totaltime(seconds);
        pb::KuvoTransform& body = *anim.add_node_data();
        body.set_relatepath("Body");
        pb::KuvoCurve& curve = *body.add_curve();
        curve.set_keypath("localPosition.x");
        for (const auto& [time, value] : {std::pair{0.0f, from}, {seconds, to}}) {
            pb::KuvoKeyframe& key = *curve.add_framelist();
            key.set_time(time);
            key.set_value(value);
            // Both tangents equal the slope of the straight line between the keys, so the curve
            // runs evenly: from 0 to 10 over 10 seconds is one unit a second. The length must not
            // be 0, as it is the divisor.
            const float slope = (to - from) / seconds;
            key.set_intangent(slope);
            key.set_outtangant(slope);
        }
        return anim;
    }

    // Members are initialised in the order they are declared, and the next two need the model, so
    // it has to stay first.
    Ref<SceneObject> model = SceneObject::Create("model");
    Ref<SceneObject> body = SceneObject::Create("Body", model->GetTransform());
    Ref<AppreciationAnimCom> animation = model->AddComponent<AppreciationAnimCom>();

    float X() const { return body->GetTransform().LocalPosition().x; }
    // Each frame lasts 0.02 s, one fixed step, so a count of frames is also a count of fixed
    // steps.
    void Steps(int count) { RunFrames(count, 0.02); }
};

TEST_F(StateAnimation, AStateChangePlaysItsTransitionOnceThenLoopsTheNewState) {
    OrderedMap<std::string, pb::KuvoAnim> anims;
    anims["1"] = Holding(0, 1);
    anims["2"] = Holding(10, 10);
    anims["1_2"] = Holding(5, 5, 0.25f);
    animation->Init(anims, 1);

    // A frame step every second fixed step, each 1/24 s into the animation.
    Steps(2);
    // Only the difference between two frame steps is checked, so it does not matter at which time
    // the first one shows the animation.
    const float first = X();
    Steps(2);
    EXPECT_NEAR(X() - first, 1.0f / 24, 1e-4);

    // Asking for the state that is already showing must not start a switch.
    animation->SwitchState(1);
    EXPECT_FALSE(animation->isSwitchingState);
    animation->SwitchState(2);
    Steps(2);
    EXPECT_EQ(animation->curPlayingAnimName, "1_2");
    Steps(40);  // Past the cross-fade and the quarter second of the transition.
    EXPECT_EQ(animation->curPlayingAnimName, "2");
    EXPECT_FLOAT_EQ(X(), 10);
    // State 2 lasts one second. The first 40 steps cover about 0.8 s, less the fade and the
    // passage, and these 40 carry it past its end, where it must start over and not return to
    // state 1.
    Steps(40);
    EXPECT_EQ(animation->curPlayingAnimName, "2");
}

TEST_F(StateAnimation, KeepsItsPaceWhateverTheFrameRate) {
    OrderedMap<std::string, pb::KuvoAnim> anims;
    anims["1"] = Holding(0, 10, 10);  // One unit a second.
    anims["2"] = Holding(0, 0, 10);
    animation->Init(anims, 1);
    // Whether frames come 30, 60 or 120 times a second, a second's 50 fixed steps make 25 frame steps, the last
    // showing the animation at 24/24 s; and the cross-fade that starts then lasts 0.2 s.
    for (const int rate : {30, 60, 120}) {
        SCOPED_TRACE(rate);
        animation->SwitchState(1);
        // Clears the time left over from the round before, so that each frame rate starts from the
        // same point.
        animation->curTimeInAnim = animation->waitTime1 = 0;
        RunFrames(rate, 1.0 / rate);
        EXPECT_NEAR(X(), 1, 1e-3);

        animation->SwitchState(2);
        // A tenth of a second, which is 3, 6 or 12 frames, falls inside the 0.2 s fade. The fifth
        // of a second after it brings the total to 0.3 s, past its end.
        RunFrames(rate / 10, 1.0 / rate);
        EXPECT_TRUE(animation->isBlending);
        RunFrames(rate / 5, 1.0 / rate);
        EXPECT_FALSE(animation->isBlending);
    }
}

TEST_F(StateAnimation, TheCrossFadeGoesFromTheOldValuesToTheNew) {
    OrderedMap<std::string, pb::KuvoAnim> anims;
    anims["1"] = Holding(0, 0);
    anims["2"] = Holding(8, 8);
    animation->Init(anims, 1);
    Steps(2);
    animation->SwitchState(2);
    Steps(1);
    // At the start of the fade the old value shows; by its end the new one.
    animation->timeSinceBlend = 0;
    AppreciationAnimCom::ApplyFrameData(animation->GenerateFrameData());
    EXPECT_FLOAT_EQ(X(), 0);
    animation->timeSinceBlend = 0.1f;
    AppreciationAnimCom::ApplyFrameData(animation->GenerateFrameData());
    EXPECT_FLOAT_EQ(X(), 4);
    animation->timeSinceBlend = 0.2f;
    AppreciationAnimCom::ApplyFrameData(animation->GenerateFrameData());
    EXPECT_FLOAT_EQ(X(), 8);
}

}  // namespace
}  // namespace Kuvo3
