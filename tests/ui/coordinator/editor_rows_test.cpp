// The editor on a phone, driven by taps on labelled buttons: the rows of the menu bar, the switches of the interface
// and its floating panels, the rows of a selected prop and the left bar's coordinate button.

#include <gmock/gmock.h>

#include "common/models/game_model.h"
#include "core/events/event_manager.h"
#include "core/world/ring.h"
#include "devtools/host/ui_probe.h"
#include "messages/Operation.pb.h"
#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/device/screen.h"
#include "platform/post/toon_feature.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/pipeline.h"
#include "render/layers/layer_com.h"
#include "render/layers/layers_component.h"
#include "render/painting/painting_com.h"
#include "scene/archive/archive_base.h"
#include "scene/assets/assets_com.h"
#include "scene/props/archive_prop.h"
#include "ui/coordinator/coordinator_test.h"
#include "ui/coordinator/kuvo_lab_manager.h"
#include "ui/editor_keys.h"
#include "ui/panels/channel_box/channel_box_view.h"
#include "ui/panels/outliner/over_view.h"
#include "ui/screen_cases.h"
#include "ui/views/left_bar.h"
#include "ui/views/left_panel.h"
#include "ui/views/main_ui_overlay.h"
#include "ui/views/menu_bar/new_kuvo_lab_view.h"
#include "ui/views/mini_view.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/pickers/item_lists.h"
#include "ui/widgets/rows/button_group.h"
#include "viewport/axis_cube/camera_axis_cube.h"
#include "viewport/focus/rt_focus_camera.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

const std::vector<std::string> kNoneTop{
    "退出工具",          "总览",    "时间线", "图层", "大纲", "通道盒", "保存读取", "切换2D", ".", "显示UI",
    "关闭浮动/显示浮动", "新建重启"};
const std::vector<std::string> kNoneBottom{"添加模板", "添加角色", "添加道具", "添加场景", "添加面片", "摄像机",
                                           "灯光",     "全局着色", "辅助工具", "偏好设置", ".",        "额外功能"};

class EditorRows : public CoordinatorTest {
protected:
    static NewKuvoLabView& Bar() { return *Manager()->_labView; }

    static Ref<ButtonGroup> Row(bool top, int row) { return top ? Bar().TopRow(row) : Bar().BottomRow(row); }

    /// The whole labels of a row, left to right; empty for a row that is not there.
    static std::vector<std::string> Labels(bool top, int row) {
        std::vector<std::string> labels;
        const Ref<ButtonGroup> group = Row(top, row);
        if (!group || !group->buttonList) return labels;
        for (const Ref<CommonButton>& button : *group->buttonList) labels.push_back(button->GetName());
        return labels;
    }
    static std::vector<ButtonState> States(bool top, int row) {
        std::vector<ButtonState> states;
        for (const Ref<CommonButton>& button : *Row(top, row)->buttonList) states.push_back(button->CurrentState());
        return states;
    }
    static Ref<CommonButton> Button(bool top, int row, std::string_view label) {
        for (const Ref<CommonButton>& button : *Row(top, row)->buttonList) {
            if (button->GetName() == label) return button;
        }
        return nullptr;
    }
    /// Where the buttons of every row are on the screen.
    static std::vector<Rect> RowButtonRects() {
        std::vector<Rect> rects;
        for (const bool top : {true, false}) {
            for (int row = 0; row < NewKuvoLabView::kRows; ++row) {
                const Ref<ButtonGroup> group = Row(top, row);
                if (!group || !group->buttonList) continue;
                for (const Ref<CommonButton>& button : *group->buttonList) {
                    rects.push_back(button->GetComponent<RectTransform>()->WorldRect());
                }
            }
        }
        return rects;
    }
    static float Area(const Rect& rect) { return rect.width * rect.height; }
    /// The rows that each side holds.
    static std::pair<int, int> RowCounts() {
        std::pair<int, int> counts;
        for (int row = 0; row < NewKuvoLabView::kRows; ++row) {
            counts.first += Row(true, row) ? 1 : 0;
            counts.second += Row(false, row) ? 1 : 0;
        }
        return counts;
    }
    /// What the feedback line was last asked to show.
    std::string Feedback() const { return feedback_.empty() ? std::string() : feedback_.back(); }
    template <class View>
    static bool Shows(const Ref<View>& view) {
        return view && view->GetObject().IsActiveInHierarchy();
    }

