#include "ui/views/left_bar.h"

#include "actor/rig/fk/fk_componet.h"
#include "actor/rig/ik/ik_component.h"
#include "animation/commands/animation_com.h"
#include "animation/recording/record_com.h"
#include "animation/timeline/time_line_com.h"
#include "common/models/editor_models.h"
#include "common/vocabulary/obj_type.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "core/world/ring.h"
#include "devtools/host/ui_probe.h"
#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/text.h"
#include "platform/input/input.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/renderer.h"
#include "render/layers/layer_com.h"
#include "render/painting/painting_com.h"
#include "scene/archive/archive_base.h"
#include "scene/archive/archive_com.h"
#include "scene/cameras/archive_camera.h"
#include "scene/prefabs/prefab_com.h"
#include "ui/coordinator/coordinator_test.h"
#include "ui/editor_keys.h"
#include "ui/panels/channel_box/channel_box_view.h"
#include "ui/panels/outliner/over_view.h"
#include "ui/panels/start_screen/kuvo_lab_open_ui.h"
#include "ui/views/menu_bar/new_kuvo_lab_view.h"
#include "ui/widgets/buttons/base_button_combine.h"
#include "ui/widgets/rows/button_group.h"
#include "viewport/bones/opt_model_ik_com.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/grid/scene_line.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

class LeftBarTest : public CoordinatorTest {
protected:
    LeftBarTest() {
        EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND,
                                       [this](const std::string& text) { tips.push_back(text); });
        queued.clear();
        posted.clear();
    }

    static LeftPanel& Panel() { return *Manager()->_leftbar->leftPanel; }

    /// Adds the mannequin and selects it, as the host's outliner does.
    void SelectFigure() {
        pb::AddActor add;
        add.set_id("ch_mannequin");
        add.set_path((Resources::InstallFolder() / "library" / "ch" / "ch_mannequin.kvb").string());
        Send(add);
        RunUntil([] { return World::Com<ArchiveCom>()->baseIndex >= 5; }, "the figure");
        pb::SelectObject select;
        select.set_object(World::Com<ArchiveCom>()->baseIndex);
        Send(select);
        RunUntil([] { return bool(Ring::Get().GetGoEntity<SelectedTarget>()); }, "the selection");
        RunFrames(3);
        queued.clear();
        posted.clear();
        tips.clear();
    }

    /// How many commands of that method were queued.
    size_t CountQueued(std::string_view method) const {
        return static_cast<size_t>(std::ranges::count(QueuedMethods(), std::string(method)));
    }

    static bool IsShown(const Ref<Toggle>& toggle) { return toggle->GetObject().IsActiveInHierarchy(); }

    std::vector<std::string> tips;
};

// ---- Gizmo mode and space

TEST_F(LeftBarTest, AGizmoModeIsSentOnceWhenItIsTurnedOnAndNotWhenTheBarOnlyShowsIt) {
    SelectFigure();
    Tap("旋转");
    EXPECT_THAT(QueuedMethods(), ElementsAre("SetSublineOptMode"));
    EXPECT_EQ(LastQueued<pb::SetSublineOptMode>().mode(), pb::Rotate);
    EXPECT_THAT(tips, ElementsAre("设为旋转控制"));
    EXPECT_FALSE(Panel().moveTog->IsOn());
    RunFrames(2);
    EXPECT_EQ(World::Com<ModelSublineCom>()->transformType, pb::Rotate);

    // Tapping the mode that is on leaves it on and sends nothing.
    queued.clear();
    Tap("旋转");
    EXPECT_TRUE(Panel().rotateTog->IsOn());
    EXPECT_THAT(QueuedMethods(), IsEmpty());

    // The gizmo's own change shows on the toggles without going back out.
    EventManager::Post(MODEL_EVENT::UPDATE_SublineOptMode_UI, pb::Move);
    EXPECT_TRUE(Panel().moveTog->IsOn());
    EXPECT_FALSE(Panel().rotateTog->IsOn());
    EXPECT_FALSE(Panel().scaleTog->IsOn());
    EXPECT_THAT(QueuedMethods(), IsEmpty());
}

