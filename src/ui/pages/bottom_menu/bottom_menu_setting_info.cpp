/*
 * Builds the rows of the settings menu and carries out the taps on them. A tab tap clears row 2
 * and fills it again from the preferences and services as they stand, and each button carries an
 * event key that the constructor has tied to one handler. The handlers find the setting by the
 * button's payload, so the texts used in building a row and in its handler must match. A change
 * then takes one of three ways: written straight into the preferences or a service, queued as a
 * protocol command, or posted as an event. The ring colours also open a colour board, whose
 * reports are heard only while it is in use.
 */
#include "ui/pages/bottom_menu/bottom_menu_setting_info.h"

#include "common/timers/global_time_com.h"
#include "common/utils/ui_metrics.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "core/preferences/preference_setting_com.h"
#include "core/quality/quality_com.h"
#include "core/world/world.h"
#include "messages/Common.pb.h"
#include "messages/Operation.pb.h"
#include "platform/base/text.h"
#include "platform/device/screen.h"
#include "ui/editor_keys.h"
#include "ui/pages/page_rows.h"
#include "ui/pages/position/position_pages.h"
#include "ui/views/menu_bar/new_kuvo_lab_view.h"
#include "ui/widgets/colour/hsv_color_board.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/helpers/kuvo_ui_utils.h"
#include "ui/widgets/helpers/parameter_text.h"
#include "ui/widgets/style/button_defines.h"
#include "viewport/bones/opt_model_ik_com.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/input/input_com.h"
#include "viewport/shortcuts/editor_panels.h"