    /// Selects the entity as the host's outliner does.
    void SelectEntity(const Ref<GoEntity>& entity) {
        pb::SelectObject select;
        select.set_object(entity->GetObject().GetComponent<ArchiveBase>()->index);
        Queue(select);
        RunUntil([] { return bool(Ring::Get().GetGoEntity<SelectedTarget>()); }, "the selection");
        RunFrames(2);
    }

    void ListenToFeedback() {
        EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND,
                                       [this](const std::string& text) { feedback_.push_back(text); });
    }

private:
    std::vector<std::string> feedback_;
};

TEST_F(EditorRows, NothingSelectedShowsTheTwelveButtonsOfEachSideAndNoOtherRow) {
    EXPECT_THAT(Labels(true, 0), ElementsAreArray(kNoneTop));
    EXPECT_THAT(Labels(false, 0), ElementsAreArray(kNoneBottom));
    EXPECT_EQ(RowCounts(), std::make_pair(1, 1));
}

TEST_F(EditorRows, ABottomTapTellsItsRowBeforeItsOwnEventAndIsEchoed) {
    ListenToFeedback();
    std::vector<std::string> order;
    EventManager::AddEventListener(UIEvent::CURRENT_SELETCED_ROW_BOTTOM, [&](const bool& isOn, const std::any& row) {
        order.push_back(fmt::format("row {} {}", isOn, std::any_cast<int>(row)));
    });
    EventManager::AddEventListener(
        UIEvent::MAIN_UI_ON_BOTTOM_BUTTON_CLICK, [&](const bool& isOn, const std::any& label) {
            order.push_back(fmt::format("click {} {}", isOn, std::any_cast<std::string>(label)));
        });
    Tap("添加角色");
    EXPECT_THAT(order, ElementsAre("row true 0", "click true 添加角色"));
    EXPECT_EQ(Feedback(), "点击底部菜单：添加角色");
    EXPECT_EQ(Bar().curSelectedIndexBottom, 0);
}

// The echo of a tap is read on the screen, over the panels and clear of the rows.
TEST_F(EditorRows, ATapsEchoShowsOnTheScreenClearOfTheRows) {
    Tap("添加角色");
    RunFrames(1);
    std::optional<Rect> line;
    const std::function<void(const std::vector<KuvoLab::UiElement>&)> walk = [&](const auto& elements) {
        for (const KuvoLab::UiElement& element : elements) {
            if (element.label == "点击底部菜单：添加角色") line = element.rect;
            walk(element.children);
        }
    };
    walk(Visible());
    ASSERT_TRUE(line) << "no echo on the screen";
    for (const Rect& button : RowButtonRects()) EXPECT_EQ(Area(line->Intersection(button)), 0) << "it covers a button";
}

TEST_F(EditorRows, TheInterfaceSwitchLeavesOnlyTheButtonThatBringsItBack) {
    ListenToFeedback();
    Tap("显示UI");
    EXPECT_EQ(Feedback(), "点击顶部菜单：显示UI");
    EXPECT_THAT(Labels(true, 0), ElementsAre("关闭UI"));
    EXPECT_EQ(RowCounts(), std::make_pair(1, 0));
    EXPECT_FALSE(Shows(Manager()->_leftbar));

    Tap("关闭UI");
    EXPECT_THAT(Labels(true, 0), ElementsAreArray(kNoneTop));
    EXPECT_THAT(Labels(false, 0), ElementsAreArray(kNoneBottom));
    EXPECT_TRUE(Shows(Manager()->_leftbar));
}

TEST_F(EditorRows, TheFloatSwitchHidesAndRestoresTheOpenPanelsWithoutForgettingThem) {
    Tap("大纲");
    Tap("通道盒");
    EXPECT_TRUE(Shows(Manager()->overView));
    EXPECT_TRUE(Shows(Manager()->channelBox));

    Tap("显示浮动");
    EXPECT_FALSE(Shows(Manager()->_leftbar));
    EXPECT_FALSE(Shows(Manager()->overView));
    EXPECT_FALSE(Shows(Manager()->channelBox));
    EXPECT_THAT(Matches("关闭浮动"), ElementsAre("关闭浮动/显示浮动"));
    EXPECT_TRUE(Manager()->isOverViewShowing && Manager()->ischannelBoxShowing);

    Tap("关闭浮动");
    EXPECT_TRUE(Shows(Manager()->_leftbar));
    EXPECT_TRUE(Shows(Manager()->overView));
    EXPECT_TRUE(Shows(Manager()->channelBox));
    EXPECT_TRUE(Manager()->isOverViewShowing && Manager()->ischannelBoxShowing);
}