TEST_F(LeftBarTest, ASpaceToggleSendsOnBothEdgesAndCanBeUndone) {
    SelectFigure();
    ModelSublineCom& gizmo = *World::Com<ModelSublineCom>();
    Tap("移动局部");
    auto space = LastQueued<pb::SetSublineTransformSpace>();
    EXPECT_EQ(space.space(), pb::SetSublineTransformSpace::Local);
    EXPECT_EQ(space.mode(), pb::Move);
    EXPECT_THAT(tips, ElementsAre("本地坐标"));
    RunFrames(2);
    EXPECT_EQ(gizmo.moveTranSpace, TransformSpace::Local);

    Tap("旋转局部");
    space = LastQueued<pb::SetSublineTransformSpace>();
    EXPECT_EQ(space.space(), pb::SetSublineTransformSpace::Global);
    EXPECT_EQ(space.mode(), pb::Rotate);
    EXPECT_EQ(tips.back(), "世界坐标");
    RunFrames(2);
    EXPECT_EQ(gizmo.rotateTranSpace, TransformSpace::Global);

    // Undo takes the rotation's space back; once the undo is reported the toggles show the gizmo as it is.
    Tap("撤销");
    EXPECT_EQ(gizmo.rotateTranSpace, TransformSpace::Local);
    queued.clear();
    EventManager::Post(MODEL_EVENT::OnUndoFinish, pb::Command::SetSublineTransformSpace);
    EXPECT_TRUE(Panel().moveSelectTog->IsOn());
    EXPECT_TRUE(Panel().rotateSelectTog->IsOn());
    EXPECT_THAT(QueuedMethods(), IsEmpty());
    Tap("重做");
    EXPECT_EQ(gizmo.rotateTranSpace, TransformSpace::Global);
}

// A bar button shows its press while the mouse button is still down, before the release switches the space.
TEST_F(LeftBarTest, TheCoordinateButtonShowsItsPressWhileTheMouseIsDownAndActsOnTheRelease) {
    const Ref<Graphic> cell = Panel().btnCoord->GetComponent<Graphic>();
    const Color released = cell->color;
    Input::FeedMouseMove(KuvoLab::UiProbe::Locate("世界坐标"));
    RunFrames(2);
    Input::FeedMouseButton(MouseButton::Left, true);
    RunFrames(1);
    EXPECT_GT(cell->color.r, released.r + 0.1f) << "pressed";
    EXPECT_EQ(GlobalSettingModel::Instance().coordType, 0) << "nothing switched yet";
    Input::FeedMouseButton(MouseButton::Left, false);
    RunFrames(2);
    EXPECT_EQ(cell->color, released);
    EXPECT_EQ(GlobalSettingModel::Instance().coordType, 1);
    EXPECT_EQ(Panel().coordText->GetText(), "本地坐标");
}

// The coordinate button and the move space toggle set one space, the move gizmo's: each shows it as it is, world at
// first, whichever of them changed it.
TEST_F(LeftBarTest, TheCoordinateButtonAndTheMoveSpaceToggleShowTheSameSpace) {
    SelectFigure();
    ModelSublineCom& gizmo = *World::Com<ModelSublineCom>();
    ASSERT_EQ(gizmo.moveTranSpace, TransformSpace::Global);
    EXPECT_EQ(Panel().coordText->GetText(), "世界坐标");
    EXPECT_FALSE(Panel().moveSelectTog->IsOn());

    Tap("世界坐标");
    EXPECT_EQ(LastQueued<pb::SetSublineTransformSpace>().space(), pb::SetSublineTransformSpace::Local);
    RunFrames(2);
    EXPECT_EQ(gizmo.moveTranSpace, TransformSpace::Local);
    EXPECT_EQ(Panel().coordText->GetText(), "本地坐标");
    EXPECT_TRUE(Panel().moveSelectTog->IsOn());

    queued.clear();
    Tap("移动局部");
    EXPECT_EQ(LastQueued<pb::SetSublineTransformSpace>().space(), pb::SetSublineTransformSpace::Global);
    RunFrames(2);
    EXPECT_EQ(gizmo.moveTranSpace, TransformSpace::Global);
    EXPECT_EQ(Panel().coordText->GetText(), "世界坐标");
    EXPECT_FALSE(Panel().moveSelectTog->IsOn());
    EXPECT_THAT(QueuedMethods(), ElementsAre("SetSublineTransformSpace")) << "following sends nothing";
}

