// The preferences page: its tabs, what each control queues or writes, and the control-settings row with its handle
// size, bone style and ring colours.

#include <gmock/gmock.h>

#include "actor/rig/ik/ik_component.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "core/events/model_event.h"
#include "core/preferences/preference_setting_com.h"
#include "core/quality/quality_com.h"
#include "core/world/world.h"
#include "messages/Operation.pb.h"
#include "platform/canvas/picture.h"
#include "platform/input/input.h"
#include "ui/editor_keys.h"
#include "ui/pages/bottom_menu/bottom_menu_setting_info.h"
#include "ui/pages/bottom_menu/bottom_menu_test.h"
#include "ui/pages/page_rows.h"
#include "ui/widgets/colour/hsv_color_board.h"
#include "ui/widgets/style/button_defines.h"
#include "viewport/bones/opt_model_ik_com.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/input/input_com.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

constexpr ButtonState kOff = ButtonState::UnSelected, kOn = ButtonState::Selected;

class Preferences : public BottomMenuTest {
protected:
    /// Opens the preferences and one of their tabs.
    void OpenTab(std::string_view tab) {
        Tap("偏好设置");
        Tap(tab);
    }
    /// Drags the control row, which is wider than a phone, to show its end.
    void ScrollRowLeft() {
        Drag("激活描边", std::vector<Vec2>(8, Vec2{-120, 0}));
        // Until the row has stopped gliding.
        RunSeconds(2);
    }
    int QueuedBits() const { return LastQueued<pb::EditCreateSettings>().optvalue(); }
};

TEST_F(Preferences, CollisionHidingSendsTheWholeBitSetAndUndoBringsItBack) {
    OpenTab("视图设置");
    EXPECT_THAT(Labels(2), ElementsAre("50", "50", "50", "侧向倾斜", "50", "碰撞隐藏", "边界框"));
    ASSERT_EQ(PreferenceSettingCom::NewSetType(), 45216);
    Tap("碰撞隐藏");
    const auto request = LastQueued<pb::EditCreateSettings>();
    EXPECT_EQ(request.opertype(), pb::EditCreateSettings::SetData);
    EXPECT_EQ(request.optvalue(), 12448);
    RunFrames(2);
    EXPECT_FALSE(PreferenceSettingCom::Values().isCameraCulling);

    Send<pb::OperHistory>(R"({"operType": "Last"})");
    RunFrames(2);
    EXPECT_EQ(PreferenceSettingCom::NewSetType(), 45216);
}

TEST_F(Preferences, TheViewTabSetsTheSensitivitiesTheTiltAndTheBoundingBox) {
    OpenTab("视图设置");
    // Both start on, whatever the stored preferences say, as the engine starts them.
    EXPECT_EQ(StateOf(2, "边界框"), kOn);
    Fill("50", "80", 1);
    EXPECT_EQ(World::Com<InputCom>()->GetMoveScale(), 80);
    Fill("50", "20", 3);
    EXPECT_EQ(World::Com<InputCom>()->GetRotationZScale(), 20);

    Tap("侧向倾斜");
    const auto tilt = LastQueued<pb::EditCameraNode>();
    EXPECT_EQ(tilt.opertype(), pb::EditCameraNode::SetCanLateralTilt);
    EXPECT_EQ(tilt.ctype(), pb::EditCameraNode::CurUse);
    EXPECT_EQ(tilt.optbool(), StateOf(2, "侧向倾斜") == kOn);

    Tap("边界框");
    EXPECT_FALSE(PreferenceSettingCom::Values().isUseBoundingBox);
}

// Each sensitivity reaches its own setting of the view's input and no other.
TEST_F(Preferences, EachSensitivityReachesItsOwnSetting) {
    OpenTab("视图设置");
    const struct {
        const char* label;
        int (InputCom::*shown)() const;
        int value;
    } rows[] = {{"位移灵敏", &InputCom::GetMoveScale, 80},
                {"推拉灵敏", &InputCom::GetZoomScale, 70},
                {"旋转灵敏", &InputCom::GetRotationScale, 60},
                {"侧向灵敏", &InputCom::GetRotationZScale, 20}};
    for (const auto& row : rows) {
        EventManager::Post(KuvoLab::PageRows::Values(KuvoLab::BottomMenuSettingInfo::valueKey), row.value,
                           std::any(std::string(row.label)));
    }
    const InputCom& input = *World::Com<InputCom>();
    for (const auto& row : rows) EXPECT_EQ((input.*row.shown)(), row.value) << row.label;
}