class PropRows : public EditorRows {
protected:
    PropRows() {
        pb::AddProp prop;
        prop.set_id("pro_box");
        prop.set_path((Resources::InstallFolder() / "library/pro/pro_box.kvb").string());
        Queue(prop);
        RunUntil([] { return bool(Ring::Get().GetGoEntityCom<ArchiveProp>()); }, "the prop");
        RunFrames(2);
    }

    /// Taps the prop where the view shows it.
    void TapProp() {
        const Vec3 centre = Ring::Get().GetGoEntityCom<ArchiveProp>()->GetTransform().Position();
        const Vec3 point = World::Com<LayerCom>()->mainCamera()->WorldToScreenPoint(centre);
        KuvoLab::UiProbe::FeedTap({point.x, point.y});
        RunUntil([] { return bool(Ring::Get().GetGoEntity<SelectedTarget>()); }, "the prop's selection");
        RunFrames(2);
    }
    /// Taps the empty floor beside the prop.
    void Deselect() {
        KuvoLab::UiProbe::FeedTap({900, 1600});
        RunUntil([] { return !Ring::Get().GetGoEntity<SelectedTarget>(); }, "the prop's deselection");
        RunFrames(2);
    }
};

TEST_F(PropRows, ASelectedPropGetsItsRowsWithTheEditButtonAsAPlaceholder) {
    TapProp();
    EXPECT_THAT(Labels(true, 0), ElementsAre("替换道具", "打组", "复制", "粘贴", "解锁/锁定", "隐藏/显示", "删除",
                                             "保存自制", "道具动画", "驱动"));
    EXPECT_EQ(Button(true, 0, "解锁/锁定")->CurrentState(), ButtonState::UnSelected);
    EXPECT_EQ(Button(true, 0, "隐藏/显示")->CurrentState(), ButtonState::Selected);
    EXPECT_THAT(Labels(false, 0),
                ElementsAre("动作", ".", ".", "动画", "材质", "关系", "位置", ".", ".", ".", ".", "·"));
    const std::vector<ButtonState> states = States(false, 0);
    for (const size_t i : {0, 1, 2, 7, 8, 9, 10, 11}) EXPECT_EQ(states[i], ButtonState::Disable) << i;
    for (const size_t i : {3, 4, 5, 6}) EXPECT_NE(states[i], ButtonState::Disable) << i;
}

TEST_F(PropRows, LockingThePropDisablesItsWholeBottomRow) {
    TapProp();
    Tap("解锁/锁定");
    const auto lock = LastQueued<pb::EditCurSelectNodes>();
    EXPECT_EQ(lock.opertype(), pb::EditCurSelectNodes::SetLock);
    EXPECT_TRUE(lock.optbool());

    RunSeconds(0.1);
    EXPECT_THAT(States(false, 0), testing::Each(ButtonState::Disable));
    // The refresh after a lock applies no placeholder.
    EXPECT_EQ(Labels(false, 0).back(), "自制编辑");
    EXPECT_EQ(Button(true, 0, "解锁/锁定")->CurrentState(), ButtonState::Selected);

    const auto rowsBefore = RowCounts();
    Tap("材质");
    EXPECT_EQ(RowCounts(), rowsBefore);
}

