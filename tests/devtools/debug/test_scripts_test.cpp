/*
 * Exercises the editor's small debug components, mostly by adding each to a fresh scene object,
 * running frames and reading back its fields. The fixture holds the tests back until the editor
 * has started, because they use its layers, camera and sky at once. Input comes from fed keys,
 * posted events or direct calls, and reported errors are taken and compared. The debug panel
 * switch is shared state: the key-driven components answer only once it is on. The angle range
 * checks need no editor and run as a plain test.
 */
#include "devtools/debug/test.h"

#include "common/models/layer_model.h"
#include "core/events/event_manager.h"
#include "devtools/debug/command_test.h"
#include "devtools/debug/demo.h"
#include "devtools/debug/display_vertex_indices.h"
#include "devtools/debug/limit_test.h"
#include "devtools/debug/test_del_compnent.h"
#include "devtools/debug/test_wf.h"
#include "devtools/debug/ui_test.h"
#include "devtools/debug/view_skeleton.h"
#include "devtools/host/kuvo3_test_com.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/geometry/primitives.h"
#include "platform/graphics/material.h"
#include "platform/graphics/render_target.h"
#include "platform/graphics/texture.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "platform/post/effects.h"
#include "platform/post/volume.h"
#include "platform/post/volume_profile.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/environment.h"
#include "platform/rendering/renderer.h"
#include "render/layers/layer_com.h"
#include "support/editor_test.h"
#include "ui/editor_keys.h"
#include "ui/framework/base_view.h"
#include "ui/framework/game_control.h"
#include "ui/widgets/colour/hsv_color_board.h"