// The scale gizmo is always local: in scale mode its space toggle can be neither used nor heard.
TEST_F(LeftBarTest, InScaleModeTheScaleSpaceToggleIsOutOfUse) {
    SelectFigure();
    EXPECT_TRUE(Panel().scaleSelectTog->interactable);
    Tap("缩放");
    EXPECT_FALSE(Panel().scaleSelectTog->interactable);
    queued.clear();
    tips.clear();
    Panel().scaleSelectTog->SetOn(false);
    EXPECT_THAT(QueuedMethods(), IsEmpty());
    EXPECT_THAT(tips, IsEmpty());

    // A key or a pick changes the gizmo's mode without the bar: the bar follows the gizmo.
    Queue(Msg<pb::SetSublineOptMode>(R"({"mode": "Move"})"));
    RunFrames(2);
    EXPECT_TRUE(Panel().scaleSelectTog->interactable);
    EXPECT_TRUE(Panel().moveTog->IsOn());
    Queue(Msg<pb::SetSublineOptMode>(R"({"mode": "Scale"})"));
    RunFrames(2);
    EXPECT_FALSE(Panel().scaleSelectTog->interactable);
    EXPECT_TRUE(Panel().scaleTog->IsOn());
    EXPECT_FALSE(Panel().moveTog->IsOn());
    queued.clear();
    Panel().scaleSelectTog->SetOn(true);
    EXPECT_THAT(QueuedMethods(), IsEmpty());
}

// On a phone held upright the top rows that reach down to the bar keep their whole width: the bar steps below them in
// its three columns, the orientation cube stays where it is, and the bar goes back once they close.
TEST_F(LeftBarTest, TopRowsThatReachTheBarOfAnUprightPhoneKeepTheirWidthAndTheBarStepsBelowThem) {
    const RectTransform& bar = *Panel().GetComponent<RectTransform>();
    const Rect rest = bar.WorldRect();
    queued.clear();
    Tap("新建重启");
    Tap("作品");
    Tap("云存档");
    RunFrames(2);
    const Ref<ButtonGroup> deepest = Manager()->_labView->TopRow(3);
    ASSERT_TRUE(deepest && deepest->combinesList);
    float rowsBottom = rest.Max().y;
    for (int row = 0; row <= 3; ++row) {
        const Ref<ButtonGroup> group = Manager()->_labView->TopRow(row);
        ASSERT_TRUE(group) << "top row " << row;
        EXPECT_EQ(group->inset, 0) << "top row " << row << " begins beside the bar";
    }
    for (const Ref<BaseButtonCombine>& item : *deepest->combinesList) {
        rowsBottom = std::min(rowsBottom, item->GetComponent<RectTransform>()->WorldRect().y);
    }
    ASSERT_LT(rowsBottom, rest.Max().y) << "the rows do not reach the bar";
    EXPECT_LE(bar.WorldRect().Max().y, rowsBottom);
    EXPECT_NEAR(bar.WorldRect().x, rest.x, 0.5f);
    EXPECT_NEAR(bar.WorldRect().width, rest.width, 0.5f);
    EXPECT_NEAR(bar.WorldRect().height, rest.height, 0.5f);
    EXPECT_THAT(QueuedMethods(), Not(Contains("AxisCubeOperation")));

    Tap("新建重启");
    RunFrames(2);
    EXPECT_NEAR(bar.WorldRect().Max().y, rest.Max().y, 0.5f);
}

// ---- Settings, selection and framing

TEST_F(LeftBarTest, ThePosingButtonCyclesFkIkAndMixed) {
    const std::pair<const char*, pb::SetBoneShowMode::BoneShowMode> steps[] = {
        {"FK", pb::SetBoneShowMode::Fk}, {"IK", pb::SetBoneShowMode::Ik}, {"混合", pb::SetBoneShowMode::Blend}};
    std::string shown = "混合";
    for (const auto& [label, mode] : steps) {
        Tap(shown);
        EXPECT_THAT(Matches(label), ElementsAre("btnIk"));
        EXPECT_EQ(LastQueued<pb::SetBoneShowMode>().mode(), mode);
        shown = label;
    }
    EXPECT_EQ(GlobalSettingModel::Instance().ikType, 2);
}