// An undo from the tool bar gives the object back its state, and the top row's switch says so, so that the next tap
// on it hides the object again.
TEST_F(PropRows, UndoingAHideShowsThePropAsShownOnTheTopRow) {
    TapProp();
    Tap("隐藏/显示");
    RunSeconds(0.1);
    const Ref<ArchiveProp> prop = Ring::Get().GetGoEntityCom<ArchiveProp>();
    ASSERT_FALSE(prop->GetObject().IsActive());
    ASSERT_EQ(Button(true, 0, "隐藏/显示")->CurrentState(), ButtonState::UnSelected);

    const auto step = [&](std::string_view button, bool shown) {
        Tap(button);
        RunSeconds(0.1);
        ASSERT_EQ(prop->GetObject().IsActive(), shown) << button;
        EXPECT_EQ(Button(true, 0, "隐藏/显示")->CurrentState(), shown ? ButtonState::Selected : ButtonState::UnSelected)
            << button;
    };
    step("撤销", true);
    step("重做", false);
    step("撤销", true);
    Tap("隐藏/显示");
    EXPECT_FALSE(LastQueued<pb::EditCurSelectNodes>().optbool());
    Tap("撤销");
    RunSeconds(0.1);

    // An undone lock frees the bottom row again, as unlocking does.
    Tap("解锁/锁定");
    RunSeconds(0.1);
    ASSERT_THAT(States(false, 0), testing::Each(ButtonState::Disable));
    Tap("撤销");
    RunSeconds(0.1);
    EXPECT_EQ(Button(true, 0, "解锁/锁定")->CurrentState(), ButtonState::UnSelected);
    EXPECT_NE(States(false, 0)[3], ButtonState::Disable);
}

// While the interface is off a selection builds no rows; switching it on builds those of what is selected then, with
// the clicks routed for it.
TEST_F(PropRows, ASelectionMadeWhileTheInterfaceIsOffShowsWhenItComesBack) {
    Tap("显示UI");
    TapProp();
    EXPECT_THAT(Labels(true, 0), ElementsAre("关闭UI"));

    Tap("关闭UI");
    EXPECT_EQ(Labels(true, 0).front(), "替换道具");
    EXPECT_EQ(Labels(false, 0).back(), "·");
    EXPECT_EQ(Manager()->oldSelect, ObjType::Prop);
}

TEST_F(PropRows, SwitchingTheInterfaceBackKeepsALockedPropsButtonsDisabled) {
    TapProp();
    Tap("解锁/锁定");
    RunSeconds(0.1);
    Deselect();
    Tap("显示UI");
    // A locked object cannot be picked in the view; the outliner selects it as the host does.
    pb::SelectObject select;
    select.set_object(Ring::Get().GetGoEntityCom<ArchiveProp>()->index);
    Queue(select);
    RunUntil([] { return bool(Ring::Get().GetGoEntity<SelectedTarget>()); }, "the prop's selection");

    Tap("关闭UI");
    EXPECT_EQ(Button(true, 0, "解锁/锁定")->CurrentState(), ButtonState::Selected);
    EXPECT_THAT(States(false, 0), testing::Each(ButtonState::Disable));
}

// A note builds no rows of its own, so switching the interface back shows the rows it kept.
TEST_F(EditorRows, SwitchingTheInterfaceBackWithANoteSelectedShowsTheRowsItKept) {
    SelectEntity(World::Com<AssetsCom>()->AddNote3D());
    EXPECT_THAT(Labels(true, 0), ElementsAreArray(kNoneTop));

    Tap("显示UI");
    Tap("关闭UI");
    EXPECT_THAT(Labels(true, 0), ElementsAreArray(kNoneTop));
    EXPECT_THAT(Labels(false, 0), ElementsAreArray(kNoneBottom));
}

TEST_F(EditorRows, SwitchingTheInterfaceBackKeepsALockedLightsCategoryRowDisabled) {
    const Ref<GoEntity> light = World::Com<AssetsCom>()->AddLight(pb::KVLightType{});
    light->GetObject().GetComponent<ArchiveBase>()->tranInfo->set_islock(true);
    SelectEntity(light);
    EventManager::Post(UIEvent::MAIN_UI_ON_SWITCH_CHANGE, false);
    Tap("关闭UI");
    ASSERT_FALSE(Labels(false, 0).empty());
    EXPECT_THAT(States(false, 0), testing::Each(ButtonState::Disable));
    EXPECT_EQ(Button(true, 0, "解锁/锁定")->CurrentState(), ButtonState::Selected);
}