TEST_F(Preferences, TheNewObjectTabWritesItsFlagsAndItsOffset) {
    OpenTab("新建设置");
    EXPECT_THAT(Labels(2), ElementsAre("开关", "0.33/0.1/20", "新建框显", "对齐网格", "定位新建", "对齐地板"));
    Tap("开关");
    EXPECT_TRUE(PreferenceSettingCom::Values().isAutoRank);
    Tap("定位新建");
    EXPECT_TRUE(PreferenceSettingCom::Values().isClickToCreate);
    Tap("对齐网格");
    EXPECT_EQ(QueuedBits(), PreferenceSettingCom::NewSetType() | 1 << 4);
    Tap("新建框显");
    EXPECT_EQ(QueuedBits(), PreferenceSettingCom::NewSetType() | 1 << 2);

    Fill("0.33", "2.5");
    EXPECT_FLOAT_EQ(PreferenceSettingCom::Values().autoRankValue, 2.5f);
}

TEST_F(Preferences, AnOffsetThatIsNoNumberIsLoggedAndChangesNothing) {
    OpenTab("新建设置");
    for (const char* typed : {"1,5x", "nan", "inf", "-inf", ""}) {
        EventManager::Post(EventKey<std::string, std::any>{KuvoLab::BottomMenuSettingInfo::inputKey},
                           std::string(typed), std::any(std::string("新建偏移值")));
        EXPECT_FLOAT_EQ(PreferenceSettingCom::Values().autoRankValue, 0.33f) << typed;
        EXPECT_THAT(TakeErrors(), testing::Contains(HasSubstr("输入格式错误:"))) << typed;
    }
}

// Aligning to the grid, creating where tapped and aligning to the floor exclude each other: only one starts on, even
// when more were set, and choosing another switches the one before off.
TEST_F(Preferences, ThePlacementSwitchesStartAndStayOneAtATime) {
    CreationPreferences& preferences = PreferenceSettingCom::Values();
    preferences.isClickToCreate = true;
    preferences.isAlignGround = true;
    OpenTab("新建设置");
    EXPECT_THAT((std::vector{StateOf(2, "对齐网格"), StateOf(2, "定位新建"), StateOf(2, "对齐地板")}),
                ElementsAre(kOff, kOn, kOff));
    EXPECT_FALSE(preferences.isAlignGround);

    Tap("对齐地板");
    EXPECT_TRUE(preferences.isAlignGround);
    EXPECT_FALSE(preferences.isClickToCreate);
    Tap("对齐网格");
    EXPECT_FALSE(preferences.isAlignGround);
    EXPECT_EQ(QueuedBits(), PreferenceSettingCom::NewSetType() | 1 << 4);
}

TEST_F(Preferences, TheGeneralTabTellsTheDeviceAndShowsTheDensityReadOnly) {
    OpenTab("常规设置");
    Tap("截图水印");
    EXPECT_EQ(LastMessage(), "当前设备是手机");
    EXPECT_EQ(LastRow(), 2);
    Tap("UI");
    EXPECT_THAT(Labels(3), ElementsAre("400"));
    EXPECT_EQ(StateOf(3, "400"), ButtonState::Disable);
    Tap("UI");
    EXPECT_EQ(LastRow(), 2);
}

TEST_F(Preferences, TheImageQualityChoiceShowsTheLevelAndSetsAnother) {
    OpenTab("其它设置");
    Tap("图像质量");
    EXPECT_THAT(Labels(3), ElementsAre("高", "中", "低"));
    EXPECT_THAT(States(3), ElementsAre(kOff, kOn, kOff));
    // Choosing "高" switches "中" off, which removes only the rows below the choice.
    Tap("高");
    EXPECT_EQ(LastQueued<pb::SetQuality>().level(), 2);
    EXPECT_EQ(LastRow(), 3);
    RunFrames(2);
    EXPECT_EQ(World::Com<QualityCom>()->GetQuality(), 2);
    Tap("图像质量");
    EXPECT_EQ(LastRow(), 2);
}

