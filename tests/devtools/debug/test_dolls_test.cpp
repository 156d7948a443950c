#include "devtools/debug/test_dolls.h"

#include "actor/asset/package_records.h"
#include "core/demo/demo_systems.h"
#include "core/world/ring.h"
#include "devtools/host/kuvo3_test_com.h"
#include "platform/assets/resources.h"
#include "platform/canvas/text.h"
#include "platform/physics/collider.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/renderer.h"
#include "scene/archive/archive_com.h"
#include "support/editor_test.h"
#include "ui/coordinator/kuvo_lab_manager.h"
#include "ui/panels/start_screen/kuvo_lab_open_ui.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3::Test {
namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;

class DollStage : public EditorTest {
protected:
    DollStage() {
        RunUntil([] { return bool(KuvoLab::KuvoLabManager::openUI()); }, "the start screen");
        KuvoLab::KuvoLabManager::openUI()->Hide();
        board = OpenDollStage(3);
        RunFrames(2);
    }

    std::vector<Ref<DebugKuvoDollItem>> Items() const {
        return board->container->GetObject().GetComponentsInChildren<DebugKuvoDollItem>();
    }
    int SlotOf(const Ref<SceneObject>& doll) const {
        for (size_t i = 0; i < board->testPs.size(); ++i) {
            if (doll->GetTransform().Parent() == board->testPs[i]) return static_cast<int>(i);
        }
        return -1;
    }
    std::string Label(const Ref<DebugKuvoDollItem>& item) const { return std::string(item->poseName->GetText()); }

    Ref<DebugBoard> board;
};

// A slot with anything in it is taken; a deleted doll frees its slot, which the next doll takes as the first free one.
TEST_F(DollStage, DollsTakeTheFirstFreeSlotsUntilThereIsNoRoom) {
    SceneObject::Create("prop", board->testPs[1]);
    Tap("添加人偶");
    Tap("添加人偶");
    EXPECT_THAT(TakeErrors(), testing::IsEmpty());
    ASSERT_EQ(board->dolls.size(), 2u);
    EXPECT_EQ(SlotOf(board->dolls[0]), 0);
    EXPECT_EQ(SlotOf(board->dolls[1]), 2);
    log.TakeLines();
    Tap("添加人偶");
    EXPECT_THAT(log.TakeLines(), testing::Contains(testing::HasSubstr("已经没有空位")));
    EXPECT_EQ(board->dolls.size(), 2u);

    Tap("删除", 1);
    RunFrames(2);
    EXPECT_EQ(Items().size(), 1u);
    EXPECT_EQ(board->dolls.size(), 1u);
    Tap("添加人偶");
    EXPECT_EQ(SlotOf(board->dolls.back()), 0);
}

TEST_F(DollStage, TheLabelNamesThePoseAndItsSet) {
    Tap("添加人偶");
    const Ref<DebugKuvoDollItem> item = Items().front();
    EXPECT_EQ(Label(item), "_斗笠");
    Tap("切换姿势组");
    EXPECT_EQ(Label(item), "_JoJo");
    Tap("切换姿势组");
    EXPECT_EQ(Label(item), "_斗笠");

    // Each switch starts the doll's own routine again, which picks a pose a second later without the item.
    RunSeconds(1.2);
    // Of a set of three the last is never picked.
    std::set<std::string> picked;
    for (int i = 0; i < 40; ++i) {
        Tap("随机姿势");
        picked.insert(item->ctrl->poseDisplayName);
        EXPECT_EQ(Label(item), item->ctrl->poseDisplayName + "_斗笠");
    }
    EXPECT_THAT(picked, UnorderedElementsAre("p_1_1", "p_1_2"));
}

TEST_F(DollStage, ADollHoldsThePoseItPlaysAndTheIKTakesOverHalfASecondLater) {
    Tap("添加人偶");
    const Ref<TestAnimationController> ctrl = Items().front()->ctrl;
    PoseAnimator& animator = *ctrl->animator;
    const Ref<Transform> arm = ctrl->GetTransform().Find("LeftArm");
    const Ref<Transform> hand = ctrl->GetTransform().Find("LeftArm/LeftForeArm/LeftHand");

    ctrl->PlayHand("h_1_2");
    EXPECT_EQ(animator.layers[1].weight, 1);
    EXPECT_EQ(animator.layers[1].current, "lh_1_2");
    EXPECT_NEAR(hand->LocalEulerAngles().x, 80, 1e-3f);
    EXPECT_EQ(animator.speed, 0);

    ctrl->RandomPose();
    EXPECT_EQ(animator.layers[0].current, "p_1_2") << "the fixed pose, whatever was picked";
    EXPECT_EQ(animator.layers[1].weight, 0);
    EXPECT_NEAR(arm->LocalEulerAngles().z, 45, 1e-3f);
    EXPECT_TRUE(animator.IsEnabled());
    RunSeconds(0.6);
    EXPECT_FALSE(animator.IsEnabled());
}