// The overlay of the main view is the one that the main-UI manager shows and hides.
TEST_F(EditorRows, TheMainViewOverlaySwitchesTheLookAndTheCameraAndLeavesForTwoD) {
    const std::vector<Ref<KuvoLab::MainUIView>> overlays = SceneObject::FindAll<KuvoLab::MainUIView>();
    ASSERT_EQ(overlays.size(), 1u);
    const Ref<KuvoLab::MainUIOverlay> overlay = overlays[0]->GetObject().GetComponent<KuvoLab::MainUIOverlay>();
    ASSERT_TRUE(overlay);
    const auto orbiting = [] {
        std::vector<bool> flags;
        for (const Ref<RTFocusCamera>& camera : SceneObject::FindAll<RTFocusCamera>()) flags.push_back(camera->isOrbit);
        return flags;
    };
    // The focus camera's controller, which the edit toolkit carries while it is open.
    SceneObject::Create("focus")->AddComponent<RTFocusCamera>();
    RunFrames(1);

    Tap("环绕");
    EXPECT_THAT(Matches("FPS"), testing::SizeIs(1));
    EXPECT_THAT(orbiting(), testing::Each(false));
    Tap("FPS");
    EXPECT_THAT(Matches("环绕"), testing::SizeIs(1));
    EXPECT_THAT(orbiting(), testing::Each(true));

    ToonFeature& toon = *Pipeline::Get().FindFeature<ToonFeature>();
    Tap("写实");
    EXPECT_FALSE(toon.active);
    Tap("卡通");
    EXPECT_TRUE(toon.active);

    // The rig for trying by hand ships beside the application; where it does not, the attempt is an error.
    TakeErrors();
    overlay->LoadTest();
    EXPECT_THAT(TakeErrors(), testing::Contains(testing::HasSubstr("ch_001_rig")));

    Tap("2D");
    EXPECT_FALSE(overlay->GetObject().IsActiveInHierarchy());
    EventManager::Post(UIEvent::SHOW_MAIN_UI_VIEW, true);
    EXPECT_TRUE(overlay->GetObject().IsActiveInHierarchy());
}

TEST_F(EditorRows, TheOrientationCubeStandsClearOfTheRowsAndTheLeftBar) {
    const std::vector<Ref<CameraAxisCube>> cubes = SceneObject::FindAll<CameraAxisCube>();
    ASSERT_FALSE(cubes.empty());
    const Rect cube = cubes[0]->imageRect->WorldRect();
    std::vector<Rect> covered = RowButtonRects();
    covered.push_back(Manager()->_leftbar->leftPanel->GetComponent<RectTransform>()->WorldRect());
    for (const Rect& rect : covered) EXPECT_EQ(Area(cube.Intersection(rect)), 0);
}

// It starts at the move gizmo's world space, so that its first tap changes the space.
TEST_F(EditorRows, TheCoordinateButtonCyclesTheGizmoSpace) {
    Tap("世界坐标");
    EXPECT_THAT(Matches("本地坐标"), ElementsAre("btnCoord"));
    auto space = LastQueued<pb::SetSublineTransformSpace>();
    EXPECT_EQ(space.space(), 1);
    EXPECT_EQ(space.mode(), 0);

    Tap("本地坐标");
    EXPECT_THAT(Matches("世界坐标"), ElementsAre("btnCoord"));
    space = LastQueued<pb::SetSublineTransformSpace>();
    EXPECT_EQ(space.space(), 0);
}