TEST_F(Preferences, ProjectInformationShowsAndHidesTheStatistics) {
    std::vector<bool> shown;
    EventManager::AddEventListener(UIEvent::SHOW_STATISTICS_VIEW, [&shown](const bool& on) { shown.push_back(on); });
    OpenTab("项目信息");
    Tap("项目信息");
    EXPECT_THAT(shown, ElementsAre(true, false));
    EXPECT_EQ(LastRow(), 1);
}

TEST_F(Preferences, TheDebugSwitchesShowTheirBitsAndSendTheSet) {
    OpenTab("调试设置");
    EXPECT_THAT(Labels(2), ElementsAre("双指阻尼", "控制阻尼", "自动切换", "更多IK", "手指IK", "手指FK", "FK开关",
                                       "单选场景", "FK自动", "高亮子骨"));
    // 45216 holds bits 5, 7, 12, 13 and 15.
    EXPECT_THAT(States(2), ElementsAre(kOff, kOff, kOn, kOff, kOff, kOn, kOn, kOff, kOff, kOff));
    Tap("更多IK");
    EXPECT_EQ(QueuedBits(), 45216 | 1 << 10);
    RunFrames(2);
    // Each switch reads the set as the previous command left it.
    Tap("FK开关");
    EXPECT_EQ(QueuedBits(), (45216 | 1 << 10) & ~(1 << 13));
}

// Both act on the figures that are in the scene already, not only on those made afterwards.
TEST_F(Preferences, MoreControlsAndDynamicsReachAFigureThatIsThere) {
    AddFigure();
    const Ref<IKComponent> rig = Ring::Get().GetGoEntityCom<ArchiveActor>()->GetComponentInChildren<IKComponent>();
    ASSERT_TRUE(rig && rig->GetIK(IKtype::Head));
    ASSERT_FALSE(rig->GetIK(IKtype::Head)->active);

    OpenTab("调试设置");
    Tap("更多IK");
    RunFrames(2);
    EXPECT_TRUE(rig->GetIK(IKtype::Head)->active);

    Tap("控制设置");
    Tap("动力学");
    EXPECT_FALSE(PreferenceSettingCom::Values().isOpenFkPhysics);
}

TEST_F(Preferences, TheAnimationFlagsAreStoredThroughTheirSetters) {
    OpenTab("动画设置");
    EXPECT_THAT(States(2), ElementsAre(kOn, kOff));
    // Two switches in the shared toggle colours: the one that is on in the accent, the other plain.
    EXPECT_EQ(Button(2, "自动片段")->Type(), ButtonType::SingleToggle);
    EXPECT_EQ(Button(2, "修正动画")->Type(), ButtonType::SingleToggle);
    EXPECT_EQ(Button(2, "自动片段")->view->background->color, ButtonDefines::selectAColor);
    EXPECT_EQ(Button(2, "修正动画")->view->background->color, ButtonDefines::enableColor);
    Tap("自动片段");
    Tap("修正动画");
    EXPECT_FALSE(PreferenceSettingCom::Values().isAutoClip);
    EXPECT_TRUE(PreferenceSettingCom::Values().isFixAnimationDelay);
}

