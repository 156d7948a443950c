#include <algorithm>

#include "core/events/model_event.h"
#include "core/undo/oper_stack_com.h"
#include "platform/base/text.h"
#include "scene/cameras/archive_camera.h"
#include "ui/editor_keys.h"
#include "ui/pages/bottom_menu/bottom_menu_info.h"
#include "ui/pages/camera_menu/camera_pages.h"
#include "ui/pages/camera_menu/function_page_keys.h"
#include "ui/pages/page_rows.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/style/button_defines.h"
#include "viewport/cameras/camera_com.h"

namespace KuvoLab {

using namespace PageRows;
using namespace FunctionPageKeys;
using CameraRows::Current;
using CameraRows::NodeEdit;
using Edit = pb::EditCameraNode;
using enum ButtonType;

namespace {

constexpr int kGroupRow = 4, kValueRow = 5, kToolRow = 6;

int Row(int offset) { return BottomMenuInfo::camUIIndex() + offset; }
/// The display switches address the selected camera, and so need no current one.
void QueueNodeEdit(const pb::EditCameraNode& edit) { PageRows::Queue(pb::Command::EditCameraNode, edit); }
bool Bit(int state, int bit) { return (state >> bit & 1) != 0; }

struct Toggle {
    const char* label;
    const char* keyLabel;
};
// The display switches, the safe-frame elements (by their bit) and the grid axes (by their bit), in row order.
constexpr Toggle kShows[] = {{"拍摄区域", "显示拍摄区域"}, {"轴向立方", "显示轴向立方"}, {"3D注解", "显示3D注解"}};
constexpr Toggle kBoxes[] = {{"小框", "安全框小框"}, {"大框", "安全框大框"}, {"网格", "安全框网格"}};
constexpr Toggle kGrids[] = {
    {"网格_X轴开关", "网格X轴开关"}, {"网格_Y轴开关", "网格Y轴开关"}, {"网格_Z轴开关", "网格Z轴开关"}};

/// The framing tools, in row order, and what each frames.
struct Framing {
    std::string_view label;
    pb::UpdateBoxShow::ShowType type;
};
constexpr Framing kFramings[] = {{"框显全部", pb::UpdateBoxShow::All},
                                 {"框显选定", pb::UpdateBoxShow::Select},
                                 {"框显脸部", pb::UpdateBoxShow::Face},
                                 {"框显左手", pb::UpdateBoxShow::LeftHand},
                                 {"框显右手", pb::UpdateBoxShow::RightHand}};

bool ShowFlag(const pb::CameraNode& node, int which) {
    return std::array{node.isshowrangesubline(), node.isshowaxiscube(), node.isshow3dtext()}[which];
}

std::string PlaneLabel(float value) {
    return fmt::format("{}/{}/{}", TwoPlaces(value), TwoPlaces(BMCameraFunctionViewInfo::kPlaneMin),
                       TwoPlaces(BMCameraFunctionViewInfo::kPlaneMax));
}
std::string CullLabel(float value) {
    return fmt::format("{}/{}/{}", TwoPlaces(value), TwoPlaces(BMCameraFunctionViewInfo::kCullMin),
                       TwoPlaces(BMCameraFunctionViewInfo::kCullMax));
}

void RefreshCombine(const Ref<BaseButtonCombine>& shown, int widget, int button, ButtonParams fields) {
    if (!shown) return;
    EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_COMBINE_BOTTOM, Row(kValueRow), widget, button, fields);
}

/// The number that a key of that label records; none for the clip planes, which have channels of their own.
std::vector<std::any> KeyedValue(const std::string& label) {
    const Ref<Kuvo3::ArchiveCamera> camera = Current();
    if (!camera) return {};
    const pb::CameraNode& node = camera->cameraNode();
    if (label == "截面透视距离") return {node.culldistance()};
    for (int i = 0; i < 3; ++i) {
        if (label == kShows[i].keyLabel) return {static_cast<int>(ShowFlag(node, i))};
        if (label == kGrids[i].keyLabel) return {static_cast<int>(Bit(node.gridstate(), i))};
        if (label == kBoxes[i].keyLabel) return {static_cast<int>(Bit(node.safeboxstate(), i + 1))};
    }
    return {};
}

}  // namespace

