#include "devtools/debug/test_dolls.h"

#include "actor/asset/package_records.h"
#include "core/world/ring.h"
#include "devtools/host/kuvo3_test_com.h"
#include "platform/canvas/text.h"
#include "support/editor_test.h"
#include "ui/coordinator/kuvo_lab_manager.h"
#include "ui/panels/start_screen/kuvo_lab_open_ui.h"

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