TEST_F(Preferences, TheControlRowShowsTheHandlesAsTheyAreAndChangesThem) {
    OpenTab("控制设置");
    EXPECT_THAT(Labels(2), ElementsAre("激活描边", "激活边框", "三轴样式", "单轴样式", "大", "中", "小", "动力学",
                                       "自动切换", "颜色", "颜色", "实验样式", "AI样式", "锁定菜单"));
    EXPECT_EQ(StateOf(2, "中"), kOn);
    EXPECT_EQ(StateOf(2, "AI样式"), kOn);
    // The chosen style and size stay chosen when tapped again.
    queued.clear();
    Tap("三轴样式");
    Tap("中");
    EXPECT_EQ(StateOf(2, "三轴样式"), kOn);
    EXPECT_EQ(StateOf(2, "中"), kOn);
    EXPECT_THAT(queued, testing::IsEmpty());

    Tap("小");
    EXPECT_EQ(LastQueued<pb::OptSublineSizeType>().stype(), pb::OptSublineSizeType::Little);
    Tap("单轴样式");
    EXPECT_EQ(LastQueued<pb::OptSublineControllerStyle>().style(), pb::OptSublineControllerStyle::SingleAxis);
    RunFrames(2);
    EXPECT_EQ(World::Com<ModelSublineCom>()->sublineSize.sizeType, pb::OptSublineSizeType::Little);
    EXPECT_EQ(StateOf(2, "中"), kOff);
    Tap("激活边框");
    EXPECT_EQ(QueuedBits(), 45216 | 1 << 6);

    ScrollRowLeft();
    Tap("实验样式");
    EXPECT_FALSE(PreferenceSettingCom::Values().IsAiBone);
    Tap("AI样式");
    EXPECT_TRUE(PreferenceSettingCom::Values().IsAiBone);

    std::vector<bool> physics;
    EventManager::AddEventListener(MODEL_EVENT::BONE_PHYSIC, [&physics](const bool& on) { physics.push_back(on); });
    Tap("动力学");
    EXPECT_THAT(physics, ElementsAre(false));
}

// The shortcut queues its size command and asks for the row at once; the row is built once the command has run.
TEST_F(Preferences, AHandleSizeShortcutMarksTheNewSize) {
    OpenTab("控制设置");
    Input::FeedKey(Key::LeftShift, true);
    RunFrames();
    Input::FeedKey(Key::Minus, true);
    RunFrames();
    Input::FeedKey(Key::Minus, false);
    Input::FeedKey(Key::LeftShift, false);
    RunSeconds(0.2);
    ASSERT_EQ(World::Com<ModelSublineCom>()->sublineSize.sizeType, pb::OptSublineSizeType::Little);
    EXPECT_EQ(StateOf(2, "小"), kOn);
    EXPECT_EQ(StateOf(2, "中"), kOff);
}

TEST_F(Preferences, APickedRingColourRoundsHalvesToEvenAndTintsItsSwatch) {
    OpenTab("控制设置");
    ScrollRowLeft();
    Tap("颜色", 1);
    ASSERT_FALSE(SceneObject::FindAll<KuvoLab::HSVColorBoard>().empty());
    KuvoLab::PostColorBoard({std::string("取色"), Color{0.5f, 0.25f, 1, 1}});
    EXPECT_EQ(World::Com<OptModelIkCom>()->rootColor, (Color32{128, 64, 255, 255}));
    EXPECT_EQ(World::Com<OptModelIkCom>()->rootRingColor, (Color32{80, 80, 80, 255}));
    const auto swatchColour = [](int nth) {
        int seen = 0;
        for (const Ref<CommonButton>& button : Buttons(2)) {
            if (button->GetName() == "颜色" && ++seen == nth) {
                return button->GetComponent<KuvoLab::BaseButtonView>()->image->color;
            }
        }
        throw Error("No swatch {}", nth);
    };
    EXPECT_EQ(swatchColour(1), (Color{0.5f, 0.25f, 1, 1}));

    // The board stands over the row; once it is closed, the other swatch opens a board of its own.
    KuvoLab::PostColorBoard({std::string("关闭")});
    RunFrames(1);
    Tap("颜色", 2);
    RunFrames(1);
    EXPECT_EQ(SceneObject::FindAll<KuvoLab::HSVColorBoard>().size(), 1u);
    KuvoLab::PostColorBoard({std::string("取色"), Color{0, 0, 0, 1}});
    EXPECT_EQ(World::Com<OptModelIkCom>()->rootRingColor, (Color32{0, 0, 0, 255}));
    EXPECT_EQ(World::Com<OptModelIkCom>()->rootColor, (Color32{128, 64, 255, 255}));
}

}  // namespace
}  // namespace Kuvo3