BMCameraFunctionViewInfo::BMCameraFunctionViewInfo()
    : keys("BMCameraFunctionViewInfo_animKey",
           {{"截面近截面", "cam_near", CameraKeyKind::Value, kValueRow},
            {"截面远截面", "cam_rear", CameraKeyKind::Value, kValueRow},
            {"截面透视距离", "CullDistance", CameraKeyKind::Value, kValueRow},
            {"显示拍摄区域", "IsShowRangeSubline", CameraKeyKind::Step, kValueRow},
            {"显示轴向立方", "IsShowAxisCube", CameraKeyKind::Step, kValueRow},
            {"显示3D注解", "IsShow3DText", CameraKeyKind::Step, kValueRow},
            {"网格X轴开关", "GridStateX", CameraKeyKind::Step, kValueRow},
            {"网格Y轴开关", "GridStateY", CameraKeyKind::Step, kValueRow},
            {"网格Z轴开关", "GridStateZ", CameraKeyKind::Step, kValueRow},
            {"安全框小框", "SafeBoxMinBox", CameraKeyKind::Step, kValueRow},
            {"安全框大框", "SafeBoxMaxBox", CameraKeyKind::Step, kValueRow},
            {"安全框网格", "SafeBoxGrid", CameraKeyKind::Step, kValueRow}},
           [](const std::string& label) { return KeyedValue(label); }) {
    keys.afterKeyRefresh = [this] { OnUndoFinish(); };
    EventManager::AddEventListener(EventKey<>{evtKey}, this, &BMCameraFunctionViewInfo::OnRootBtnClick);
    EventManager::AddEventListener(Clicks(subEvtKey), this, &BMCameraFunctionViewInfo::OnSubBtnClick);
    EventManager::AddEventListener(Clicks(shortcutKey), this, &BMCameraFunctionViewInfo::OnShortcutBtnClick);
    EventManager::AddEventListener(Clicks(showKey), this, &BMCameraFunctionViewInfo::OnShowBtnClick);
    EventManager::AddEventListener(Clicks(boxKey), this, &BMCameraFunctionViewInfo::OnBoxBtnClick);
    EventManager::AddEventListener(Clicks(gridKey), this, &BMCameraFunctionViewInfo::OnViewGridBtnClick);
    EventManager::AddEventListener(Texts(inputKey), this, &BMCameraFunctionViewInfo::OnNumInput);
    EventManager::AddEventListener(Clicks(keys.animKey), this, &BMCameraFunctionViewInfo::OnAnimKeyBtnClick);
    EventManager::AddEventListener(MODEL_EVENT::OnUndoFinish, this, &BMCameraFunctionViewInfo::OnStepUndone);
}

void BMCameraFunctionViewInfo::OnRootBtnClick() {
    std::vector<ButtonParams> groups;
    for (const char* label : {"快捷", "显示", "安全框", "网格", "截面"}) {
        groups.push_back(Labelled(label, ExtendToggle, ButtonState::UnSelected, subEvtKey));
    }
    Refresh(Row(kGroupRow), std::move(groups));
}