// The IK board binds only while it shows, to the doll placed last; its shoulder switch stops that doll's animation.
TEST_F(DollStage, TheIKBoardShowsTheHandlesOfTheDollPlacedLast) {
    Tap("添加人偶");
    const Ref<DebugKuvoDollItem> first = Items().front();
    EXPECT_FALSE(board->ik->GetObject().IsActive());
    Tap("IK");
    EXPECT_FALSE(board->GetObject().IsActive());
    EXPECT_TRUE(board->ik->GetObject().IsActive());
    std::vector<Ref<TestHandlerTrigger>> toggles = board->ik->GetComponentsInChildren<TestHandlerTrigger>();
    for (const Ref<TestHandlerTrigger>& toggle : toggles) EXPECT_FALSE(toggle->handler) << "placed while hidden";

    board->GetObject().SetActive(true);
    Tap("添加人偶");
    const Ref<TestAnimationController> second = Items().back()->ctrl;
    ASSERT_NE(second, first->ctrl);
    // The doll's shoulder has an IK and an FK handle; the later in the doll's list wins.
    EXPECT_EQ(toggles[0]->handler->name, "fk_elbow");
    EXPECT_EQ(toggles[1]->handler->name, "ik_hand");
    EXPECT_EQ(toggles[0]->ctrl, second);

    second->animator->SetEnabled(true);
    Tap("左手");
    EXPECT_TRUE(toggles[1]->handler->IsActive());
    EXPECT_TRUE(second->animator->IsEnabled()) << "only the shoulder stops it";
    Tap("左手");
    EXPECT_FALSE(toggles[1]->handler->IsActive());
    Tap("左肩");
    EXPECT_FALSE(second->animator->IsEnabled());
}

TEST_F(DollStage, TheHandleServiceKeepsOneGizmoOfEachKind) {
    Tap("添加人偶");
    const Ref<SceneObject> doll = board->dolls.front();
    // The stage brings the service, and a placed doll's handles are the ring's.
    const Ref<TestHandlerCom> service = Ring::Get().GetSingleton<TestHandlerCom>();
    ASSERT_TRUE(service);
    const Ref<Transform> hand = doll->GetTransform().Find("LeftArm/LeftForeArm/LeftHand/ik_hand");
    const Ref<Transform> shoulder = doll->GetTransform().Find("LeftArm/ik_shoulder");
    const Ref<Transform> elbow = doll->GetTransform().Find("LeftArm/LeftForeArm/fk_elbow");

    service->SetTarget(*hand);
    const Shared<HandleGizmo> first = service->moveHandler;
    service->SetTarget(*shoulder);
    EXPECT_EQ(service->moveHandler, first);
    EXPECT_EQ(first->target, shoulder);
    EXPECT_TRUE(first->global);
    EXPECT_THAT(HandleGizmos::Live(), ElementsAre(first));
    EXPECT_FALSE(hand->GetObject().IsActive()) << "the handles hide while the gizmo stays";

    service->SetTrigger(false);
    EXPECT_THAT(HandleGizmos::Live(), testing::IsEmpty());
    EXPECT_FALSE(hand->GetObject().IsActive());
    EXPECT_TRUE(elbow->GetObject().IsActive());
    service->SetTarget(*elbow);
    ASSERT_TRUE(service->rotationHandler);
    EXPECT_EQ(service->rotationHandler->kind, HandleGizmo::Kind::Rotate);
    EXPECT_FALSE(service->moveHandler);
}

// Each hit is answered: a hit with no parent says so too.
TEST_F(DollStage, AClickSaysOfEachHitWithoutAnEffectorThatItHasNone) {
    RunUntil([] { return bool(Camera::Main()); }, "the scene's camera");
    const Ref<Camera> camera = Camera::Main();
    const Vec3 ahead = camera->GetTransform().Position() + camera->GetTransform().Forward() * 3;
    const Ref<SceneObject> loose = SceneObject::Create("loose");
    loose->GetTransform().SetPosition(ahead);
    loose->AddComponent<BoxCollider>();
    RunFrames();
    log.TakeLines();
    const Vec3 point = camera->WorldToScreenPoint(ahead);
    TestSystemTouchInput().click({point.x, point.y});
    EXPECT_THAT(log.TakeLines(), testing::Contains(testing::HasSubstr("Cant Find PoseEffector")));
}

