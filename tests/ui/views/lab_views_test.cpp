// The mini view's frame and camera list, the statistics panel, the debug board and the version text, on a phone.

#include <gmock/gmock.h>

#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "core/world/ring.h"
#include "messages/Operation.pb.h"
#include "messages/Resources.pb.h"
#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/canvas/window_drag.h"
#include "render/layers/layer_com.h"
#include "render/layers/layers_component.h"
#include "render/painting/painting_com.h"
#include "scene/cameras/archive_camera.h"
#include "scene/props/archive_prop.h"
#include "ui/coordinator/coordinator_test.h"
#include "ui/coordinator/ui_layer.h"
#include "ui/editor_keys.h"
#include "ui/views/debug_view.h"
#include "ui/views/left_bar.h"
#include "ui/views/main_ui_overlay.h"
#include "ui/views/menu_bar/new_kuvo_lab_view.h"
#include "ui/views/mini_view.h"
#include "ui/views/object_select_ui.h"
#include "ui/views/statistics_view.h"
#include "ui/views/version_viewer.h"
#include "ui/widgets/pickers/item_lists.h"
#include "ui/widgets/rows/button_group.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"
#include "viewport/selection/selected_target.h"
#include "viewport/shortcuts/editor_panels.h"

namespace Kuvo3 {
namespace {

using KuvoLab::DebugView;
using KuvoLab::MiniView;
using KuvoLab::StatisticsView;
using testing::ElementsAre;
using testing::IsEmpty;

// Exercises the mini view, the statistics panel, the debug board, the version text and the
// selectable object elements inside a running editor. Most tests post an event that shows a view,
// take that view from the manager, act on it by taps, drags or direct calls, and then compare its
// parts with the scene or with the commands queued. Frames are run in between because commands and
// views take effect over the following frames. Where a test looks at queued commands, it often
// empties the queue first so that only its own action is seen.
class LabViews : public CoordinatorTest {
protected:
    Ref<MiniView> ShowMiniView() {
        EventManager::Post(UIEvent::SHOW_MINI_VIEW, true);
        RunFrames(2);
        return Manager()->_miniview;
    }
    Ref<ArchiveProp> AddProp(const std::string& id) {
        pb::AddProp prop;
        prop.set_id(id);
        prop.set_path((Resources::InstallFolder() / "library/pro" / (id + ".kvb")).string());
        // The count is taken before the command is queued; the wait ends when it has grown, and
        // the last prop found is returned as the new one. The id doubles as the name of what is
        // waited for.
        const size_t before = SceneObject::FindAll<ArchiveProp>().size();
        Queue(prop);
        RunUntil([before] { return SceneObject::FindAll<ArchiveProp>().size() > before; }, id);
        RunFrames(2);
        return SceneObject::FindAll<ArchiveProp>().back();
    }
    /// The labels of the camera list that show, top to bottom, and those of them that are selected.
    static std::pair<std::vector<std::string>, std::vector<std::string>> CameraList(const MiniView& view) {
        std::pair<std::vector<std::string>, std::vector<std::string>> list;
        for (const KuvoLab::VerticalItem& item : view.viewLayout->Items) {
            // Items can hold rows that are not shown, so inactive ones are passed over and neither
            // their labels nor their selection count.
            if (!item.gameObject->IsActiveInHierarchy()) continue;
            list.first.push_back(item.des);
            if (item.isSelect) list.second.push_back(item.des);
        }
        return list;
    }
};

/// The object at `path` below a template's root; a missing one fails, naming the template and the child.
Ref<SceneObject> Child(std::string_view templatePath, SceneObject& root, std::string_view path) {
    const Ref<Transform> child = root.GetTransform().Find(path);
    // A function that returns a value cannot use a fatal ASSERT, so a missing child is recorded as
    // a failure and null is returned to the caller.
    EXPECT_TRUE(child) << templatePath << " has no child " << path;
    return child ? Ref(child->GetObject()) : nullptr;
}

TEST_F(LabViews, EachTemplateCarriesItsViewAndTheNamedPartsItIsWiredTo) {
    const Ref<MiniView> mini = ShowMiniView();
    ASSERT_TRUE(mini);
    const std::string miniPath = KuvoLab::BaseView::TemplatePath("MiniView");
    EXPECT_EQ(miniPath, "ui/miniview/miniview");
    SceneObject& miniRoot = mini->GetObject();
    EXPECT_EQ(Child(miniPath, miniRoot, "miniRect")->GetComponent<RectTransform>(), mini->miniRect);
    EXPECT_EQ(mini->wDrad->window, mini->miniRect);
    // The parts are of different types, so each is held as a plain Component and compared by the
    // object that carries it. This catches a field wired to a like component elsewhere in the
    // template.
    for (const auto& [path, part] : std::initializer_list<std::pair<std::string_view, Ref<Component>>>{
             {"miniRect/header/openViewTog", mini->openViewTog},
             {"miniRect/header/openViewTog/viewDesTe", mini->viewDesTe},
             {"miniRect/header/closeBtn", mini->closeBtn},
             {"miniRect/header/fakeBtn", mini->fakeBtn},
             {"miniRect/viewLayout", mini->viewLayout}}) {
        const Ref<SceneObject> child = Child(miniPath, miniRoot, path);
        EXPECT_TRUE(child && part && &part->GetObject() == child.Get()) << path;
    }
    // The result is not needed: the call itself fails the test when the child is missing.
    Child(miniPath, miniRoot, "miniRect/viewLayout/btnParent");

    EventManager::Post(UIEvent::SHOW_STATISTICS_VIEW, true);
    EventManager::Post(UIEvent::SHOW_DEBUG_VIEW, true);
    RunFrames(2);
    const Ref<StatisticsView> statistics = Manager()->statisticsView;
    const Ref<DebugView> board = Manager()->_debugView;
    ASSERT_TRUE(statistics && board);
    const std::string statisticsPath = KuvoLab::BaseView::TemplatePath("StatisticsView");
    EXPECT_EQ(Child(statisticsPath, statistics->GetObject(), "title/closeBtn")->GetComponent<Button>(),
              statistics->closeBtn);
    EXPECT_EQ(Child(statisticsPath, statistics->GetObject(), "list/itemPrefab"), statistics->itemPrefab);
    // The two texts are looked up below the prefab rather than the view's root, since each row is
    // expected to carry its own pair.
    Child(statisticsPath, *statistics->itemPrefab, "desTe");
    Child(statisticsPath, *statistics->itemPrefab, "numTe");

    const std::string boardPath = KuvoLab::BaseView::TemplatePath("DebugView");
    EXPECT_EQ(Child(boardPath, board->GetObject(), "types/togPrefab"), board->togPrefab);
    Child(boardPath, *board->togPrefab, "desTe");
    EXPECT_EQ(Child(boardPath, board->GetObject(), "types/changeOriBtn")->GetComponent<Button>(), board->changeOriBtn);
    EXPECT_TRUE(Child(boardPath, board->GetObject(), "version")->GetComponent<KuvoLab::VersionViewer>());
}

// The list names the scene's cameras in ring order, the default view with the time view after it.
TEST_F(LabViews, TheMiniViewListsTheCamerasAndSelectsTheOneItShows) {
    Send<pb::CreateCamera>("{}");
    RunFrames(2);
    // The default view and cameras 2 and 5, as after others between them were deleted.
    for (const Ref<ArchiveCamera>& camera : SceneObject::FindAll<ArchiveCamera>()) {
        // The else matters: with two separate tests, the camera just changed from 1 to 2 would
        // match again and end as 5, leaving two cameras with the same number.
        if (camera->cameraIndex == 1)
            camera->cameraIndex = 2;
        else if (camera->cameraIndex == 2)
            camera->cameraIndex = 5;
    }
    // The mini camera is chosen before the view is shown, so this checks that the list opens with
    // the current choice marked rather than the default one.
    World::Com<PaintingCom>()->miniVCameraID = 5;
    const Ref<MiniView> view = ShowMiniView();
    const auto [labels, selected] = CameraList(*view);
    EXPECT_THAT(labels, ElementsAre("默认视图", "时间视图", "摄像机2", "摄像机5"));
    EXPECT_THAT(selected, ElementsAre("摄像机5"));
    EXPECT_EQ(view->viewDesTe->GetText(), "摄像机5");

    // Showing the view may have queued commands of its own; they are dropped so that the checks
    // below see only what the tap sends.
    queued.clear();
    Tap("时间视图");
    const auto time = LastQueued<pb::OptTimeView>();
    EXPECT_TRUE(time.ismini());
    EXPECT_TRUE(time.optbool());
    EXPECT_EQ(time.opertype(), pb::OptTimeView::SetData);
    // The engine follows the timeline's cut by itself; the view asks for no camera of its own, which would be placed.
    for (const pb::Command& command : queued) {
        if (command.main() == pb::Command::SetMiniView) {
            // A SetMiniView command may be queued here, but it must not carry a position with a z
            // above zero. With no such command the loop passes as well.
            EXPECT_FALSE(Unpack<pb::SetMiniView>(command.details()).position().z() > 0);
        }
    }
    EXPECT_EQ(view->viewDesTe->GetText(), "时间视图");

    Tap("默认视图");
    // Picking a camera sends two things: the time view is switched off, and the mini view is
    // opened on that camera. The default view is camera index 0.
    EXPECT_FALSE(LastQueued<pb::OptTimeView>().optbool());
    const auto shown = LastQueued<pb::SetMiniView>();
    EXPECT_EQ(shown.oper(), pb::SetMiniView::Open);
    EXPECT_EQ(shown.cameraindex(), 0);
}

// A camera that went while the list showed, as the scene tool's clearing takes them, is not asked for: the list is
// made again without it.
TEST_F(LabViews, AMiniViewCameraThatIsGoneIsDroppedFromTheListWhenPicked) {
    Send<pb::CreateCamera>("{}");
    RunFrames(2);
    const Ref<MiniView> view = ShowMiniView();
    ASSERT_THAT(CameraList(*view).first, testing::Contains("摄像机2"));
    const Ref<ArchiveCamera> second = CameraCom::FindCamera(2);
    ASSERT_TRUE(second);
    // The camera is taken out of the ring directly, by its object index and not its camera number
    // 2, so the removal does not pass through a command. The tap below still finds the old label,
    // which shows that the list has not noticed yet.
    Ring::Get().RemoveGoEntity(second->index, true);
    RunFrames(2);
    queued.clear();
    Tap("摄像机2");
    // The stale pick must do both: send no command for the missing camera and make the list again
    // without its label.
    EXPECT_THAT(QueuedMethods(), testing::Not(testing::Contains("SetMiniView")));
    EXPECT_THAT(CameraList(*view).first, testing::Not(testing::Contains("摄像机2")));
}

TEST_F(LabViews, TheMiniViewsListClosesWithItsToggleAndShowsTheTimeViewWhileItIsOn) {
    const Ref<MiniView> view = ShowMiniView();
    ASSERT_TRUE(view->viewLayout->GetObject().IsActiveInHierarchy());
    view->openViewTog->SetOn(false);
    EXPECT_FALSE(view->viewLayout->GetObject().IsActiveInHierarchy());

    // The time view is switched on while the list is closed, so the list must show the present
    // state when it opens again, not the one it had when it closed.
    pb::OptTimeView time;
    time.set_opertype(pb::OptTimeView::SetData);
    time.set_ismini(true);
    time.set_optbool(true);
    Queue(time);
    RunFrames(2);
    view->openViewTog->SetOn(true);
    EXPECT_TRUE(view->viewLayout->GetObject().IsActiveInHierarchy());
    EXPECT_THAT(CameraList(*view).second, ElementsAre("时间视图"));
}

// The frame's first place is the top-right corner of what the menus' top row and the bar of view buttons leave free,
// so that it covers none of their buttons. It stays inside the view however far it is dragged, and the render
// follows it.
TEST_F(LabViews, TheMiniViewsFrameIsDraggedWithinTheScreen) {
    const Ref<MiniView> view = ShowMiniView();
    // Puts the frame at its first place, so that the measurements below do not depend on where it
    // stood when shown.
    view->ResetToOriginPos();
    const Rect screen = view->rect->WorldRect();
    const Rect before = view->miniRect->WorldRect();
    const std::vector<Ref<KuvoLab::MainUIOverlay>> bars = SceneObject::FindAll<KuvoLab::MainUIOverlay>();
    ASSERT_EQ(bars.size(), 1u);
    const Rect bar = bars[0]->GetComponent<RectTransform>()->WorldRect();
    const Ref<KuvoLab::ButtonGroup> topRow = Manager()->_labView->TopRow(0);
    ASSERT_TRUE(topRow && topRow->content);
    const Rect row = topRow->content->WorldRect();
    // Each pair of bounds asks for a close fit without overlap. With the bar starting at x = 1000,
    // the frame's right edge must lie above 980 and at most at 1000. The same holds upward against
    // the row, as y grows towards the top.
    EXPECT_LE(before.Max().x, bar.x);
    EXPECT_GT(before.Max().x, bar.x - 20);
    EXPECT_LE(before.Max().y, row.y);
    EXPECT_GT(before.Max().y, row.y - 20);

    // The last move goes far beyond the lower left corner, so the frame has to be stopped at the
    // view's edges. The one-pixel allowance below absorbs rounding.
    MouseDrag(before.Center(), {{-300, -200}, {-300, -200}, {-3000, -3000}});
    const Rect after = view->miniRect->WorldRect();
    EXPECT_LT(after.x, before.x);
    EXPECT_GE(after.x, screen.x - 1);
    EXPECT_GE(after.y, screen.y - 1);
    // Clamping a frame that already lies inside must not push it out.
    view->ClampToArea();
    EXPECT_GE(view->miniRect->WorldRect().x, screen.x - 1);

    // The picture of the mini camera lies under the frame, corner on corner.
    const Ref<LayersComponent> layers = World::Com<LayerCom>()->getLayers();
    ASSERT_TRUE(layers && layers->miniView);
    const Rect render =
        layers->miniView->GetTransform().Parent()->GetObject().GetComponent<RectTransform>()->WorldRect();
    EXPECT_NEAR(render.x, after.x, 1);
    EXPECT_NEAR(render.y, after.y, 1);
    // Without this check, a frame and a render that both stayed where they were would satisfy the
    // two comparisons above.
    EXPECT_NE(render.x, before.x);
}

TEST_F(LabViews, TheDebugButtonShowsOnlyInDebugModeWhichTheVersionsThirdTapTurnsOn) {
    const Ref<MiniView> mini = ShowMiniView();
    EXPECT_FALSE(mini->fakeBtn->GetObject().IsActiveInHierarchy());

    EventManager::Post(UIEvent::SHOW_DEBUG_VIEW, true);
    RunFrames(2);
    std::vector<std::string> tips;
    EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND, [&](const std::string& tip) { tips.push_back(tip); });
    const Ref<KuvoLab::VersionViewer> version = Manager()->_debugView->FindChild<KuvoLab::VersionViewer>("version");
    // The taps are made as direct calls. The first two stay silent and change nothing; the third
    // posts the tip and shows the button.
    version->ShowDebugPannel();
    version->ShowDebugPannel();
    EXPECT_THAT(tips, IsEmpty());
    EXPECT_FALSE(mini->fakeBtn->GetObject().IsActiveInHierarchy());
    version->ShowDebugPannel();
    EXPECT_THAT(tips, ElementsAre("打开调试"));
    EXPECT_TRUE(mini->fakeBtn->GetObject().IsActiveInHierarchy());
    // A fourth call posts the tip again at once, so the count does not start over after the third.
    version->ShowDebugPannel();
    EXPECT_THAT(tips, ElementsAre("打开调试", "打开调试"));
}

// A debug mode switched on before the mini view was first shown shows its button too.
TEST_F(LabViews, TheDebugButtonShowsWhenTheDebugModeWasOnBeforeTheMiniView) {
    const Ref<TestHarness> harness = FindEditorPanel<TestHarness>();
    ASSERT_TRUE(harness);
    // No mini view has been shown yet, so a change notice could not reach it; the view has to take
    // up the current mode when it is first shown.
    harness->SetShowDebugPannel(true);
    RunFrames(1);
    EXPECT_TRUE(ShowMiniView()->fakeBtn->GetObject().IsActiveInHierarchy());
    // With the view already showing, switching the mode off must hide the button at once, as no
    // frame is run before the check.
    harness->SetShowDebugPannel(false);
    EXPECT_FALSE(Manager()->_miniview->fakeBtn->GetObject().IsActiveInHierarchy());
}

TEST_F(LabViews, TheVersionIsReadFromTheFileThatShipsWithTheProgram) {
    const std::string version = KuvoLab::VersionViewer::GetTextFromStreamingAssets("version");
    EXPECT_FALSE(version.empty());
    // A missing file yields an empty text instead of an exception, so callers cannot tell it from
    // an empty file.
    EXPECT_EQ(KuvoLab::VersionViewer::GetTextFromStreamingAssets("no such file"), "");
    // Takes away whatever the failed read has logged, since that failure is wanted here.
    TakeErrors();
}

// A burst of requests refreshes the counts once, 50 ms after the last of them.
TEST_F(LabViews, TheStatisticsCountTheSceneOnceABurstOfRequestsHasPassed) {
    AddProp("pro_box");
    AddProp("pro_chair");
    EventManager::Post(UIEvent::SHOW_STATISTICS_VIEW, true);
    RunFrames(1);
    const Ref<StatisticsView> view = Manager()->statisticsView;
    ASSERT_EQ(view->numDic.size(), 14u);
    const Ref<Text> props = view->numDic.at(StatisticsView::StType::道具);
    // Showing the panel does not fill in the counts by itself within this frame; the text stays
    // blank until a count has run.
    EXPECT_EQ(props->GetText(), "");

    // Each request starts the wait anew. The frames between them are shorter than that wait, so
    // even after ten requests nothing has been counted.
    for (int i = 0; i < 10; ++i) {
        EventManager::Post(UIEvent::UPDATE_STATISTICS_INFO);
        RunFrames(1);
    }
    EXPECT_EQ(props->GetText(), "");
    // A tenth of a second is longer than the 50 ms wait, so the count has run by now and finds the
    // two props added above.
    RunSeconds(0.1);
    EXPECT_EQ(props->GetText(), "2");
    // A kind with no objects reads "0" and not blank, which shows that it was counted too.
    EXPECT_EQ(view->numDic.at(StatisticsView::StType::角色)->GetText(), "0");

    Tap("closeBtn");
    EXPECT_FALSE(view->GetObject().IsActiveInHierarchy());
}

TEST_F(LabViews, TheDebugBoardForcesTheMenusOfATypeAndTurnsTheScreen) {
    EventManager::Post(UIEvent::SHOW_DEBUG_VIEW, true);
    RunFrames(2);
    const Ref<DebugView> board = Manager()->_debugView;
    ASSERT_EQ(board->datas.size(), 12u);
    // Nothing is selected at the start, so the board marks the entry for no type.
    EXPECT_TRUE(board->datas.at(ObjType::None).tog->IsOn());

    // No prop exists in this scene: the toggle alone makes the manager treat the selection as a
    // single prop, and the menu button for replacing a prop appears.
    Tap("单选\n道具");
    EXPECT_EQ(Manager()->oldSelect, ObjType::Prop);
    EXPECT_EQ(Matches("替换道具").size(), 1u);

    queued.clear();
    Tap("横竖屏");
    EXPECT_EQ(LastQueued<pb::SetScreenOrientation>().oritype(), pb::SetScreenOrientation::Landscape);
    EXPECT_FALSE(board->GetObject().IsActiveInHierarchy());
    // The orientation button closes the board, so it has to be shown again before the button can
    // be tapped a second time.
    EventManager::Post(UIEvent::SHOW_DEBUG_VIEW, true);
    RunFrames(2);
    // Shown again, it marks the type whose menus show.
    EXPECT_TRUE(board->datas.at(ObjType::Prop).tog->IsOn());
    // The button alternates: the first tap asked for landscape, so this one asks for portrait.
    Tap("横竖屏");
    EXPECT_EQ(LastQueued<pb::SetScreenOrientation>().oritype(), pb::SetScreenOrientation::Portrait);
}

// A tap on an object's element selects it through the input service, so that deleting then deletes what was tapped.
TEST_F(LabViews, TappingAnObjectsElementSelectsItForWhatFollows) {
    const Ref<ArchiveProp> first = AddProp("pro_box");
    const Ref<ArchiveProp> tapped = AddProp("pro_chair");
    // The first prop is selected by command beforehand, so the tap has an earlier selection to
    // replace. If it did not, the deletion below would take the wrong prop.
    pb::SelectObject select;
    select.set_object(first->index);
    Queue(select);
    RunFrames(3);

    const Ref<KuvoLab::ObjectSelectUI> element = tapped->GetObject().AddComponent<KuvoLab::ObjectSelectUI>();
    element->OnClick(PointerEvent{});
    RunFrames(2);
    const auto& selected = World::Com<ObjSelectCom>()->selectTranList;
    // Exactly one entry means that the tap replaced the selection instead of adding to it.
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0]->archiveBase, Ref<ArchiveBase>(*tapped));
    // The selection is held in two places, the list and the SelectedTarget entity, and both must
    // name the tapped prop.
    EXPECT_EQ(Ring::Get().GetGoEntity<SelectedTarget>()->id, tapped->index);

    Tap("删除");
    Tap("删除自己");
    RunFrames(3);
    // A Ref tests false once its object is destroyed, so the two handles tell which prop the
    // deletion took.
    EXPECT_TRUE(first);
    EXPECT_FALSE(tapped);
}