void BMCameraFunctionViewInfo::OnSubBtnClick(bool on, const std::any& parameter) {
    Remove(Row(kValueRow));
    if (!on) return;
    using Page = BMCameraFunctionViewInfo;
    static constexpr LabelRoute<Page> kGroups[] = {
        {"快捷",
         [](Page&) {
             std::vector<ButtonParams> tools;
             for (const char* tool : {"快捷视图", "历史视图", "框显视图"}) {
                 tools.push_back(Labelled(tool, ExtendToggle, ButtonState::UnSelected, shortcutKey));
             }
             tools.push_back(Button("锁定菜单", SingleToggle, ButtonState::UnSelected, UIEvent::MAIN_UI_LOCK_MENU.text,
                                    {}, &ButtonDefines::mainUILockColor));
             Refresh(Row(kValueRow), std::move(tools));
         }},
        {"截面",
         [](Page& page) {
             if (const Ref<Kuvo3::ArchiveCamera> camera = Current()) return page.UpdateCameraFar(camera->cameraNode());
             const std::vector<pb::CameraNode*> nodes = World::Com<Kuvo3::CameraCom>()->GetCameraIds3();
             const auto focused = std::ranges::find_if(nodes.rbegin(), nodes.rend(), &pb::CameraNode::is3dfocus);
             if (focused != nodes.rend()) page.UpdateCameraFar(**focused);
         }},
    };
    // The groups of the current camera's switches, each followed by its key button.
    using Line = std::vector<ButtonParams>;
    static constexpr LabelRoute<Page, const pb::CameraNode&, Line&> kSwitchGroups[] = {
        {"显示",
         [](Page& page, const pb::CameraNode& node, Line& row) {
             for (int i = 0; i < 3; ++i) {
                 row.push_back(Labelled(kShows[i].label, SingleToggle, OnOff(ShowFlag(node, i)), page.showKey));
                 row.push_back(page.keys.CreateKeyBtn(kShows[i].keyLabel));
             }
         }},
        {"安全框",
         [](Page& page, const pb::CameraNode& node, Line& row) {
             for (int bit = 1; bit <= 3; ++bit) {
                 row.push_back(Button(kBoxes[bit - 1].label, SingleToggle, OnOff(Bit(node.safeboxstate(), bit)),
                                      page.boxKey, bit));
                 row.push_back(page.keys.CreateKeyBtn(kBoxes[bit - 1].keyLabel));
             }
         }},
        {"网格",
         [](Page& page, const pb::CameraNode& node, Line& row) {
             for (int bit = 0; bit < 3; ++bit) {
                 const std::string id = kGrids[bit].label;
                 ButtonParams toggle = Button(id.substr(id.find('_') + 1), SingleToggle,
                                              OnOff(Bit(node.gridstate(), bit)), page.gridKey, id);
                 toggle.refreshID = id;
                 row.push_back(std::move(toggle));
                 row.push_back(page.keys.CreateKeyBtn(kGrids[bit].keyLabel));
             }
         }},
    };
    const std::string label = Text(parameter);
    if (const auto* group = FindRoute(kGroups, label)) return group->run(*this);
    const auto* switches = FindRoute(kSwitchGroups, label);
    const Ref<Kuvo3::ArchiveCamera> camera = Current();
    if (!switches || !camera) return;
    Line row;
    switches->run(*this, camera->cameraNode(), row);
    Refresh(Row(kValueRow), std::move(row));
}

void BMCameraFunctionViewInfo::UpdateCameraFar(const pb::CameraNode& node) {
    const ButtonParams filler = Button("开关", SingleToggle, ButtonState::Disable);
    const ButtonParams near[] = {filler,
                                 Button(PlaneLabel(node.near()), InputButton, ButtonState::Enable, inputKey, "近截面"),
                                 keys.CreateKeyBtn("截面近截面")};
    const ButtonParams far[] = {filler,
                                Button(PlaneLabel(node.far()), InputButton, ButtonState::Enable, inputKey, "远截面"),
                                keys.CreateKeyBtn("截面远截面")};
    const ButtonParams cull[] = {
        Button(CullLabel(node.culldistance()), InputButton, ButtonState::Enable, inputKey, "透视距离"),
        keys.CreateKeyBtn("截面透视距离")};
    const Ref<TripleButton> nearWidget = TripleButton::Create("近截面", 0, near);
    Refresh(Row(kValueRow),
            Combines{nearWidget, TripleButton::Create("远截面", 0, far), GroupButton::Create("透视距离", cull, true)});
    clipRow_ = nearWidget;
}

// ---- The view tools