TEST_F(LeftBarTest, TheSkinToggleHidesTheSelectedFiguresSkinAndShowsHerBonesInTheControlsMode) {
    SelectFigure();
    IKComponent& rig = *World::Com<OptModelIkCom>()->ikCom;
    const auto skinShown = [&rig] {
        const std::vector<Ref<SkinnedMeshRenderer>> skins = rig.GetComponentsInChildren<SkinnedMeshRenderer>();
        EXPECT_FALSE(skins.empty());
        return std::ranges::all_of(skins, [](const Ref<SkinnedMeshRenderer>& skin) { return skin->IsEnabled(); });
    };
    Tap("混合");
    Tap("FK");
    ASSERT_FALSE(rig.fk->isShow) << "the controls alone";

    Tap("蒙皮");
    EXPECT_FALSE(skinShown());
    EXPECT_TRUE(rig.fk->isShow) << "the bones show in her place";
    Tap("蒙皮");
    EXPECT_TRUE(skinShown());
    EXPECT_FALSE(rig.fk->isShow);
}

TEST_F(LeftBarTest, TheSelectionRulesAreSentAndFollowTheService) {
    Tap("选择");
    Tap("多选");
    EXPECT_EQ(LastQueued<pb::SetSelectionMode>().mode(), pb::SetSelectionMode::Multi);
    EXPECT_TRUE(Heard("UPDATE_SELECT_MODE"));
    RunFrames(2);
    EXPECT_EQ(World::Com<ObjSelectCom>()->selectMode, pb::SetSelectionMode::Multi);
    EXPECT_FALSE(Panel().selectModeTog[0]->IsOn());

    // Every kind but the first entry, which stands for all of them and is never sent.
    for (const STypeTogUI& kind : Panel().sTypeTogs) kind.tog->SetOnSilently(true);
    Tap("sType_Actor");
    const pb::SetSelectionType queued = LastQueued<pb::SetSelectionType>();
    const std::vector<int> sent(queued.seltypes().begin(), queued.seltypes().end());
    EXPECT_EQ(sent.size(), Panel().sTypeTogs.size() - 2);
    EXPECT_EQ(std::ranges::count(sent, pb::SetSelectionType::Actor), 0);
    EXPECT_EQ(std::ranges::count(sent, pb::SetSelectionType::All), 0);
    RunFrames(2);
    EXPECT_EQ(std::ranges::count(World::Com<ObjSelectCom>()->selectTypes, pb::SetSelectionType::Actor), 0);

    Tap("全选");
    Tap("框显");
    EXPECT_EQ(CountQueued("SelectAllObj"), 1u);
    EXPECT_EQ(LastQueued<pb::UpdateBoxShow>().stype(), pb::UpdateBoxShow::Auto);
}

TEST_F(LeftBarTest, BoxShowFillsTheViewWithTheSelectedFigureOfANewIllustration) {
    // A new illustration's view keeps the lens that it had, whatever the free view's own lens setting says.
    KuvoLabManager::openUI()->Show();
    RunFrames();
    Tap("16:9", 1);
    RunUntil([this] { return CountQueued("OpenPainting") > 0; }, "the new page");
    RunFrames(10);
    SelectFigure();
    const Ref<GoEntity> figure = Ring::Get().GetGoEntity<SelectedTarget>();
    ASSERT_TRUE(figure);
    Tap("框显");
    RunSeconds(1);
    // Where the corners of the figure's box come on the screen, as the view's camera shows them.
    std::optional<Bounds> box;
    for (const Ref<Renderer>& renderer : figure->GetTransform().GetComponentsInChildren<Renderer>()) {
        if (!box) box = renderer->WorldBounds();
        box->Encapsulate(renderer->WorldBounds());
    }
    ASSERT_TRUE(box);
    const Camera& view = *World::Com<LayerCom>()->mainCamera();
    float low = kInfinity, high = -kInfinity, left = kInfinity, right = -kInfinity;
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 extent = box->Extents();
        const Vec3 point = box->Center() + Vec3{corner & 1 ? extent.x : -extent.x, corner & 2 ? extent.y : -extent.y,
                                                corner & 4 ? extent.z : -extent.z};
        const Vec3 seen = view.WorldToScreenPoint(point);
        low = std::min(low, seen.y);
        high = std::max(high, seen.y);
        left = std::min(left, seen.x);
        right = std::max(right, seen.x);
    }
    const Vec2 screen = ToVec2(view.PixelSize());
    EXPECT_GT(high - low, screen.y * 0.5f) << "the figure fills the view";
    EXPECT_LT(high - low, screen.y) << "and all of it shows";
    EXPECT_NEAR((low + high) / 2, screen.y / 2, screen.y * 0.1f);
    EXPECT_NEAR((left + right) / 2, screen.x / 2, screen.x * 0.1f);
}