// An element follows the finger and, let go, rests where it was dropped: the next drag starts from there.
TEST_F(LabViews, AnObjectsElementRestsWhereItIsDropped) {
    const Ref<ArchiveProp> prop = AddProp("pro_box");
    const Ref<SceneObject> element = SceneObject::Create("element", KuvoLab::EditorLayer(KuvoLab::KVUILayer::UI));
    // This element is an object of its own, apart from the prop, and the entity id is what ties it
    // to the prop.
    element->AddComponent<GoEntity>()->id = prop->index;
    const Ref<RectTransform> rect = element->AddComponent<RectTransform>();
    rect->SetSizeDelta({160, 160});
    element->AddComponent<RawImage>();
    element->AddComponent<KuvoLab::ObjectSelectUI>();
    RunFrames(2);
    const Vec3 start = element->GetTransform().LocalPosition();

    // Drags are given in screen pixels and local positions in canvas units, so the drawn width
    // over the 160 units set above gives the pixels per unit. At 2 pixels per unit, the 200 pixels
    // dragged below make 100 units.
    const float scale = rect->WorldRect().width / 160;
    FingerDrag(rect->WorldRect().Center(), {{100, 0}, {100, 0}});
    EXPECT_NEAR(element->GetTransform().LocalPosition().x - start.x, 200 / scale, 1);
    // The second drag starts from the element's new centre, and the distance is still measured
    // from the first start: 200 + 50 = 250 pixels. An element that sprang back on release would
    // end at 50.
    FingerDrag(rect->WorldRect().Center(), {{50, 0}});
    EXPECT_NEAR(element->GetTransform().LocalPosition().x - start.x, 250 / scale, 1);
    // Dragging moves the element within its plane only; its depth must stay exactly as it was.
    EXPECT_EQ(element->GetTransform().LocalPosition().z, start.z);
}

}  // namespace
}  // namespace Kuvo3