void BMCameraFunctionViewInfo::OnShortcutBtnClick(bool on, const std::any& parameter) {
    using Page = BMCameraFunctionViewInfo;
    using Buttons = std::vector<std::pair<std::string, std::string>>;
    // Each tool: what its buttons do, told the part of their parameter after its label, and its buttons, each with
    // its label and parameter.
    static constexpr struct {
        std::string_view label;
        void (Page::*onButton)(const std::string& name);
        Buttons (*buttons)();
    } kTools[] = {
        {"快捷视图", &Page::OnShortcutViewBtnClick,
         [] {
             constexpr std::pair<const char*, pb::ShortcutViewType> kSides[] = {{"前视图", pb::FrontView},
                                                                                {"后视图", pb::BackView},
                                                                                {"顶视图", pb::TopView},
                                                                                {"左视图", pb::LeftView},
                                                                                {"右视图", pb::RightView}};
             Buttons buttons;
             for (const auto& [label, side] : kSides) {
                 buttons.emplace_back(label, fmt::format("快捷视图_{}", pb::ShortcutViewType_Name(side)));
             }
             return buttons;
         }},
        {"历史视图", &Page::OnHistoryViewBtnClick,
         [] {
             Buttons buttons;
             for (const char* label : {"上一角度", "下一角度"})
                 buttons.emplace_back(label, fmt::format("历史视图_{}", label));
             return buttons;
         }},
        {"框显视图", &Page::OnBoxViewBtnClick,
         [] {
             Buttons buttons;
             for (const Framing& framing : kFramings) {
                 buttons.emplace_back(std::string(framing.label), fmt::format("框显视图_{}", framing.label));
             }
             return buttons;
         }},
    };
    const std::vector<std::string> parts = Split(Text(parameter), "_");
    const auto* tool = FindRoute(kTools, parts[0]);
    if (parts.size() == 2) {
        if (tool) (this->*tool->onButton)(parts[1]);
        return;
    }
    if (parts.size() > 2) return;
    Remove(Row(kToolRow));
    if (!on) return;
    std::vector<ButtonParams> row;
    if (tool) {
        for (auto& [label, parameter] : tool->buttons()) {
            row.push_back(Button(label, SingleButton, ButtonState::UnSelected, shortcutKey, parameter));
        }
    }
    Refresh(Row(kToolRow), std::move(row));
}

void BMCameraFunctionViewInfo::OnShortcutViewBtnClick(const std::string& name) {
    const Ref<Kuvo3::ArchiveCamera> camera = Current();
    pb::ShortcutViewType side{};
    if (!camera || !pb::ShortcutViewType_Parse(name, &side)) return;
    pb::SetCameraShortcutViewType request;
    request.set_stype(side);
    request.set_targetindex(camera->cameraIndex);
    PageRows::Queue(pb::Command::SetCameraShortcutViewType, request);
}

void BMCameraFunctionViewInfo::OnHistoryViewBtnClick(const std::string& name) {
    const Ref<Kuvo3::ArchiveCamera> camera = Current();
    if (!camera) return;
    const std::string id = camera->cameraNode().name();
    if (name == "上一角度") World::Com<Kuvo3::OperStackCom>()->UndoCamera(id);
    if (name == "下一角度") World::Com<Kuvo3::OperStackCom>()->RedoCamera(id);
}

void BMCameraFunctionViewInfo::OnBoxViewBtnClick(const std::string& name) {
    const Ref<Kuvo3::ArchiveCamera> camera = Current();
    if (!camera) return;
    const auto framing = std::ranges::find(kFramings, name, &Framing::label);
    if (framing == std::end(kFramings)) return;
    pb::UpdateBoxShow request;
    request.set_stype(framing->type);
    request.set_cname(camera->cameraNode().name());
    request.set_index(-1);
    PageRows::Queue(pb::Command::UpdateBoxShow, request);
}

// ---- Switches and values

void BMCameraFunctionViewInfo::OnShowBtnClick(bool on, const std::any& parameter) {
    constexpr Edit::OperType kOperations[] = {Edit::SetIsShowRangeSubline, Edit::SetIsShowAxisCube,
                                              Edit::SetIsShowNote3D};
    const std::string label = Text(parameter);
    const auto show = std::ranges::find(kShows, label, [](const Toggle& toggle) { return std::string(toggle.label); });
    if (show == std::end(kShows)) return;
    Edit edit = NodeEdit(kOperations[show - std::begin(kShows)]);
    edit.set_optbool(on);
    QueueNodeEdit(std::move(edit));
}

void BMCameraFunctionViewInfo::OnBoxBtnClick(bool on, const std::any& kind) {
    const Ref<Kuvo3::ArchiveCamera> camera = Current();
    const int* bit = std::any_cast<int>(&kind);
    if (!camera || !bit) return;
    const int state = camera->cameraNode().safeboxstate();
    Edit edit = NodeEdit(Edit::SetSafeBoxStatu);
    edit.set_optvalue(static_cast<float>(on ? state | 1 << *bit : state & ~(1 << *bit)));
    QueueNodeEdit(std::move(edit));
}