/// Where a point or a handle lies on the screen.
Vec2 ScreenPointOf(Vec3 world) {
    const Vec3 point = Camera::Main()->WorldToScreenPoint(world);
    return {point.x, point.y};
}
Vec2 ScreenPointOf(const Transform& handle) { return ScreenPointOf(handle.Position()); }

// Each doll stands on its slot in wood, with balls for its handles that a click picks: the gizmo of the handle
// service, shown through the editor's, then sits on the handle; the FK switch shows the FK handles, which turn.
TEST_F(DollStage, ATapOnAHandlePutsTheServicesGizmoOnIt) {
    Tap("添加人偶");
    const Ref<SceneObject> doll = board->dolls.front();
    const Ref<Transform> hand = doll->GetTransform().Find("LeftArm/LeftForeArm/LeftHand/ik_hand");
    const Ref<Transform> elbow = doll->GetTransform().Find("LeftArm/LeftForeArm/fk_elbow");
    EXPECT_FALSE(doll->GetComponentsInChildren<MeshRenderer>().empty()) << "the doll shows";
    EXPECT_TRUE(hand->GetObject().IsActive());
    EXPECT_FALSE(elbow->GetObject().IsActive()) << "a doll placed in IK mode hides its FK handles";
    RunSeconds(1.2);  // The doll takes its first pose.

    FingerDrag(ScreenPointOf(*hand), {});
    RunFrames(2);
    const Ref<TestHandlerCom> service = Ring::Get().GetSingleton<TestHandlerCom>();
    ASSERT_TRUE(service->moveHandler) << "the tap picked no handle";
    EXPECT_EQ(service->moveHandler->target, hand);
    ModelSublineCom& gizmo = *World::Com<ModelSublineCom>();
    EXPECT_EQ(gizmo.targetObj, hand);
    EXPECT_EQ(gizmo.transformType, pb::Move);
    EXPECT_FALSE(hand->GetObject().IsActive()) << "the handles hide while the gizmo stays";

    // In FK mode the FK handles show, and a tap puts a rotation gizmo on one.
    Tap("FK 旋转");
    EXPECT_FALSE(service->moveHandler);
    EXPECT_TRUE(elbow->GetObject().IsActive());
    EXPECT_FALSE(doll->GetTransform().Find("LeftArm/ik_shoulder")->GetObject().IsActive());
    FingerDrag(ScreenPointOf(*elbow), {});
    RunFrames(2);
    ASSERT_TRUE(service->rotationHandler);
    EXPECT_EQ(gizmo.targetObj, elbow);
    EXPECT_EQ(gizmo.transformType, pb::Rotate);
}

/// The developer's test scenes, from their panel, over a selected figure.
class TestScenesOverAFigure : public EditorTest {
protected:
    TestScenesOverAFigure() {
        using KuvoLab::Kuvo3TestCom;
        RunUntil([] { return Kuvo3TestCom::Get() && Kuvo3TestCom::Get()->isDataLoaded; }, "the test pages");
        RunUntil([this] { return Heard("UPDATE_VIEWMODE"); }, "the first page's view");
        pb::AddActor add;
        add.set_id("ch_mannequin");
        add.set_path((Resources::InstallFolder() / "library" / "ch" / "ch_mannequin.kvb").string());
        Send(add);
        RunUntil([] { return World::Com<ArchiveCom>()->baseIndex >= 5; }, "the figure");
        pb::SelectObject select;
        select.set_object(World::Com<ArchiveCom>()->baseIndex);
        Send(select);
        RunUntil([] { return bool(Ring::Get().GetGoEntity<SelectedTarget>()); }, "the selection");
        // The editor's gizmo on the figure, as a tap on it leaves it.
        World::Com<ModelSublineCom>()->SetTarget(Ring::Get().GetGoEntity<SelectedTarget>()->GetTransform());
        RunFrames(3);
        Kuvo3TestCom::Get()->SetShowDebugPannel(true);
        RunFrames(2);
        Tap("测试场景");
        RunFrames(2);
    }

    struct Gizmo {
        Ref<Transform> target;
        pb::SublineOptMode mode;
        TransformSpace move, rotate;
        bool operator==(const Gizmo&) const = default;
    };
    static Gizmo Editors() {
        const ModelSublineCom& gizmo = *World::Com<ModelSublineCom>();
        return {gizmo.targetObj, gizmo.transformType, gizmo.moveTranSpace, gizmo.rotateTranSpace};
    }
};