// The picture of the mini camera and its frame come and go together, the frame over the picture with the camera's name
// on it, and come back where they were left and on the same camera, whichever switch took them away; a new work
// brings them back at their first place.
TEST_F(EditorRows, TheMiniViewKeepsItsFrameItsPlaceAndItsPictureThroughTheSwitches) {
    const auto picture = [] {
        return World::Com<LayerCom>()
            ->getLayers()
            ->miniView->GetTransform()
            .Parent()
            ->GetObject()
            .GetComponent<RectTransform>();
    };
    const auto frame = [this] { return Manager()->_miniview->miniRect; };
    const auto expectTogether = [&](const Rect& at, std::string_view step) {
        ASSERT_TRUE(Manager()->_miniview) << step;
        EXPECT_TRUE(picture()->GetObject().IsActiveInHierarchy()) << step;
        EXPECT_TRUE(World::Com<LayerCom>()->getLayers()->miniView->GetObject().IsActiveInHierarchy()) << step;
        EXPECT_TRUE(frame()->GetObject().IsActiveInHierarchy()) << step;
        const Rect shown = picture()->WorldRect(), around = frame()->WorldRect();
        EXPECT_NEAR(shown.x, at.x, 1) << step;
        EXPECT_NEAR(shown.y, at.y, 1) << step;
        EXPECT_NEAR(around.x, shown.x, 1) << step;
        EXPECT_NEAR(around.y, shown.y, 1) << step;
        EXPECT_NEAR(around.width, shown.width, 1) << step;
        EXPECT_NEAR(around.height, shown.height, 1) << step;
    };

    Tap("小窗");
    const auto first = LastQueued<pb::SetMiniView>();
    EXPECT_EQ(first.oper(), pb::SetMiniView::Open);
    EXPECT_EQ(first.position().x(), 540);
    EXPECT_EQ(first.position().y(), 1755);
    EXPECT_EQ(first.position().z(), 432);
    EXPECT_EQ(first.position().w(), 243);
    RunFrames(3);
    const std::string name = first.cameraindex() == 0 ? "默认视图" : "摄像机" + std::to_string(first.cameraindex());
    EXPECT_EQ(Manager()->_miniview->viewDesTe->GetText(), name);
    const Rect firstPlace = picture()->WorldRect();
    expectTogether(firstPlace, "opened");
    EXPECT_GT(firstPlace.x, 0);

    // Dragged by the right of its body, clear of the list of cameras.
    const Rect opened = frame()->WorldRect();
    MouseDrag({opened.Max().x - 30, opened.Center().y}, {{-150, -400}, {-150, -400}});
    const Rect placed = picture()->WorldRect();
    EXPECT_LT(placed.x, opened.x - 100);
    expectTogether(placed, "dragged");

    for (const auto& [off, on] : {std::pair{"显示浮动", "关闭浮动"}, std::pair{"显示UI", "关闭UI"}}) {
        Tap(off);
        RunFrames(3);
        EXPECT_EQ(LastQueued<pb::SetMiniView>().oper(), pb::SetMiniView::Close) << off;
        EXPECT_FALSE(picture()->GetObject().IsActiveInHierarchy()) << off;
        EXPECT_FALSE(frame()->GetObject().IsActiveInHierarchy()) << off;
        Tap(on);
        RunFrames(3);
        EXPECT_EQ(LastQueued<pb::SetMiniView>().cameraindex(), first.cameraindex()) << on;
        expectTogether(placed, on);
        EXPECT_EQ(Manager()->_miniview->viewDesTe->GetText(), name) << on;
    }

    // A new work takes the picture away with the old scene; it comes back at its first place once the page is open.
    const Ref<LayersComponent> oldScenes = World::Com<LayerCom>()->getLayers();
    Tap("新建重启");
    Tap("3D插画");
    Tap("设备尺寸", 2);
    RunUntil([&] { return World::Com<LayerCom>()->getLayers() != oldScenes && picture()->GetObject().IsActive(); },
             "the mini view on the new page");
    RunFrames(3);
    expectTogether(firstPlace, "new work");

    Tap("小窗");
    RunFrames(3);
    EXPECT_FALSE(picture()->GetObject().IsActiveInHierarchy());
    EXPECT_FALSE(frame()->GetObject().IsActiveInHierarchy());

    // Its own close button closes it as the switch does, and the switch shows it closed.
    Tap("小窗");
    RunFrames(3);
    expectTogether(firstPlace, "opened again");
    Tap("closeBtn");
    RunFrames(3);
    EXPECT_EQ(LastQueued<pb::SetMiniView>().oper(), pb::SetMiniView::Close);
    EXPECT_FALSE(picture()->GetObject().IsActiveInHierarchy());
    EXPECT_FALSE(frame()->GetObject().IsActiveInHierarchy());
    EXPECT_FALSE(FindEditorPanel<KuvoLab::LeftPanel>()->miniTog->IsOn());
}

// Without the painting service there is no mini-view camera to name: the request fails aloud and sends nothing.
TEST_F(EditorRows, TheMiniViewIsNotAskedForWithoutAPaintingService) {
    Tap("小窗");
    const size_t sent = std::ranges::count(QueuedMethods(), std::string("SetMiniView"));
    World::Com<PaintingCom>()->DestroyNow();
    EventManager::Post(UIEvent::SHOW_LEFT_BAR, true);
    EXPECT_EQ(std::ranges::count(QueuedMethods(), std::string("SetMiniView")), sent);
    EXPECT_THAT(TakeErrors(), testing::Contains(testing::HasSubstr("painting service")));
}

// The list of cameras opens beside the mini view, on a phone upright or sideways, a small screen and a desktop window,
// so that the picture it chooses for stays in sight and every button of the menus stays in reach: at the frame's first
// place, after a camera is chosen, and once the frame has been dragged to the other edge.
class MiniViewList : public CoordinatorTest, public testing::WithParamInterface<ScreenCase> {
protected:
    MiniViewList() : CoordinatorTest(Device{GetParam().size, GetParam().dpi, Drawing::On}) {}