// A figure picked by her body gets her posing handles and no gizmo; the ring at her feet is what moves her.
TEST_F(LeftBarTest, AClickOnTheRingAtAFiguresFeetPutsTheGizmoOnHerAndItsDragMovesHer) {
    SelectFigure();
    ModelSublineCom& gizmo = *World::Com<ModelSublineCom>();
    const OptModelIkCom& handles = *World::Com<OptModelIkCom>();
    ASSERT_TRUE(handles.ikCom);
    Transform& root = *handles.ikCom->GetTransform().Parent();
    EXPECT_FALSE(gizmo.targetObj);
    const Camera& view = *World::Com<LayerCom>()->mainCamera();
    const Vec3 camera = view.GetTransform().Position();
    const Vec3 start = root.Position();

    // The ring's band, beside her on the screen, at the middle of its outer white band.
    Vec3 across = view.GetTransform().Right();
    across.y = 0;
    const Vec3 band = start + Normalize(across) * handles.bigRadius * 1.075f;
    MouseDrag(view.WorldToScreenPoint(band).XY(), {});
    EXPECT_EQ(gizmo.targetObj.Get(), &root);
    EXPECT_TRUE(handles.isSelectBigRadius);
    EXPECT_EQ(gizmo.transformType, pb::Move);
    EXPECT_TRUE(Panel().moveTog->IsOn());

    // A drag from the gizmo's middle slides her over the floor with the pointer, from where it was pressed: the first
    // step, longer than a tap may move, which begins the drag, carries her too. The view stays.
    const Vec2 from = view.WorldToScreenPoint(start).XY();
    std::vector<Vec2> steps(7, {20, 0});
    steps.front() = {40, 0};
    MouseDrag(from, steps);
    RunSeconds(0.5);  // The gizmo eases after the pointer.
    const Vec3 moved = root.Position();
    EXPECT_NEAR(moved.y, start.y, 1e-3f);
    EXPECT_GT(Distance(moved, start), 0.1f);
    const Vec3 seen = view.WorldToScreenPoint(moved);
    EXPECT_NEAR(seen.x - from.x, 160, 8);
    EXPECT_NEAR(seen.y - from.y, 0, 8);
    EXPECT_LT(Distance(view.GetTransform().Position(), camera), 1e-4f) << "the view stays";

    Tap("撤销");
    RunFrames(2);
    EXPECT_LT(Distance(root.Position(), start), 1e-4f) << "undo puts her back";
}

TEST_F(LeftBarTest, ASelectionSwapsTheViewControlsForTheGizmoModes) {
    EXPECT_TRUE(IsShown(Panel().viewTog));
    EXPECT_FALSE(IsShown(Panel().moveTog));
    SelectFigure();
    for (const Ref<Toggle>& toggle : {Panel().moveTog, Panel().rotateTog, Panel().scaleTog})
        EXPECT_TRUE(IsShown(toggle));
    for (const Ref<Toggle>& toggle : {Panel().viewTog, Panel().miniTog, Panel().selectModeParent}) {
        EXPECT_FALSE(IsShown(toggle));
    }
    EventManager::Post(MODEL_EVENT::SELECT_TYPE, ObjType::None);
    EXPECT_TRUE(IsShown(Panel().miniTog));
    EXPECT_FALSE(IsShown(Panel().scaleTog));
}