// The test gizmos borrow the editor's gizmo while they live and give it back as it was: its target, mode and spaces.
TEST_F(TestScenesOverAFigure, TheTestGizmosGoWithTheirSceneAndGiveTheEditorsGizmoBack) {
    const Gizmo before = Editors();
    ASSERT_TRUE(before.target) << "the figure's gizmo";
    ASSERT_EQ(before.mode, pb::Move);

    Tap("控制器演示");
    RunFrames(2);
    EXPECT_EQ(HandleGizmos::Live().size(), 8u);
    EXPECT_NE(Editors(), before) << "the newest test gizmo shows";
    Tap("控制器演示");
    RunFrames(2);
    EXPECT_THAT(HandleGizmos::Live(), testing::IsEmpty());
    EXPECT_EQ(Editors(), before);

    Tap("人偶调试");
    RunFrames(2);
    Tap("添加人偶");
    Tap("FK 旋转");
    const Ref<DebugBoard> board = SceneObject::FindAll<DebugBoard>().back();
    const Ref<Transform> elbow = board->dolls.front()->GetTransform().Find("LeftArm/LeftForeArm/fk_elbow");
    FingerDrag(ScreenPointOf(*elbow), {});
    RunFrames(2);
    ASSERT_EQ(Editors().target, elbow) << "the tap picked no handle";
    EXPECT_EQ(Editors().mode, pb::Rotate);
    EXPECT_EQ(Editors().rotate, TransformSpace::Global);
    Tap("人偶调试");
    RunFrames(2);
    EXPECT_FALSE(elbow);
    EXPECT_THAT(HandleGizmos::Live(), testing::IsEmpty());
    EXPECT_EQ(Editors(), before);
    // The systems that picked handles went with the stage: a release casts no more.
    for (const std::type_info* system :
         {&typeid(TestSystemTouchInput), &typeid(TestDollHandler), &typeid(Orvex::Test::TestSystemTouchInput)}) {
        EXPECT_FALSE(Ring::Get().CheckSingletonSystem(*system)) << system->name();
    }
    log.TakeLines();
    FingerDrag(ScreenPointOf(Vec3{0, 1, 0}), {});
    EXPECT_THAT(log.TakeLines(), testing::Not(testing::Contains(testing::HasSubstr("Cant Find PoseEffector"))));
}

// What the editor chose while a test gizmo showed stays when the test gizmos go.
TEST_F(TestScenesOverAFigure, AModeChosenMeanwhileStays) {
    const Gizmo before = Editors();
    Tap("控制器演示");
    RunFrames(2);
    World::Com<ModelSublineCom>()->SetOptType(pb::Scale, true);
    World::Com<ModelSublineCom>()->SetTarget(nullptr);
    Tap("控制器演示");
    RunFrames(2);
    EXPECT_EQ(Editors().mode, pb::Scale);
    EXPECT_FALSE(Editors().target) << "the editor's own choice of none";
    EXPECT_EQ(Editors().move, before.move);
}

/// The board on a phone held either way: its buttons and a doll's show whole and uncovered.
class DollStageLooks : public EditorTest, public testing::WithParamInterface<Vec2Int> {
protected:
    DollStageLooks() : EditorTest(Device{.screen = GetParam(), .drawing = Drawing::On}) {
        RunUntil([] { return bool(KuvoLab::KuvoLabManager::openUI()); }, "the start screen");
        KuvoLab::KuvoLabManager::openUI()->Hide();
        OpenDollStage(3);
        RunFrames(2);
    }

    void Shot(std::string_view what) const {
        if (const char* folder = std::getenv("KUVO3_SCREENSHOTS")) {
            SaveScreenshot(std::filesystem::path(folder) /
                           fmt::format("doll_stage_{}_{}x{}.png", what, GetParam().x, GetParam().y));
        }
    }
};

TEST_P(DollStageLooks, TheBoardAndTheIKBoardShowTheirButtons) {
    Tap("添加人偶");
    Tap("添加人偶");
    RunFrames(2);
    for (const char* label : {"添加人偶", "随机姿势", "切换姿势组", "表情", "IK", "删除"}) {
        EXPECT_NO_THROW(KuvoLab::UiProbe::Locate(label, std::string_view(label) == "添加人偶" ? 0 : 2)) << label;
    }
    Shot("board");
    Tap("IK", 1);
    RunFrames(2);
    for (const char* label : {"左肩", "左手", "关闭"}) EXPECT_NO_THROW(KuvoLab::UiProbe::Locate(label)) << label;
    Shot("ik");
}

INSTANTIATE_TEST_SUITE_P(Phone, DollStageLooks, testing::Values(Vec2Int{1080, 2340}, Vec2Int{2340, 1080}));

}  // namespace
}  // namespace Kuvo3::Test