namespace Kuvo3::Test {
namespace {

using testing::ElementsAre;

class TestScripts : public EditorTest {
protected:
    TestScripts() {
        RunUntil([] { return GameControl::GetInstance() && BaseGameControl::isInit(); }, "the editor's start");
    }
};

TEST(LimitTestRanges, AnglesInTheForbiddenArcGoToTheNearerEndOfTheRange) {
    struct Case {
        float min, max, mid, wanted, kept;
    };
    // A range through 0, from 300 to 60, forbids the arc around 180; one from 30 to 90 forbids that around 240, and
    // angles outside both halves of the arc stay as they are.
    const Case cases[] = {{300, 60, 180, 100, 60}, {300, 60, 180, 250, 300}, {300, 60, 180, 10, 10},
                          {30, 90, 240, 150, 90},  {30, 90, 240, 300, 300},  {30, 90, 240, 60, 60}};
    for (const Case& entry : cases) {
        // The midpoint lies half way from max up to min, going past 360 when min is the smaller:
        // (60 + 300) / 2 = 180, and (90 + 390) / 2 = 240.
        EXPECT_FLOAT_EQ(LimitTest::Conculat(entry.min, entry.max), entry.mid) << entry.min << ".." << entry.max;
        float angle = entry.wanted;
        // The angle is changed in place, so each case works on a copy. Between 60 and 300, 100
        // lies below the midpoint 180 and drops to 60, while 250 lies above it and rises to 300.
        LimitTest::CheckAxisEulers(angle, entry.min, entry.max, entry.mid);
        EXPECT_FLOAT_EQ(angle, entry.kept) << entry.wanted << " in " << entry.min << ".." << entry.max;
    }
}

TEST_F(TestScripts, TheLimitTestWrapsTheWantedAnglesAndTurnsTheObject) {
    const Ref<SceneObject> box = SceneObject::Create("box");
    const Ref<LimitTest> limits = box->AddComponent<LimitTest>();
    // One negative angle and one of two full turns cover both directions of wrapping: -30 + 360 =
    // 330, and 720 - 2 * 360 = 0.
    limits->curX = -30;
    limits->curY = 720;
    limits->curZ = 100;
    limits->minZ = 300;
    limits->maxZ = 60;
    limits->IsCheck = true;
    RunFrames(2);
    EXPECT_FLOAT_EQ(limits->curX, 330);
    EXPECT_FLOAT_EQ(limits->curY, 0);
    EXPECT_FLOAT_EQ(limits->midZ, 180);
    // A quaternion and its negation describe the same rotation, so the absolute dot product is
    // compared with 1. The expected Z is 60 because the wanted 100 falls in the lower half of the
    // arc from 60 to 300.
    EXPECT_NEAR(std::abs(Dot(box->GetTransform().LocalRotation(), Quat::Euler({330, 0, 60}))), 1, 1e-5f);
}

TEST_F(TestScripts, TheRedPointAlternatesOnlyFromItsTwoStates) {
    const Ref<SceneObject> object = SceneObject::Create("test");
    const Ref<Kuvo3::Test::Test> test = object->AddComponent<Kuvo3::Test::Test>();
    test->rightBar = SceneObject::Create("rightBar");
    test->rightBar->SetActive(false);
    test->BtnRedPoint();
    EXPECT_TRUE(test->rightBar->IsActive());
    EXPECT_EQ(test->rpState, 1);
    test->BtnRedPoint();
    EXPECT_FALSE(test->rightBar->IsActive());
    // Two is neither of the states the button switches between, so a press must leave both the
    // number and the bar alone.
    test->rpState = 2;
    test->BtnRedPoint();
    EXPECT_EQ(test->rpState, 2);
    EXPECT_FALSE(test->rightBar->IsActive());
}

// Without a developer's own build of the background bundle the starter library's stands in; a broken one is reported,
// and so is an object with no volume to take the profile.
TEST_F(TestScripts, TheBundleTestGivesItsVolumeTheBackgroundsProfileAndThenPutsTheSkyBack) {
    // Kept so that the sky can be compared by identity, not by name, once the component has gone.
    const Shared<Material> before = Environment::Get().sky;
    const Ref<SceneObject> object = SceneObject::Create("test");
    // The volume is in place before the script's first frames, which is when a missing one is
    // reported.
    const Ref<Volume> volume = object->AddComponent<Volume>();
    object->AddComponent<Kuvo3::Test::Test>();
    RunFrames(2);
    EXPECT_TRUE(TakeErrors().empty());
    ASSERT_TRUE(volume->profile);
    EXPECT_TRUE(volume->profile->Find<Bloom>() && volume->profile->Find<Vignette>());
    ASSERT_TRUE(Environment::Get().sky);
    EXPECT_EQ(Environment::Get().sky->name, "sky_default");
    object->Destroy();
    // A frame runs after Destroy so that the teardown which restores the sky has had its turn.
    RunFrames();
    EXPECT_EQ(Environment::Get().sky, before) << "the sky goes back as the test goes";

    const Ref<SceneObject> bare = SceneObject::Create("bare");
    bare->AddComponent<Kuvo3::Test::Test>();
    RunFrames(2);
    EXPECT_THAT(TakeErrors(), ElementsAre("Cant find Volume"));
    EXPECT_EQ(Environment::Get().sky, before);

    const std::filesystem::path developer = home / "BundleBuild/android/bg/bg_default.kvb";
    std::filesystem::create_directories(developer.parent_path());
    // A file that exists but cannot be loaded shows which path is tried first: had the starter
    // library been used, the bundle would have loaded, as it did for the first object.
    WriteFile(developer, "not a bundle");
    // The component has already had its first frames, so the load is repeated by hand. Just one
    // error is expected although the object still has no volume, so a failed load must end before
    // the volume is looked for.
    bare->GetComponent<Kuvo3::Test::Test>()->LoadAB();
    EXPECT_THAT(TakeErrors(), ElementsAre("Cant Load Ab!!")) << "the developer's build comes first";
}

TEST_F(TestScripts, RandomButtonsAreNumberedAndPostToNobody) {
    for (const KuvoLab::ButtonParams& params : CommandTest::GetButtonsParams(20)) {
        // std::stoi throws when the name does not begin with a number, so such a label fails the
        // test here too.
        const int number = std::stoi(params.name);
        EXPECT_GE(number, 1);
        EXPECT_LE(number, 99);
        EXPECT_EQ(params.type, KuvoLab::ButtonType::SingleButton);
        EXPECT_EQ(params.beginState, KuvoLab::ButtonState::UnSelected);
        EXPECT_EQ(params.newEvent, "DASDS");
    }
}

TEST_F(TestScripts, TheColourBoardTestTakesThePickedColourUntilClosed) {
    const Ref<Transform> layer = KuvoLab::LayerModel::Instance().GetLayer(KuvoLab::KVUILayer::UI);
    const Ref<SceneObject> object = SceneObject::Create("uitest", layer);
    object->AddComponent<RectTransform>();
    const Ref<RawImage> picture = object->AddComponent<RawImage>();
    const Ref<UITest> test = object->AddComponent<UITest>();
    // No frame has run yet, so the board must already be set by the time AddComponent returns.
    ASSERT_TRUE(test->board);
    const auto post = [](std::vector<std::any> message) {
        // The message is a vector of std::any boxed in one more std::any. Its first entry is the
        // command, and a colour follows where the command needs one.
        EventManager::Post(UIEvent::COLOR_BOARD_OPEARATION, true, std::any(std::move(message)));
    };
    post({std::string("取色"), Color{1, 0, 0, 1}});
    EXPECT_EQ(picture->color, (Color{1, 0, 0, 1}));
    // Neither message is a pick: the first carries another command, and the second has an int
    // where the command string belongs. Both must be passed over without throwing, so the picture
    // stays red.
    post({std::string("纯色"), Color{0, 1, 0, 1}});
    post({42, Color{0, 1, 0, 1}});
    EXPECT_EQ(picture->color, (Color{1, 0, 0, 1}));
    post({std::string("关闭")});
    post({std::string("取色"), Color{0, 0, 1, 1}});
    EXPECT_EQ(picture->color, (Color{1, 0, 0, 1})) << "no longer listening";
}

TEST_F(TestScripts, TheSkeletonViewDrawsALineFromEachBoneToItsParent) {
    const Ref<SceneObject> root = SceneObject::Create("root");
    const Ref<SceneObject> spine = SceneObject::Create("spine", root->GetTransform());
    spine->GetTransform().SetLocalPosition({0, 1, 0});
    const Ref<SceneObject> head = SceneObject::Create("head", spine->GetTransform());
    head->GetTransform().SetLocalPosition({0, 0.5f, 0});
    const Ref<ViewSkeleton> view = root->AddComponent<ViewSkeleton>();
    view->rootNode = root->GetTransform();
    const auto lines = view->Lines();
    // The root counts as a node and comes first, but no line leads from it to a parent, so three
    // nodes give two lines.
    ASSERT_EQ(view->childNodes.size(), 3u);
    EXPECT_EQ(view->childNodes.front().Get(), &root->GetTransform());
    ASSERT_EQ(lines.size(), 2u);
    // Each pair holds the bone first and its parent second, in world space: the head sits at 1 +
    // 0.5 = 1.5 and the spine at 1.
    EXPECT_EQ(lines[1].first, (Vec3{0, 1.5f, 0}));
    EXPECT_EQ(lines[1].second, (Vec3{0, 1, 0}));
}

TEST_F(TestScripts, TheGizmoDemoTakesItsMoveGizmosAwayWithSpaceAndAddsTwoWithA) {
    for (const char* name :
         {"Blue Cube", "Sphere", "Cylinder", "Red Cube", "Cylinder (1)", "Sphere (1)", "Blue Cube (1)", "Green Cube"})
        SceneObject::Create(name);
    const Ref<SceneObject> object = SceneObject::Create("demo");
    const Ref<Demo> demo = object->AddComponent<Demo>();
    RunFrames(2);
    // Eight handles are live, while the demo's own list holds just two of them. The checks below
    // follow these two counts separately.
    EXPECT_EQ(HandleGizmos::Live().size(), 8u);
    EXPECT_EQ(demo->gizmos.size(), 2u);
    EXPECT_TRUE(demo->gizmos.front()->snapToVertices);

    Input::FeedKey(Key::Space, true);
    RunFrames(2);
    Input::FeedKey(Key::Space, false);
    RunFrames();
    EXPECT_EQ(HandleGizmos::Live().size(), 8u) << "a script's keys are a developer's";

    KuvoLab::Kuvo3TestCom::Get()->SetShowDebugPannel(true);
    Input::FeedKey(Key::Space, true);
    RunFrames(3);
    Input::FeedKey(Key::Space, false);
    RunFrames();
    // Space takes away the two listed handles, 8 - 2 = 6, yet the list stays at two. Its entries
    // may therefore outlive their handles, and code that walks the list must allow for that.
    EXPECT_EQ(HandleGizmos::Live().size(), 6u);
    EXPECT_EQ(demo->gizmos.size(), 2u) << "the list keeps its entries";

    // The key is down for a single frame, so the press counts once. The new pair goes behind the
    // old entries, giving 2 + 2 = 4 in the list and 6 + 2 = 8 live.
    Input::FeedKey(Key::A, true);
    RunFrames();
    Input::FeedKey(Key::A, false);
    RunFrames();
    EXPECT_EQ(demo->gizmos.size(), 4u);
    EXPECT_EQ(HandleGizmos::Live().size(), 8u);
}

TEST_F(TestScripts, TheCaptureKeepsItsTargetsUntilItsSizeChanges) {
    const Ref<TestWF> capture = SceneObject::Create("capture")->AddComponent<TestWF>();
    capture->width = capture->height = 64;
    capture->isDepthCut = true;
    // One frame sees the key go down, and three more after its release give the capture time to
    // finish before its fields are read.
    const auto pressA = [this] {
        Input::FeedKey(Key::A, true);
        RunFrames();
        Input::FeedKey(Key::A, false);
        RunFrames(3);
    };
    RunFrames();
    pressA();
    EXPECT_FALSE(capture->tex2d) << "a developer's key";

    KuvoLab::Kuvo3TestCom::Get()->SetShowDebugPannel(true);
    pressA();
    ASSERT_TRUE(capture->tex2d);
    EXPECT_EQ(capture->mainRT->Size(), (Vec2Int{64, 64}));
    // Holding the first target and picture keeps them alive, so a new object cannot reuse their
    // addresses and upset the identity checks below.
    const Shared<RenderTarget> first = capture->mainRT;
    const Shared<Texture2D> picture = capture->tex2d;
    pressA();
    EXPECT_EQ(capture->mainRT, first) << "the same size keeps its targets";
    EXPECT_NE(capture->tex2d, picture) << "each capture is a new picture";

    // Changing one side is enough to call for new targets, and both of them must take the new 32
    // by 64 size.
    capture->width = 32;
    pressA();
    EXPECT_NE(capture->mainRT, first);
    EXPECT_EQ(capture->mainRT->Size(), (Vec2Int{32, 64}));
    EXPECT_EQ(capture->outputRT->Size(), (Vec2Int{32, 64}));
    EXPECT_EQ(capture->tex2d->Width(), 32);
}

TEST_F(TestScripts, TheCaptureTakesTheViewAsItShowsAndGivesItsCameraBackItsTarget) {
    KuvoLab::Kuvo3TestCom::Get()->SetShowDebugPannel(true);
    // The free view, where the page's camera is off and a camera of its own draws into a target.
    Send<pb::SetViewMode>(R"({"mode": "Default"})");
    RunFrames();
    const Ref<Camera> view = World::Com<LayerCom>()->mainCamera();
    ASSERT_TRUE(view && view->target);
    // The capture may point this camera elsewhere while it draws, so its target is remembered for
    // comparison afterwards.
    const Shared<RenderTarget> shown = view->target;
    const Ref<TestWF> capture = SceneObject::Create("capture")->AddComponent<TestWF>();
    capture->width = capture->height = 32;
    RunFrames();
    Input::FeedKey(Key::A, true);
    RunFrames();
    Input::FeedKey(Key::A, false);
    RunFrames(3);
    ASSERT_TRUE(capture->tex2d);
    EXPECT_EQ(capture->tex2d->Width(), 32);
    EXPECT_EQ(view->target, shown);
}

TEST_F(TestScripts, VertexLabelsFollowTheTargetAsItIsNow) {
    const Ref<SceneObject> box = SceneObject::Create("box");
    box->AddComponent<MeshRenderer>()->mesh = MakeCubeMesh();
    const Ref<DisplayVertexIndices> display = box->AddComponent<DisplayVertexIndices>();
    // A distance this large keeps far vertices from losing their labels, so the label count can be
    // compared with the vertex count.
    display->displayDistance = 1000;
    display->cam = World::Com<LayerCom>()->mainCamera();
    RunFrames(2);
    EXPECT_EQ(display->Labels().size(), display->vertices.size());
    EXPECT_EQ(display->vertices.size(), MakeCubeMesh()->positions.size());
    // Each vertex has a small ball of its own.
    const Vec3 marker = display->markers.front()->GetComponent<MeshRenderer>()->WorldBounds().Size();
    EXPECT_TRUE(Near(marker, kOne * 0.001f, 1e-6f)) << marker.x << " by " << marker.y << " by " << marker.z;

    const Ref<SceneObject> ball = SceneObject::Create("ball");
    ball->AddComponent<MeshRenderer>()->mesh = MakeSphereMesh(0.5f, 8);
    display->targetMeshObject = ball;
    // No frame runs between the change of target and this call, so Labels must read the mesh of
    // the current target and not rely on what was gathered for the box.
    EXPECT_EQ(display->Labels().size(), MakeSphereMesh(0.5f, 8)->positions.size());
    ball->GetComponent<MeshRenderer>()->mesh = nullptr;
    EXPECT_TRUE(display->Labels().empty()) << "no mesh, no labels";
}

TEST_F(TestScripts, ADeletingScriptTakesItsObjectAlongAsItStarts) {
    const Ref<SceneObject> object = SceneObject::Create("gone");
    object->AddComponent<TestDelCompnent>();
    RunFrames(2);
    // The Ref does not keep its object alive: it tests false once the object is destroyed, which
    // is what this check relies on.
    EXPECT_FALSE(object);
}

}  // namespace
}  // namespace Kuvo3::Test