// ---- Views

TEST_F(LeftBarTest, TheViewListHasTheFreeViewTheTimeViewAndEachCamera) {
    Tap("视图");
    EXPECT_EQ(Panel().cameras,
              (std::vector<std::pair<std::string, int>>{{"默认视图", 0}, {"时间视图", -1}, {"摄像机1", 1}}));

    // Opened on the free view, the list puts it back on its fixed side.
    EXPECT_EQ(LastQueued<pb::SetCameraShortcutViewType>().stype(), pb::DefaultView);
    queued.clear();
    Tap("时间视图");
    // The bar sends the time view alone; what follows is the camera service's own answer.
    ASSERT_FALSE(QueuedMethods().empty());
    EXPECT_EQ(QueuedMethods().front(), "OptTimeView");
    EXPECT_EQ(CountQueued("OptTimeView"), 1u);
    const pb::OptTimeView time = LastQueued<pb::OptTimeView>();
    EXPECT_EQ(time.opertype(), pb::OptTimeView::SetData);
    EXPECT_FALSE(time.ismini());
    EXPECT_TRUE(time.optbool());

    queued.clear();
    posted.clear();
    Tap("摄像机1");
    EXPECT_FALSE(LastQueued<pb::OptTimeView>().optbool());
    EXPECT_EQ(LastQueued<pb::SetCamera>().id(), "c_1");
    EXPECT_TRUE(Heard("UPDATE_VIEWMODE"));
    EXPECT_TRUE(Matches("底").empty()) << "a camera has no fixed sides";
    RunFrames(3);
    EXPECT_EQ(World::Com<CameraCom>()->GetCurVCameraID(), "c_1");
    Ring::Get().Execute<SceneLine>([](SceneLine& line) { EXPECT_EQ(line.GridSize(), 20); });

    // Looking along a camera refuses a switch.
    World::Com<CameraCom>()->IsAlignViewing = true;
    queued.clear();
    Tap("默认视图");
    EXPECT_THAT(QueuedMethods(), IsEmpty());
    EXPECT_EQ(tips.back(), "沿用观看中，请勿切换");
    World::Com<CameraCom>()->IsAlignViewing = false;
    Tap("默认视图");
    EXPECT_THAT(Matches("底"), ElementsAre("BottomView"));
}

TEST_F(LeftBarTest, ACameraDeletedWhileTheViewListShowsIsLeftOutAtItsTap) {
    Queue(pb::CreateCamera{});
    RunUntil([] { return bool(World::Com<CameraCom>()->FindCamera("c_2")); }, "camera 2");
    // The new camera is selected: with nothing selected the bar shows its view list.
    Queue(Msg<pb::UnSelectObject>(R"({"object": -1})"));
    RunSeconds(0.3);
    Tap("视图");
    ASSERT_NO_THROW(KuvoLab::UiProbe::Locate("摄像机2"));
    pb::DelObject remove;
    remove.set_object(World::Com<CameraCom>()->FindCamera("c_2")->index);
    Queue(remove);
    RunUntil([] { return !World::Com<CameraCom>()->FindCamera("c_2"); }, "the deletion");
    RunFrames(2);

    queued.clear();
    posted.clear();
    Tap("摄像机2");
    EXPECT_EQ(CountQueued("SetCamera"), 0u);
    EXPECT_FALSE(Heard("UPDATE_VIEWMODE"));
    EXPECT_EQ(World::Com<CameraCom>()->GetCurVCameraID(), "c_0");
    EXPECT_THROW(KuvoLab::UiProbe::Locate("摄像机2"), KuvoLab::UiProbeError);
    EXPECT_NO_THROW(KuvoLab::UiProbe::Locate("摄像机1"));
}