namespace KuvoLab {

namespace {

using namespace PageRows::Kinds;
using PageRows::FindRoute;
using PageRows::LabelRoute;
using enum ButtonState;
using PageRows::Button;
using PageRows::Clicks;
using PageRows::OnOff;
using CreateSetType = pb::EditCreateSettings::CreateSetType;
using PageRows::Combines;

/// A switch in the shared toggle colours, posting its own label.
ButtonParams Toggle(const std::string& label, bool on, std::string_view event, ButtonType type = SingleToggle) {
    // The label is also the payload, by which the handler finds its route. Where the shown text
    // and the route differ, the caller replaces eventParms afterwards, as NewTab does.
    return Button(label, type, OnOff(on), event, label, &ButtonDefines::mainUIToggleColor);
}

/// A tab or a choice that posts its own label.
ButtonParams Tab(const std::string& label, std::string_view event) {
    return Button(label, ExtendToggle, UnSelected, event, label);
}

/// A switch of one creation bit, whose payload is the bit.
ButtonParams Bit(const std::string& label, CreateSetType bit, bool on, std::string_view event, const ButtonViews* views,
                 ButtonType type = SingleToggle) {
    // The payload is stored as an int, which is one of the two types that BitOf accepts.
    return Button(label, type, OnOff(on), event, static_cast<int>(bit), views);
}

Ref<BaseButtonCombine> Set(std::vector<ButtonParams> buttons) { return ManyButton::Create(buttons, 2); }
Ref<BaseButtonCombine> Group(const std::string& title, std::vector<ButtonParams> buttons) {
    return GroupButton::Create(title, buttons);
}

// The rows are wrapped in std::any because the event is posted with a row number and an untyped
// payload. The receiver has to cast back to exactly Combines.
void PostRow(int row, Combines combines) {
    EventManager::Post(UIEvent::MAIN_UI_REFRESH_ROW_BOTTOM, row, std::any(std::move(combines)));
}

// std::any_cast matches only the exact stored type, so an int and the enum need a test each. Any
// other payload, such as a label, gives nullopt, and the callers drop the tap.
std::optional<CreateSetType> BitOf(const std::any& payload) {
    if (const auto* bit = std::any_cast<int>(&payload)) return static_cast<CreateSetType>(*bit);
    if (const auto* bit = std::any_cast<CreateSetType>(&payload)) return *bit;
    return std::nullopt;
}

std::string_view TrueOrFalse(bool on) { return on ? "True" : "False"; }

/// The whole set of creation bits with one changed; the service applies it when the command runs.
void QueueCreateBit(CreateSetType bit, bool on) {
    // The enum value is a bit position and not a mask. With a current set of 12 and bit 1 the mask
    // is 2: switching on sends 14, switching off sends 12, and the other bits go along unchanged.
    int bits = PreferenceSettingCom::NewSetType();
    const int mask = 1 << static_cast<int>(bit);
    bits = on ? bits | mask : bits & ~mask;
    pb::EditCreateSettings request;
    request.set_opertype(pb::EditCreateSettings::SetData);
    request.set_optvalue(bits);
    ProtocalTools::QueueProtocal(pb::Command::EditCreateSettings, request);
}

// Throws instead of returning null, so the callers can use the result without a test.
Ref<InputCom> InputService() {
    const Ref<InputCom> input = World::Com<InputCom>();
    if (!input) throw Error("The preferences need the input service");
    return input;
}

/// A value cell under a title: the input service's scales run from 0 to 100.
Ref<BaseButtonCombine> Sensitivity(const std::string& title, int value) {
    // The title is the payload too, and OnSensitivity looks it up in its own table. A title
    // changed here without that table leaves the cell without effect.
    return Group(title, {Button(std::to_string(value), ValueButton, Enable, BottomMenuSettingInfo::valueKey, title)});
}

Combines ViewTab(const std::string& viewKey) {
    const InputCom& input = *InputService();
    const CreationPreferences& preferences = PreferenceSettingCom::Values();
    // Unlike the input service, the camera may be missing: the tilt switch then shows off and the
    // rest of the tab still appears.
    const Ref<CameraCom> cameras = World::Com<CameraCom>();
    const pb::CameraNode* camera = cameras ? cameras->GetCurVCameraNode() : nullptr;
    return {
        Sensitivity("位移灵敏", input.GetMoveScale()),
        Sensitivity("推拉灵敏", input.GetZoomScale()),
        Sensitivity("旋转灵敏", input.GetRotationScale()),
        Set({Toggle("侧向倾斜", camera && camera->canlateraltilt(), viewKey)}),
        Sensitivity("侧向灵敏", input.GetRotationZScale()),
        Set({Toggle("碰撞隐藏", preferences.isCameraCulling, viewKey),
             Toggle("边界框", preferences.isUseBoundingBox, viewKey)}),
    };
}

/// Aligning to the grid, creating where tapped and aligning to the floor exclude each other, as their switches do; a
/// host may have set more than one. The first of them that is on stays on, so that the switches show what holds.
void KeepOnePlacement(CreationPreferences& preferences) {
    // The grid goes before creating where tapped, and that goes before the floor. With all three
    // on, this block clears the floor and the next one clears the tapped placement, which leaves
    // the grid alone. With just one on, nothing changes.
    if (preferences.isAlignGrid || preferences.isClickToCreate) {
        if (preferences.isAlignGround)
            Log("新建设置：对齐地板与{}互斥，已关闭", preferences.isAlignGrid ? "对齐网格" : "定位新建");
        preferences.isAlignGround = false;
    }
    if (preferences.isAlignGrid && preferences.isClickToCreate) {
        Log("新建设置：定位新建与对齐网格互斥，已关闭");
        preferences.isClickToCreate = false;
    }
}

Combines NewTab() {
    using Settings = pb::EditCreateSettings;
    // The reference is not const, because opening this tab may correct the stored flags.
    CreationPreferences& preferences = PreferenceSettingCom::Values();
    // This has to run before the buttons are made, since they copy the flags as they stand at that
    // moment.
    KeepOnePlacement(preferences);
    // The two keys lead to different handlers: newKey to OnCreateBit, which queues a command with
    // the bit, and newKey2 to OnDirectFlag, which writes the flag at once.
    const std::string_view newKey = BottomMenuSettingInfo::newKey, newKey2 = BottomMenuSettingInfo::newKey2;
    const ButtonViews* toggleColours = &ButtonDefines::mainUIToggleColor;
    ButtonParams offset = Toggle("开关", preferences.isAutoRank, newKey2);
    // The button reads just "开关" under its group title, while OnDirectFlag knows the flag as
    // "新建偏移".
    offset.eventParms = std::string("新建偏移");
    ButtonParams clickToCreate = Toggle("定位新建", preferences.isClickToCreate, newKey2, GroupToggle);
    // Shown as "定位新建" but routed as "点击新建", the label in the table of OnDirectFlag.
    clickToCreate.eventParms = std::string("点击新建");
    return {
        Group("新建偏移",
              {std::move(offset), Button(fmt::format("{}/0.1/20", preferences.autoRankValue), InputButton, Enable,
                                         BottomMenuSettingInfo::inputKey, std::string("新建偏移值"))}),
        Set({Bit("新建框显", Settings::AutoBox, preferences.isAutoBox, newKey, toggleColours),
             Bit("对齐网格", Settings::AlignGrid, preferences.isAlignGrid, newKey, toggleColours, GroupToggle),
             std::move(clickToCreate), Toggle("对齐地板", preferences.isAlignGround, newKey2, GroupToggle)}),
    };
}

// Makes one set of tabs that all post to the same event. OnNormalClick and OnOtherClick compare
// with these very texts.
Combines LabelSet(std::initializer_list<const char*> labels, std::string_view event) {
    std::vector<ButtonParams> buttons;
    for (const char* label : labels) buttons.push_back(Tab(label, event));
    return {Set(std::move(buttons))};
}

// Both labels come back in OnAnimFlag, which tests for the same two texts.
Combines AnimTab() {
    const CreationPreferences& preferences = PreferenceSettingCom::Values();
    return {Set({Toggle("自动片段", preferences.isAutoClip, BottomMenuSettingInfo::animKey),
                 Toggle("修正动画", preferences.isFixAnimationDelay, BottomMenuSettingInfo::animKey)})};
}

// Joins the two sides of one switch: the flag is read to show its state, and the bit is sent when
// it is tapped. They must belong to the same setting, or the switch would show one thing and
// change another.
struct DebugSwitch {
    const char* label;
    CreateSetType bit;
    bool CreationPreferences::*flag;
};

// A new switch needs just a new entry here: DebugTab reads the state through the member pointer,
// and OnTestBit works with the bit in the payload, so neither names a single switch.
constexpr DebugSwitch kDebugSwitches[] = {
    {"双指阻尼", pb::EditCreateSettings::FingerDamp, &CreationPreferences::isFingerDamp},
    {"控制阻尼", pb::EditCreateSettings::CtrlDamp, &CreationPreferences::isCtrlDamp},
    {"自动切换", pb::EditCreateSettings::AutoChangeCtrl, &CreationPreferences::isAutoChangeCtrl},
    {"更多IK", pb::EditCreateSettings::MoreIK, &CreationPreferences::moreIK},
    {"手指IK", pb::EditCreateSettings::FingerIK, &CreationPreferences::fingerIK},
    {"手指FK", pb::EditCreateSettings::FingerFK, &CreationPreferences::fingerFK},
    {"FK开关", pb::EditCreateSettings::AllFK, &CreationPreferences::allFK},
    {"单选场景", pb::EditCreateSettings::ChooseScene, &CreationPreferences::isChooseScene},
    {"FK自动", pb::EditCreateSettings::AutoChangeFkShow, &CreationPreferences::autoChangeFkShow},
    {"高亮子骨", pb::EditCreateSettings::isHighlightChildFk, &CreationPreferences::isHighlightChildFK},
};

Combines DebugTab() {
    const CreationPreferences& preferences = PreferenceSettingCom::Values();
    std::vector<ButtonParams> buttons;
    for (const DebugSwitch& debug : kDebugSwitches) {
        buttons.push_back(
            Bit(debug.label, debug.bit, preferences.*debug.flag, BottomMenuSettingInfo::testKey, nullptr));
    }
    return {Set(std::move(buttons))};
}

// Also called from outside a tab tap, through RefreshMainBomUISettingInfoCtrlSize, so it takes
// everything from the services and needs no page.
Combines ControlRow() {
    using Settings = pb::EditCreateSettings;
    const CreationPreferences& preferences = PreferenceSettingCom::Values();
    const Ref<ModelSublineCom> gizmo = World::Com<ModelSublineCom>();
    const Ref<OptModelIkCom> marks = World::Com<OptModelIkCom>();
    // Both services are tested before any button is made, because the row reads the handle style
    // and size from one and the ring colours from the other.
    if (!gizmo || !marks) throw Error("The control settings need the gizmo and the control-mark services");
    const std::string_view control = BottomMenuSettingInfo::controllKey;
    const ButtonViews* toggleColours = &ButtonDefines::mainUIToggleColor;
    const auto choice = [control](const std::string& label, bool on, ButtonType type = GroupToggle) {
        return Button(label, type, OnOff(on), control, label);
    };
    // The size is taken as a number so that it can be compared with the values of the message
    // enum.
    const int size = static_cast<int>(gizmo->sublineSize.sizeType);
    // This button posts the menu lock event itself instead of controllKey, so its tap does not
    // pass through OnControlChoice.
    ButtonParams lock = Button("锁定菜单", SingleToggle, UnSelected, UIEvent::MAIN_UI_LOCK_MENU.text, std::any(),
                               &ButtonDefines::mainUILockColor);
    // This button and the next show the two sides of the one flag IsAiBone, so exactly one of them
    // is on. Their payloads are longer than their labels, and OnControlChoice routes by the
    // payloads.
    ButtonParams experimental = choice("实验样式", !preferences.IsAiBone, GroupToggle2);
    experimental.eventParms = std::string("实验室骨骼样式");
    ButtonParams aiStyle = choice("AI样式", preferences.IsAiBone, GroupToggle2);
    aiStyle.eventParms = std::string("AI骨骼样式");
    const std::string colorKey(BottomMenuSettingInfo::colorKey);
    return {
        Set({Bit("激活描边", Settings::SelectOuline, preferences.isOutline, BottomMenuSettingInfo::newKey,
                 toggleColours),
             Bit("激活边框", Settings::OrientedBoundingBox, preferences.isOBB, BottomMenuSettingInfo::newKey,
                 toggleColours)}),
        // The handles always have a style and a size: the chosen one is not switched off by a second tap, which
        // would show none chosen while it stays in force.
        Group("单选", {choice("三轴样式", gizmo->contrlType == ContrlType::ThreeAxis, GroupToggle2),
                       choice("单轴样式", gizmo->contrlType == ContrlType::SingleAxis, GroupToggle2)}),
        Group("单选", {choice("大", size == pb::OptSublineSizeType::Big, GroupToggle2),
                       choice("中", size == pb::OptSublineSizeType::Centre, GroupToggle2),
                       choice("小", size == pb::OptSublineSizeType::Little, GroupToggle2)}),
        Set({Toggle("动力学", preferences.isOpenFkPhysics, control)}),
        Set({Toggle("自动切换", preferences.isAutoChangeCtrl, control)}),
        KuvoUiUtils::AddColorBtns("外环颜色", colorKey, ToColor(marks->rootColor)),
        KuvoUiUtils::AddColorBtns("内环颜色", colorKey, ToColor(marks->rootRingColor)),
        Group("骨骼样式", {std::move(experimental), std::move(aiStyle)}),
        Set({std::move(lock)}),
    };
}

/// A colour channel of the board as the control marks keep it.
uint8_t ToByte(float channel) { return static_cast<uint8_t>(RoundToInt(std::clamp(channel, 0.0f, 1.0f) * 255)); }

/// Where the viewport's shortcut keys find the bottom menus.
class BottomMenuShortcuts final : public BottomMenus {
public:
    // The static method of the page does the work, so the shortcut needs no pointer to a page.
    void RefreshMainBomUISettingInfoCtrlSize() override {
        // The key queues its size command before it calls here: the row shows the new size once that has run.
        GlobalTimeCom::RunOnce(std::string("BottomMenuSettingInfo_RefreshCtrlSize"), 50,
                               [] { BottomMenuSettingInfo::RefreshMainBomUISettingInfoCtrlSize(); });
    }
    void RefreshMainBomUIPos() override { BottomMenuPositionInfo::RefreshMainBomUIPos(); }
};

/// Sends the gizmo's style when its button is switched on.
void SetControllerStyle(pb::OptSublineControllerStyle::ControllerStyle style, bool on) {
    // In a pair of styles one button goes on as the other goes off. Ignoring the off side leaves
    // one command for each change.
    if (!on) return;
    pb::OptSublineControllerStyle request;
    request.set_otype(pb::OptSublineControllerStyle::SetData);
    request.set_style(style);
    ProtocalTools::QueueProtocal(pb::Command::OptSublineControllerStyle, request);
}

}  // namespace

// Ties each event key to one handler. The row builders put the same keys into their buttons, so a
// button with a key that is not listed here would not reach this page.
BottomMenuSettingInfo::BottomMenuSettingInfo() {
    EventManager::AddEventListener(Clicks(evtKey), this, &BottomMenuSettingInfo::OnTabClick);
    EventManager::AddEventListener(Clicks(viewKey), this, &BottomMenuSettingInfo::OnViewToggle);
    EventManager::AddEventListener(Clicks(controllKey), this, &BottomMenuSettingInfo::OnControlChoice);
    EventManager::AddEventListener(Clicks(newKey), this, &BottomMenuSettingInfo::OnCreateBit);
    EventManager::AddEventListener(Clicks(newKey2), this, &BottomMenuSettingInfo::OnDirectFlag);
    EventManager::AddEventListener(Clicks(normalKey), this, &BottomMenuSettingInfo::OnNormalClick);
    EventManager::AddEventListener(Clicks(otherKey), this, &BottomMenuSettingInfo::OnOtherClick);
    EventManager::AddEventListener(Clicks(testKey), this, &BottomMenuSettingInfo::OnTestBit);
    // Value cells send an int and typed fields send a string where the other keys send a bool. The
    // types in the EventKey have to match what is posted, and the handler's first parameter
    // follows them.
    EventManager::AddEventListener(EventKey<int, std::any>{valueKey}, this, &BottomMenuSettingInfo::OnSensitivity);
    EventManager::AddEventListener(EventKey<std::string, std::any>{inputKey}, this, &BottomMenuSettingInfo::OnTyped);
    EventManager::AddEventListener(Clicks(animKey), this, &BottomMenuSettingInfo::OnAnimFlag);
    EventManager::AddEventListener(Clicks(colorKey), this, &BottomMenuSettingInfo::OnColorButton);

    // The shortcut keys reach the bottom menus through a component, so it needs a scene object to
    // sit on. The object is kept across scene loads so that the shortcuts go on working in the
    // next scene.
    shortcutTarget_ = SceneObject::Create("BottomMenus");
    shortcutTarget_->KeepAcrossSceneLoads();
    shortcutTarget_->AddComponent<BottomMenuShortcuts>();
}

BottomMenuSettingInfo::~BottomMenuSettingInfo() {
    // The object outlives scene changes, so it is the page that has to end it.
    if (shortcutTarget_) shortcutTarget_->Destroy();
}

// Makes the whole control row anew, so that the size buttons follow the size that the gizmo has
// now.
void BottomMenuSettingInfo::RefreshMainBomUISettingInfoCtrlSize() { PostRow(2, ControlRow()); }

void BottomMenuSettingInfo::OnTabClick(bool isOn, const std::any& payload) {
    // Row 2 is cleared on every tab tap, on or off, so the row of an earlier tab does not stay
    // under a new one. Switching a tab off needs nothing more.
    EventManager::Post(UIEvent::MAIN_UI_REMOVE_ROW_BOTTOM, 2);
    const std::string label = StringParameter(payload);
    // The statistics view is told of both on and off, so this test has to come before the return
    // for taps that switch off. It has no row of its own.
    if (label == "项目信息") return EventManager::Post(UIEvent::SHOW_STATISTICS_VIEW, isOn);
    if (!isOn) return;
    // Each tab's row, made afresh from the settings as they stand.
    using Page = BottomMenuSettingInfo;
    // The entries are lambdas without captures, which can turn into plain function pointers in a
    // constexpr table. The page comes in as a parameter for the same reason.
    static constexpr struct {
        std::string_view label;
        Combines (*row)(const Page& page);
    } kTabs[] = {
        {"视图设置", [](const Page& page) { return ViewTab(page.viewKey); }},
        {"控制设置", [](const Page&) { return ControlRow(); }},
        {"新建设置", [](const Page&) { return NewTab(); }},
        {"常规设置",
         [](const Page&) {
             return LabelSet({"截图水印", "功能提示", "教学提示", "UI"}, normalKey);
         }},
        {"其它设置",
         [](const Page&) {
             return LabelSet({"手势控制", "着色质量", "抗锯齿", "阴影质量", "图像质量"}, otherKey);
         }},
        {"调试设置", [](const Page&) { return DebugTab(); }},
        {"动画设置", [](const Page&) { return AnimTab(); }},
    };
    const auto* tab = FindRoute(kTabs, label);
    // A label without an entry posts an empty row instead of failing.
    PostRow(2, tab ? tab->row(*this) : Combines{});
}

void BottomMenuSettingInfo::OnViewToggle(bool isOn, const std::any& payload) {
    // The three switches of this tab take different ways: the tilt goes as a camera command, the
    // culling as a creation bit and the bounding box through a setter of the preferences. They
    // share one key, so the label alone tells them apart.
    static constexpr LabelRoute<BottomMenuSettingInfo, bool> kToggles[] = {
        {"侧向倾斜",
         [](BottomMenuSettingInfo&, bool isOn) {
             pb::EditCameraNode request;
             request.set_opertype(pb::EditCameraNode::SetCanLateralTilt);
             request.set_ctype(pb::EditCameraNode::CurUse);
             request.set_optbool(isOn);
             ProtocalTools::QueueProtocal(pb::Command::EditCameraNode, request);
         }},
        {"碰撞隐藏",
         [](BottomMenuSettingInfo&, bool isOn) { QueueCreateBit(pb::EditCreateSettings::CameraCulling, isOn); }},
        {"边界框", [](BottomMenuSettingInfo&, bool isOn) { PreferenceSettingCom::SetIsUseBoundingBox(isOn); }},
    };
    if (const auto* toggle = FindRoute(kToggles, StringParameter(payload))) toggle->run(*this, isOn);
}

void BottomMenuSettingInfo::OnCreateBit(bool isOn, const std::any& payload) {
    // A payload that holds no bit ends here, before anything is logged or queued.
    const std::optional<CreateSetType> bit = BitOf(payload);
    if (!bit) return;
    Log("{}新建设置 开关的状态是：{}", pb::EditCreateSettings::CreateSetType_Name(*bit), TrueOrFalse(isOn));
    QueueCreateBit(*bit, isOn);
}

void BottomMenuSettingInfo::OnTestBit(bool isOn, const std::any& payload) {
    // Does the same as OnCreateBit, but without the log line.
    if (const std::optional<CreateSetType> bit = BitOf(payload)) QueueCreateBit(*bit, isOn);
}

void BottomMenuSettingInfo::OnDirectFlag(bool isOn, const std::any& payload) {
    // These flags are written into the preferences at once, without a command. Member pointers let
    // one assignment serve all three, and a label outside the table changes nothing.
    static constexpr struct {
        std::string_view label;
        bool CreationPreferences::*flag;
    } kFlags[] = {{"点击新建", &CreationPreferences::isClickToCreate},
                  {"对齐地板", &CreationPreferences::isAlignGround},
                  {"新建偏移", &CreationPreferences::isAutoRank}};
    if (const auto* flag = FindRoute(kFlags, StringParameter(payload))) {
        PreferenceSettingCom::Values().*flag->flag = isOn;
    }
}

void BottomMenuSettingInfo::OnTyped(const std::string& text, const std::any& payload) {
    // The payload says which field was typed in, and only the offset value is handled here.
    if (StringParameter(payload) != "新建偏移值") return;
    // Text that is not a number is logged, and the earlier offset stays. NewTab shows the stored
    // value again the next time it is opened, so 1.5 reads "1.5/0.1/20".
    const std::optional<float> value = platform::TryParse<float>(text);
    if (!value) {
        LogError("输入格式错误:\"{}\" is not a number", text);
        return;
    }
    PreferenceSettingCom::Values().autoRankValue = *value;
}

void BottomMenuSettingInfo::OnSensitivity(const int& value, const std::any& payload) {
    // A payload that is not a string is dropped before InputService is asked, since that call
    // throws when the service is missing.
    if (!std::any_cast<std::string>(&payload)) return;
    static constexpr struct {
        std::string_view label;
        void (InputCom::*set)(int);
    } kSensitivities[] = {{"位移灵敏", &InputCom::SetMoveScale},
                          {"推拉灵敏", &InputCom::SetZoomScale},
                          {"旋转灵敏", &InputCom::SetRotationScale},
                          {"侧向灵敏", &InputCom::SetRotationZScale}};
    InputCom& input = *InputService();
    // The setter is a pointer to a member function, called on the service with the cell's value.
    // The inner parentheses are needed because a call binds more tightly than the member pointer
    // operator.
    if (const auto* sensitivity = FindRoute(kSensitivities, StringParameter(payload))) (input.*sensitivity->set)(value);
}

void BottomMenuSettingInfo::OnAnimFlag(bool isOn, const std::any& payload) {
    const std::string label = StringParameter(payload);
    // The label can match at most one of the two tests, and any other label passes both without
    // effect.
    if (label == "自动片段") PreferenceSettingCom::SetIsAutoClip(isOn);
    if (label == "修正动画") PreferenceSettingCom::SetIsFixAnimationDelay(isOn);
}

void BottomMenuSettingInfo::OnNormalClick(bool isOn, const std::any& payload) {
    // Posted before the state is looked at, so the message about the device comes with every tap,
    // also one that switches a button off.
    EventManager::Post(UIEvent::IMMEDIATE_COMMAND,
                       std::string(KuvoUtils::IsPad() ? "当前设备是平板" : "当前设备是手机"));
    EventManager::Post(UIEvent::MAIN_UI_REMOVE_ROW_BOTTOM, 3);
    // Row 3 is already cleared at this point. Only "UI" being switched on fills it again.
    if (!isOn || StringParameter(payload) != "UI") return;
    // Read-only: the screen's density as the platform reports it.
    ButtonParams dpi =
        Button(fmt::format("{}", Screen::Get().dpi), InputButton, Disable, normalKey, std::string("DPI"));
    PostRow(3, {Group("DPI", {std::move(dpi)})});
}

// Serves two rows with one key. The tab "图像质量" on row 2 opens the choices on row 3, and a choice
// such as "图像质量_高" comes back here with its level, in this case 2.
void BottomMenuSettingInfo::OnOtherClick(bool isOn, const std::any& payload) {
    const std::string label = StringParameter(payload);
    EventManager::Post(UIEvent::IMMEDIATE_COMMAND, label);
    static const std::pair<std::string_view, int> kLevels[] = {
        {"图像质量_高", 2}, {"图像质量_中", 1}, {"图像质量_低", 0}};
    const auto level = std::ranges::find(kLevels, label, &std::pair<std::string_view, int>::first);
    const bool isChoice = level != std::end(kLevels);
    // What goes off decides how much is removed. A choice clears from row 4 down and so leaves its
    // own row 3 standing, while a tab clears from row 3 down.
    if (!isOn) return EventManager::Post(UIEvent::MAIN_UI_REMOVE_ROW_BOTTOM, isChoice ? 4 : 3);
    if (label == "图像质量") {
        const Ref<QualityCom> quality = World::Com<QualityCom>();
        // Without the service the level is -1, which equals none of the entries, so no choice is
        // shown as on.
        const int current = quality ? quality->GetQuality() : -1;
        std::vector<ButtonParams> choices;
        for (const auto& [choice, value] : kLevels) {
            // The caption is the part after the underscore: "图像质量_高" gives "高". Cutting at a byte
            // position is sound here because an underscore byte is never part of a longer UTF-8
            // character.
            const std::string name(choice.substr(choice.find('_') + 1));
            choices.push_back(Button(name, GroupToggle, OnOff(current == value), otherKey, std::string(choice)));
        }
        return PostRow(3, {Group("单选", std::move(choices))});
    }
    if (isChoice) {
        pb::SetQuality request;
        request.set_level(level->second);
        ProtocalTools::QueueProtocal(pb::Command::SetQuality, request);
    }
}

void BottomMenuSettingInfo::OnControlChoice(bool isOn, const std::any& payload) {
    // The payload is read through a pointer so that one of another type can still be logged, with
    // an empty name, before the tap is dropped.
    const std::string* text = std::any_cast<std::string>(&payload);
    Log("{}开关的状态是：{}", text ? *text : std::string(), TrueOrFalse(isOn));
    if (!text) return;
    const std::string& label = *text;

    static const std::pair<std::string_view, pb::OptSublineSizeType::SublineSizeType> kSizes[] = {
        {"大", pb::OptSublineSizeType::Big},
        {"中", pb::OptSublineSizeType::Centre},
        {"小", pb::OptSublineSizeType::Little}};
    for (const auto& [name, size] : kSizes) {
        // Only the size being switched on sends a command; the one that goes off with it is passed
        // over. The size labels are not in kChoices, so the lookup below finds nothing for them.
        if (name != label || !isOn) continue;
        pb::OptSublineSizeType request;
        request.set_opertype(pb::OptSublineSizeType::SetData);
        request.set_stype(size);
        ProtocalTools::QueueProtocal(pb::Command::OptSublineSizeType, request);
    }
    using Page = BottomMenuSettingInfo;
    // The style routes work by the payload and not by the caption: "AI样式" on the button arrives
    // here as "AI骨骼样式".
    static constexpr LabelRoute<Page, bool> kChoices[] = {
        {"三轴样式", [](Page&, bool isOn) { SetControllerStyle(pb::OptSublineControllerStyle::ThreeAxis, isOn); }},
        {"单轴样式", [](Page&, bool isOn) { SetControllerStyle(pb::OptSublineControllerStyle::SingleAxis, isOn); }},
        {"自动切换",
         [](Page& page, bool isOn) {
             // The cast to int matters: it stores the payload in a type that BitOf can read. Going
             // through OnCreateBit also gives this switch the same log line as the other creation
             // bits.
             page.OnCreateBit(isOn, static_cast<int>(pb::EditCreateSettings::AutoChangeCtrl));
         }},
        {"AI骨骼样式",
         [](Page&, bool isOn) {
             // Only switching on sets the flag. The partner that goes off in the same tap must not
             // write it back.
             if (isOn) PreferenceSettingCom::SetIsAiBone(true);
         }},
        {"实验室骨骼样式",
         [](Page&, bool isOn) {
             if (isOn) PreferenceSettingCom::SetIsAiBone(false);
         }},
        {"动力学", [](Page&, bool isOn) { EventManager::Post(MODEL_EVENT::BONE_PHYSIC, isOn); }},
    };
    if (const auto* choice = FindRoute(kChoices, label)) choice->run(*this, isOn);
}

// ---- Ring colours

void BottomMenuSettingInfo::CloseColorBoard() {
    // The pointer is tested because this also runs at the start of every ring colour tap, when no
    // board may be open.
    if (hSVColorBoard) hSVColorBoard->CloseView();
    EventManager::RemoveEventListener(UIEvent::COLOR_BOARD_OPEARATION, this, &BottomMenuSettingInfo::OnColorBoard);
    hSVColorBoard = nullptr;
}

void BottomMenuSettingInfo::OnColorButton(bool isOn, const std::any& payload) {
    // Remembered on the page because the reports of the board do not say which ring they are for;
    // OnColorBoard reads it with each one.
    colorSelectPar = StringParameter(payload);
    // Closing comes before opening, so there is one board at a time and this page listens to it
    // once. For a tap that switches the button off, this is all that happens.
    CloseColorBoard();
    if (!isOn) return;
    const Ref<OptModelIkCom> marks = World::Com<OptModelIkCom>();
    if (!marks) throw Error("The ring colours need the control-mark service");
    // The board starts from the ring's present colour. Anything other than "外环颜色" takes the inner
    // ring.
    const Color32 start = colorSelectPar == "外环颜色" ? marks->rootColor : marks->rootRingColor;

    // Beside the menu bar, over the viewport.
    Ref<Transform> parent;
    // Of several menu bars the last one found counts, and the board goes under that bar's parent,
    // as its sibling. With no bar or no parent there is nowhere to put it, and the method throws
    // before a listener is added.
    const std::vector<Ref<NewKuvoLabView>> bars = SceneObject::FindAll<NewKuvoLabView>();
    if (!bars.empty()) parent = bars.back()->GetTransform().Parent();
    if (!parent) throw Error("The colour board needs the menu bar");
    hSVColorBoard = HSVColorBoard::Create(parent, ToColor(start), true);
    EventManager::AddEventListener(UIEvent::COLOR_BOARD_OPEARATION, this, &BottomMenuSettingInfo::OnColorBoard);
}

void BottomMenuSettingInfo::OnColorBoard(bool, const std::any& payload) {
    // Payloads that cannot be read as a report of the board are ignored.
    const std::optional<ColorBoardReport> report = ReadColorBoard(payload);
    if (!report) return;
    // Once the board reports that it is closing, the page stops listening.
    if (report->tag == "关闭") {
        EventManager::RemoveEventListener(UIEvent::COLOR_BOARD_OPEARATION, this, &BottomMenuSettingInfo::OnColorBoard);
        return;
    }
    // A report must both be a picked colour and carry one; other tags change nothing.
    if (report->tag != "取色" || !report->colour) return;
    const Color* picked = &*report->colour;
    // ToByte limits each channel to 0 to 1 before scaling, so a channel of 1.2 gives 255 and a
    // negative one gives 0, instead of a value that does not fit in a byte.
    const Color32 bytes{ToByte(picked->r), ToByte(picked->g), ToByte(picked->b), ToByte(picked->a)};
    const Ref<OptModelIkCom> marks = World::Com<OptModelIkCom>();
    // The colour goes straight into the service, without a command, so the ring follows each
    // report of the board. At most one of the two tests holds, and without the service neither
    // does.
    if (marks && colorSelectPar == "外环颜色") marks->rootColor = bytes;
    if (marks && colorSelectPar == "内环颜色") marks->rootRingColor = bytes;
    // Only this one button is repainted, by its id, such as "颜色编辑外环颜色" on row 2. The rest of the
    // control row is not made anew while a colour is being picked.
    ButtonParams swatch;
    swatch.imageColor = *picked;
    EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_BOTTOM_BY_ID, 2, "颜色编辑" + colorSelectPar, swatch);
}

}  // namespace KuvoLab