    static Rect Picture() {
        return World::Com<LayerCom>()
            ->getLayers()
            ->miniView->GetTransform()
            .Parent()
            ->GetObject()
            .GetComponent<RectTransform>()
            ->WorldRect();
    }
    static bool Overlap(const Rect& a, const Rect& b) {
        return a.x < b.Max().x && b.x < a.Max().x && a.y < b.Max().y && b.y < a.Max().y;
    }
    void ExpectTheListBesideThePicture(std::string_view step) {
        const Ref<KuvoLab::MiniView> view = Manager()->_miniview;
        ASSERT_TRUE(view->viewLayout->GetObject().IsActiveInHierarchy()) << step;
        const Rect picture = Picture();
        ASSERT_GT(picture.width, 0) << step;
        EXPECT_GE(view->viewLayout->Items.size(), 3u) << step;
        const Vec2 screen = ToVec2(Screen::Get().size);
        for (const KuvoLab::VerticalItem& item : view->viewLayout->Items) {
            if (!item.gameObject->IsActiveInHierarchy()) continue;
            const Rect at = item.transform->GetObject().GetComponent<RectTransform>()->WorldRect();
            EXPECT_FALSE(Overlap(at, picture)) << step << ": " << item.des << " covers the picture";
            EXPECT_TRUE(at.x >= 0 && at.y >= 0 && at.Max().x <= screen.x && at.Max().y <= screen.y)
                << step << ": " << item.des << " leaves the screen";
        }
        // Nor does it cover a button of the menus' rows, such as the top row that the frame opens beside.
        for (int row = 0; row < KuvoLab::NewKuvoLabView::kRows; ++row) {
            for (const Ref<KuvoLab::ButtonGroup>& group :
                 {Manager()->_labView->TopRow(row), Manager()->_labView->BottomRow(row)}) {
                if (!group || !group->GetObject().IsActiveInHierarchy()) continue;
                for (const Ref<KuvoLab::CommonButton>& button :
                     group->buttonList.value_or(std::vector<Ref<KuvoLab::CommonButton>>{})) {
                    if (!button || !button->GetObject().IsActiveInHierarchy()) continue;
                    const std::vector<Ref<SceneObject>> found = KuvoLab::UiProbe::Find(button->GetName());
                    const auto at = std::ranges::find(found, Ref<SceneObject>(&button->GetObject()));
                    if (at == found.end()) continue;  // scrolled out of its row
                    const int nth = static_cast<int>(at - found.begin()) + 1;
                    EXPECT_NO_THROW(KuvoLab::UiProbe::Locate(button->GetName(), nth))
                        << step << ": \"" << button->GetName() << "\"";
                }
            }
        }
    }
};

TEST_P(MiniViewList, TheCameraListLeavesThePictureInSight) {
    Tap("小窗");
    RunFrames(3);
    ExpectTheListBesideThePicture("opened");

    Tap("摄像机1");
    RunFrames(3);
    EXPECT_EQ(Manager()->_miniview->viewDesTe->GetText(), "摄像机1");
    EXPECT_EQ(LastQueued<pb::SetMiniView>().cameraindex(), 1);
    ExpectTheListBesideThePicture("camera chosen");

    const Rect frame = Manager()->_miniview->miniRect->WorldRect();
    MouseDrag({frame.Max().x - 30, frame.Center().y}, std::vector<Vec2>(8, Vec2{-400, -60}));
    RunFrames(3);
    EXPECT_LT(Picture().x, frame.x - 100) << "the frame has moved to the left";
    ExpectTheListBesideThePicture("dragged to the left");
    Tap("默认视图");
    RunFrames(3);
    EXPECT_EQ(LastQueued<pb::SetMiniView>().cameraindex(), 0);
    if (const auto path = ScreenshotPath(std::string("mini_view_list_") + GetParam().name + ".png")) {
        SaveScreenshot(*path);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, MiniViewList,
                         testing::Values(ScreenCase{"portrait", {1080, 2340}, 400},
                                         ScreenCase{"landscape", {2340, 1080}, 400},
                                         ScreenCase{"small", {540, 960}, 200}, ScreenCase{"desktop", {1600, 1000}, 96}),
                         ScreenName);

}  // namespace
}  // namespace Kuvo3