TEST_F(LeftBarTest, AFixedSideLooksOrthographicallyWithItsOwnGridPlane) {
    Tap("视图");
    Tap("默认视图");
    Tap("底");
    const pb::SetCameraShortcutViewType side = LastQueued<pb::SetCameraShortcutViewType>();
    EXPECT_EQ(side.targetindex(), 0);
    EXPECT_EQ(side.stype(), pb::BottomView);
    EXPECT_TRUE(World::Com<LayerCom>()->cameraDeputy()->orthographic);
    int grids = 0;
    Ring::Get().Execute<SceneLine>([&](SceneLine& line) {
        ++grids;
        EXPECT_FALSE(line.showX || line.showY || line.showZ);
        EXPECT_EQ(line.GridSize(), 20000);
    });
    EXPECT_GT(grids, 0);

    Tap("前");
    Ring::Get().Execute<SceneLine>([](SceneLine& line) { EXPECT_TRUE(line.showY && !line.showX && !line.showZ); });
    Tap("透视");
    EXPECT_FALSE(World::Com<LayerCom>()->cameraDeputy()->orthographic);
    Ring::Get().Execute<SceneLine>([](SceneLine& line) {
        EXPECT_TRUE(line.showX && !line.showY && !line.showZ);
        EXPECT_EQ(line.GridSize(), 20);
    });
}

// ---- Mini view, panels, playback

// On a 1080 by 2340 screen with the main view through a camera: the free view at its first place, then closed, then
// the camera that it showed, where the mini view already is; a new work places it afresh.
TEST_F(LeftBarTest, TheMiniViewOpensAtItsPlaceClosesAndReopensWhereItWas) {
    Tap("小窗");
    pb::SetMiniView mini = LastQueued<pb::SetMiniView>();
    EXPECT_EQ(mini.oper(), pb::SetMiniView::Open);
    EXPECT_EQ(mini.cameraindex(), 0);
    EXPECT_EQ(mini.position().x(), 540);
    EXPECT_EQ(mini.position().y(), 1755);
    Tap("小窗");
    mini = LastQueued<pb::SetMiniView>();
    EXPECT_EQ(mini.oper(), pb::SetMiniView::Close);
    EXPECT_EQ(mini.cameraindex(), 1);
    EXPECT_EQ(mini.position().z(), 0);
    RunFrames(2);
    Tap("小窗");
    mini = LastQueued<pb::SetMiniView>();
    EXPECT_EQ(mini.cameraindex(), 0);
    EXPECT_EQ(mini.position().x(), -1);
    EXPECT_EQ(mini.position().y(), 0);
    EXPECT_EQ(mini.position().z(), 432);
    EXPECT_EQ(mini.position().w(), 243);
    EXPECT_TRUE(LeftPanel::miniTogIsOn());

    Panel().SetRestart();
    Panel().MiniView(2);
    EXPECT_EQ(LastQueued<pb::SetMiniView>().position().x(), 540);
}

TEST_F(LeftBarTest, ThePanelTogglesShowTheOutlinerAndTheChannelBoxAndMarkTheTopRow) {
    Tap("daGaneTog");
    EXPECT_TRUE(Heard("SHOW_OVER_VIEW"));
    EXPECT_TRUE(Heard("MAIN_UI_REFRESH_BUTTON_TOP"));
    ASSERT_TRUE(Manager()->overView);
    EXPECT_TRUE(Manager()->overView->GetObject().IsActiveInHierarchy());

    // Set from outside to what it already is, it stays quiet.
    posted.clear();
    Panel().daGaneTog->SetOn(true);
    EXPECT_FALSE(Heard("SHOW_OVER_VIEW"));
    Panel().daGaneTog->SetOn(false);
    EXPECT_FALSE(Manager()->overView->GetObject().IsActiveInHierarchy());

    Tap("chanelTog");
    EXPECT_TRUE(Heard("SHOW_CHANNEL_BOX"));
    ASSERT_TRUE(Manager()->channelBox);
    EXPECT_TRUE(Manager()->channelBox->GetObject().IsActiveInHierarchy());

    // The top row's buttons switch the same toggles, and the panels hear of each tap once.
    for (const char* label : {"大纲", "通道盒"}) {
        for (const bool on : {true, false}) {
            if (label == std::string_view("通道盒") && on) continue;  // already shown above
            posted.clear();
            // The label also names the left bar's toggle and the panel's title: the top row's button is wanted.
            const std::vector<Ref<SceneObject>> found = KuvoLab::UiProbe::Find(label);
            const Ref<ButtonGroup> top = Manager()->_labView->TopRow(0);
            const auto inTop = std::ranges::find_if(found, [&top](const Ref<SceneObject>& object) {
                return object->GetTransform().IsChildOf(top->GetTransform());
            });
            ASSERT_NE(inTop, found.end()) << label;
            Tap(label, static_cast<int>(inTop - found.begin()) + 1);
            EXPECT_EQ(std::ranges::count(posted, std::string(label == std::string_view("大纲") ? "SHOW_OVER_VIEW"
                                                                                               : "SHOW_CHANNEL_BOX")),
                      1)
                << label << (on ? " on" : " off");
        }
    }
    EXPECT_FALSE(Panel().daGaneTog->IsOn());
    EXPECT_FALSE(Panel().chanelTog->IsOn());
}