void BMCameraFunctionViewInfo::OnViewGridBtnClick(bool on, const std::any& id) {
    const Ref<Kuvo3::ArchiveCamera> camera = Current();
    if (!camera) return;
    const std::string axis = Text(id);
    const int bit = axis == "网格_X轴开关" ? 0 : axis == "网格_Y轴开关" ? 1 : 2;
    const int state = camera->cameraNode().gridstate();
    Edit edit = NodeEdit(Edit::SetGridState);
    edit.set_optvalue(static_cast<float>(on ? state | 1 << bit : state & ~(1 << bit)));
    QueueNodeEdit(std::move(edit));
}

namespace {

void SendDistance(Edit::OperType operType, float value) {
    Edit edit = NodeEdit(operType);
    edit.set_optvalue(value);
    QueueNodeEdit(std::move(edit));
}

}  // namespace

void BMCameraFunctionViewInfo::OnNumInput(const std::string& text, const std::any& parameter) {
    const std::optional<float> typed = platform::TryParse<float>(text);
    if (!Current() || !typed) return;
    using Page = BMCameraFunctionViewInfo;
    static constexpr struct {
        std::string_view label;
        void (Page::*type)(float typed);
    } kFields[] = {{"近截面", &Page::OnCameraNearPlanInputChange},
                   {"远截面", &Page::OnCameraFarPlanInputChange},
                   {"透视距离", &Page::OnCameraCullDistanceInputChange}};
    if (const auto* field = FindRoute(kFields, Text(parameter))) (this->*field->type)(*typed);
}

// Each plane is a position on its own range of distances, the near one 0.01 to 10 m and the far one 200 to 400 m, so
// the near plane never reaches the far one, and typing one plane leaves the other where the user put it.

void BMCameraFunctionViewInfo::OnCameraNearPlanInputChange(float typed) {
    if (Current()) SendDistance(Edit::SetNearPlan, std::clamp(typed, kPlaneMin, kPlaneMax));
}

void BMCameraFunctionViewInfo::OnCameraFarPlanInputChange(float typed) {
    if (Current()) SendDistance(Edit::SetFarPlan, std::clamp(typed, kPlaneMin, kPlaneMax));
}

void BMCameraFunctionViewInfo::OnCameraCullDistanceInputChange(float typed) {
    if (Current()) SendDistance(Edit::SetCullDistance, std::clamp(typed, kCullMin, kCullMax));
}

// ---- Keys

void BMCameraFunctionViewInfo::OnAnimKeyBtnClick(bool, const std::any& parameter) {
    const std::string label = Text(parameter);
    if (label != "截面近截面" && label != "截面远截面") return;
    const Ref<Kuvo3::ArchiveCamera> current = Current();
    const Ref<Kuvo3::ArchiveCamera> camera =
        current ? Kuvo3::CameraCom::FindCamera(current->cameraNode().name()) : nullptr;
    if (!camera) return;
    const bool isFar = label == "截面远截面";
    KeyClipPlane(*camera, isFar, isFar ? camera->cameraNode().far() : camera->cameraNode().near());
    CameraKeys::UpdateBtnViews(kValueRow, label + "key", keys.GetKeyViews(label));
}

void BMCameraFunctionViewInfo::OnStepUndone(pb::Command::Method method) {
    if (method == pb::Command::EditCameraNode) OnUndoFinish();
}

void BMCameraFunctionViewInfo::OnUndoFinish() {
    const Ref<Kuvo3::ArchiveCamera> camera = Current();
    if (!camera) return;
    const pb::CameraNode& node = camera->cameraNode();
    RefreshCombine(clipRow_, 0, 1, LabelOnly(PlaneLabel(node.near())));
    RefreshCombine(clipRow_, 1, 1, LabelOnly(PlaneLabel(node.far())));
    RefreshCombine(clipRow_, 2, 0, LabelOnly(CullLabel(node.culldistance())));
    for (int bit = 0; bit < 3; ++bit) {
        EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_BOTTOM_BY_ID, Row(kValueRow), std::string(kGrids[bit].label),
                           StateOnly(OnOff(Bit(node.gridstate(), bit))));
    }
    for (int i = 0; i < 3; ++i) {
        EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_BOTTOM, Row(kValueRow), std::string(kShows[i].label),
                           StateOnly(OnOff(ShowFlag(node, i))));
        EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_BOTTOM, Row(kValueRow), std::string(kBoxes[i].label),
                           StateOnly(OnOff(Bit(node.safeboxstate(), i + 1))));
    }
}

}  // namespace KuvoLab