TEST_F(LeftBarTest, ThePlayTogglePlaysAndPausesTheTimeline) {
    const Ref<Transform> mark = Panel().playTog->GetTransform().Find("select");
    Tap("播放");
    EXPECT_TRUE(TimeLineCom::isPlaying());
    EXPECT_TRUE(Heard("TIME_LINE_PANEL_UPDATE_PLAY_UI"));
    Panel().ChangePlayState(true);
    EXPECT_TRUE(mark->GetObject().IsActive());
    Tap("播放");
    EXPECT_FALSE(TimeLineCom::isPlaying());
    Panel().ChangePlayState(false);
    EXPECT_FALSE(mark->GetObject().IsActive());
}

// A recording or a bake poses the timeline frame after frame itself: the bar's play waits until it is done, as the
// timeline panel's does.
TEST_F(LeftBarTest, ThePlayToggleWaitsWhileTheTimelineRecords) {
    std::vector<std::string> shown;
    EventManager::AddEventListener(UIEvent::SHOW_TIPS, [&](const std::string& text) { shown.push_back(text); });
    const Ref<Transform> mark = Panel().playTog->GetTransform().Find("select");
    // The timeline's own recording, and the preview that the animation and import pages record.
    for (bool* recording : {&AnimationCom::Get()->isRecording, &RecordCom::Get()->isRecording}) {
        shown.clear();
        *recording = true;
        Tap("播放");
        EXPECT_FALSE(TimeLineCom::isPlaying());
        EXPECT_FALSE(Panel().playTog->IsOn());
        EXPECT_FALSE(mark->GetObject().IsActive());
        EXPECT_THAT(shown, ElementsAre("烘焙或录制中，请稍候"));
        *recording = false;
        Tap("播放");
        EXPECT_TRUE(TimeLineCom::isPlaying()) << "the first tap after the recording plays";
        Tap("播放");
    }
}

// A burst of edit-mode notices is answered once, after it settles: the panels close and the listed controls rest.
TEST_F(LeftBarTest, WhileATemplateIsEditedThePanelsCloseAndTheControlsRest) {
    Tap("daGaneTog");
    World::Com<PrefabCom>()->isEditing = true;
    EventManager::Post(UIEvent::On_EnterEditMode);
    RunSeconds(0.05);
    EventManager::Post(UIEvent::On_EnterEditMode);
    RunSeconds(0.05);
    EXPECT_TRUE(Panel().daGaneTog->IsOn()) << "not before the burst has settled";
    RunSeconds(0.1);
    EXPECT_FALSE(Panel().daGaneTog->IsOn());
    EXPECT_FALSE(Manager()->overView->GetObject().IsActiveInHierarchy());
    for (const Ref<Toggle>& toggle : {Panel().miniTog, Panel().viewTog, Panel().chanelTog, Panel().playTog}) {
        EXPECT_FALSE(toggle->interactable);
    }
    EXPECT_FALSE(Panel().undoBtn->interactable);

    World::Com<PrefabCom>()->isEditing = false;
    EventManager::Post(UIEvent::On_ExitEditMode);
    RunSeconds(0.2);
    EXPECT_TRUE(Panel().miniTog->interactable);
    EXPECT_TRUE(Panel().undoBtn->interactable);
}

}  // namespace
}  // namespace Kuvo3
