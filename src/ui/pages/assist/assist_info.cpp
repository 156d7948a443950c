// The assist page's view aids: the default view's shortcut, history and framing views, its display switches, grid
// axes and clipping planes, and the mask frame. Everything but the view history and the frame-rate overlay goes out
// as a command for the default view camera.

#include <cmath>

#include "animation/curves/anim_chanel.h"
#include "animation/keys/anim_com.h"
#include "core/undo/oper_stack_com.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "platform/base/text.h"
#include "platform/canvas/frame_rate_overlay.h"
#include "scene/actors/archive_actor.h"
#include "scene/cameras/archive_camera.h"
#include "ui/editor_keys.h"
#include "ui/pages/assist/assist_pages.h"
#include "ui/pages/page_rows.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/style/button_defines.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/selection/selected_target.h"

namespace KuvoLab {

using namespace PageRows;
using enum ButtonType;
using Page = BottomMenuAssistInfo;

namespace {

// Builds the assist page's nested button rows and turns their clicks into queued commands. Rows
// are numbered by depth: a tab of the first row opens row 3, a group there opens row 4, and a
// shortcut tool opens row 5. A view button's parameter is a path joined with underscores, so one
// handler can tell from its pieces how deep the click was. Rows take their on or off state from
// the default view camera's settings when they are built. The mask frame also keeps a working copy
// in the page's fields, which ShowMaskRows must load before the mask handlers change and send it.
constexpr std::string_view kDefaultCamera = "c_0";

// Null when the world has no CameraCom, so callers test it and fall back to switches that are off.
// They read it afresh for each row or click and do not keep the pointer.
const pb::CameraNode* DefaultSettings() {
    const Ref<CameraCom> cameras = World::Com<CameraCom>();
    return cameras ? cameras->GetDefaulCameraNode() : nullptr;
}

// One message serves all settings: a switch travels in optbool and a number in optvalue, and the
// type says which one counts. Callers that set a number therefore pass false for the flag, and the
// axis cube switch leaves the number at 0.
void SendCamera(pb::EditCameraNode::OperType type, bool on, float value = 0) {
    pb::EditCameraNode edit;
    edit.set_ctype(pb::EditCameraNode::DefaultView);
    edit.set_opertype(type);
    edit.set_optbool(on);
    edit.set_optvalue(value);
    Queue(pb::Command::EditCameraNode, edit);
}

// The label is only what the button shows. The click carries the enum's generated name, which
// OnViewAction parses back into the type.
struct ShortcutView {
    const char* label;
    pb::ShortcutViewType type;
};
constexpr ShortcutView kShortcutViews[] = {
    {"前视图", pb::FrontView}, {"后视图", pb::BackView},  {"顶视图", pb::TopView},
    {"左视图", pb::LeftView},  {"右视图", pb::RightView},
};

// Here the label is also the last piece of the button's parameter. OnViewAction compares it with
// this same table, so labels must stay unique and free of underscores, or the path would split
// into too many pieces.
struct Framing {
    const char* label;
    pb::UpdateBoxShow::ShowType type;
};
constexpr Framing kFramings[] = {
    {"框显全部", pb::UpdateBoxShow::All},       {"框显选定", pb::UpdateBoxShow::Select},
    {"框显脸部", pb::UpdateBoxShow::Face},      {"框显左手", pb::UpdateBoxShow::LeftHand},
    {"框显右手", pb::UpdateBoxShow::RightHand},
};

// Sides are given for a landscape frame, and OnMaskBtnClick swaps them for a portrait one. The
// labels must match the strings that RatioOf returns, or ShowMaskRows lights no ratio.
struct MaskRatio {
    const char* label;
    int w, h;
};
constexpr MaskRatio kRatios[] = {{"正方形", 1, 1}, {"16:9", 16, 9}, {"5:4", 5, 4}, {"7:5", 7, 5}, {"4:3", 4, 3}};

/// The face and hand framings look at one actor: the selected one, or else the nearest of all.
int FramedActor() {
    // Both an empty selection and a selected object without an ArchiveActor end in -1, which
    // stands for no chosen actor.
    const Ref<GoEntity> entity = Ring::Get().GetGoEntity<SelectedTarget>();
    if (!entity) return -1;
    const Ref<ArchiveActor> actor = entity->GetObject().GetComponent<ArchiveActor>();
    return actor ? actor->index : -1;
}

}  // namespace

// Each row family has its own key, and the kind of event fixes the handler's first argument:
// clicks bring a bool, texts a string and values an int. A button built with a key that is not
// registered here never reaches this page's handlers.
BottomMenuAssistInfo::BottomMenuAssistInfo() {
    EventManager::AddEventListener(Clicks(evtKey), this, &Page::OnFirstBtnClick);
    EventManager::AddEventListener(Clicks(viewKey), this, &Page::OnViewBtnClick);
    EventManager::AddEventListener(Clicks(gridKey), this, &Page::OnViewGridBtnClick);
    EventManager::AddEventListener(Texts(floatKey), this, &Page::OnFloatButtonClick);
    EventManager::AddEventListener(Clicks(crossEvtKey), this, &Page::OnCrossBtnClick);
    EventManager::AddEventListener(Clicks(maskKey), this, &Page::OnMaskBtnClick);
    EventManager::AddEventListener(Values(valueKey), this, &Page::OnValueButtonClick);
    EventManager::AddEventListener(Clicks(textKey), this, &Page::On3DTextBtnClick);
    EventManager::AddEventListener(Texts(textAreaKey), this, &Page::OnTextAreaValueChanged);
    EventManager::AddEventListener(Clicks(locateKey), this, &Page::OnLocatorBtnClick);
    EventManager::AddEventListener(Clicks(controllKey), this, &Page::OnAssistControllerBtnClick);
    EventManager::AddEventListener(Clicks(pathKey), this, &Page::OnPathBtnClick);
}

// The deeper rows are removed for an off click too, so switching a tab off closes what it had
// opened. Only an on click goes on to build new rows.
void BottomMenuAssistInfo::OnFirstBtnClick(bool isOn, const std::any& parameter) {
    Remove(2);
    if (!isOn) return;
    using Page = BottomMenuAssistInfo;
    // The labels are matched exactly against the button's parameter, and one that is not in the
    // table opens nothing. The handlers for notes, the gizmo and locators read their own state
    // when they build their rows.
    static constexpr LabelRoute<Page> kRoutes[] = {
        {"视图",
         [](Page&) {
             std::vector<ButtonParams> row;
             for (const char* view : {"快捷", "显示", "网格", "截面"}) {
                 row.push_back(Labelled(view, ExtendToggle, ButtonState::UnSelected, viewKey));
             }
             Add(3, std::move(row));
         }},
        {"遮罩门", [](Page& page) { page.ShowMaskRows(); }},
        {"3D注解", [](Page& page) { page.Refresh3DTextArea(); }},
        {"辅助控制", [](Page& page) { page.ShowControllerRow(); }},
        {"定位器", [](Page& page) { page.ShowLocatorRows(); }},
    };
    if (const auto* route = FindRoute(kRoutes, Text(parameter))) route->run(*this);
}

// The number of pieces decides the level. "快捷" alone is a group and opens row 4, "快捷_历史视图" goes to
// OnViewSubRow, and "快捷_历史视图_上一角度" goes to OnViewAction. Three pieces under another group, or more
// than three, do nothing.
void BottomMenuAssistInfo::OnViewBtnClick(bool isOn, const std::any& parameter) {
    const std::vector<std::string> pieces = Split(Text(parameter), "_");
    if (pieces.size() == 2) {
        OnViewSubRow(isOn, pieces[1]);
        return;
    }
    if (pieces.size() == 3 && pieces[0] == "快捷") {
        OnViewAction(pieces[1], pieces[2]);
        return;
    }
    if (pieces.size() != 1) return;
    Remove(4);
    if (!isOn) return;
    // Each group of the view row opens its row of tools.
    static constexpr LabelRoute<Page> kGroups[] = {
        {"快捷",
         [](Page&) {
             // This button posts on the main UI's lock event instead of viewKey, so its click does
             // not come back to OnViewBtnClick.
             ButtonParams lock = Button("锁定菜单", SingleToggle, ButtonState::UnSelected,
                                        UIEvent::MAIN_UI_LOCK_MENU.text, {}, &ButtonDefines::mainUILockColor);
             Refresh(
                 4,
                 std::vector<ButtonParams>{
                     Button("快捷视图", ExtendToggle, ButtonState::UnSelected, viewKey, std::string("快捷_快捷视图")),
                     Button("历史视图", ExtendToggle, ButtonState::UnSelected, viewKey, std::string("快捷_历史视图")),
                     Button("框显视图", ExtendToggle, ButtonState::UnSelected, viewKey, std::string("快捷_框显视图")),
                     lock,
                 });
         }},
        {"显示",
         [](Page&) {
             // The frame rate switch asks the overlay itself, while the other two show the
             // camera's settings and read as off when there are none.
             const pb::CameraNode* settings = DefaultSettings();
             Refresh(4, std::vector<ButtonParams>{
                            Button("消耗详情", SingleToggle, OnOff(platform::FrameRateOverlay::IsShown()), viewKey,
                                   std::string("显示_消耗详情")),
                            Button("轴向立方", SingleToggle, OnOff(settings && settings->isshowaxiscube()), viewKey,
                                   std::string("显示_轴向立方")),
                            Button("3D注解", SingleToggle, OnOff(settings && settings->isshow3dtext()), viewKey,
                                   std::string("显示_3D注解")),
                        });
         }},
        {"网格",
         [](Page&) {
             const pb::CameraNode* settings = DefaultSettings();
             // The grid state is a bit mask with X in bit 0, Y in bit 1 and Z in bit 2. A state of
             // 5, binary 101, shows X and Z on and Y off. The order of the names in the loop must
             // therefore follow the bits.
             const int grid = settings ? settings->gridstate() : 0;
             std::vector<ButtonParams> row;
             int bit = 0;
             for (const char* axis : {"X轴开关", "Y轴开关", "Z轴开关"}) {
                 row.push_back(
                     Button(axis, SingleToggle, OnOff((grid >> bit++ & 1) != 0), gridKey, std::string("网格_") + axis));
             }
             Refresh(4, std::move(row));
         }},
        {"截面",
         [](Page& page) {
             // The planes are read from the camera whose index is 0. Without a CameraCom or such a
             // node, row 4 stays as the removal above left it.
             const Ref<CameraCom> cameras = World::Com<CameraCom>();
             if (!cameras) return;
             for (const pb::CameraNode* node : cameras->GetCameraIds3()) {
                 if (node && node->cameraindex() == 0) page.UpdateCameraFar(node->near(), node->far());
             }
         }},
    };
    if (const auto* group = FindRoute(kGroups, pieces[0])) group->run(*this);
}

// Handles the second level for two groups at once. Row 5 is cleared first, so only one tool's
// views can be open.
void BottomMenuAssistInfo::OnViewSubRow(bool isOn, const std::string& name) {
    Remove(5);
    // The shortcut group's tools, each with its row of views, and the display switches, which clear that row.
    static constexpr struct {
        std::string_view label;
        std::vector<ButtonParams> (*row)();
    } kTools[] = {
        {"快捷视图",
         [] {
             std::vector<ButtonParams> row;
             for (const ShortcutView& view : kShortcutViews) {
                 // The parameter ends in the enum's name, for example "快捷_快捷视图_FrontView", so that
                 // it does not depend on the Chinese label.
                 row.push_back(Button(view.label, SingleButton, ButtonState::UnSelected, viewKey,
                                      "快捷_快捷视图_" + pb::ShortcutViewType_Name(view.type)));
             }
             return row;
         }},
        {"历史视图",
         [] {
             std::vector<ButtonParams> row;
             for (const char* step : {"上一角度", "下一角度"}) {
                 row.push_back(Button(step, SingleButton, ButtonState::UnSelected, viewKey,
                                      std::string("快捷_历史视图_") + step));
             }
             return row;
         }},
        {"框显视图",
         [] {
             std::vector<ButtonParams> row;
             for (const Framing& framing : kFramings) {
                 row.push_back(Button(framing.label, SingleButton, ButtonState::UnSelected, viewKey,
                                      std::string("快捷_框显视图_") + framing.label));
             }
             return row;
         }},
    };
    // The overlay belongs to the platform layer and is switched directly; the other two change
    // camera settings and go out as commands. "3D注解" is also a tab of the first row, but that one
    // arrives through evtKey, so the two do not meet.
    static constexpr LabelRoute<Page, bool> kSwitches[] = {
        {"消耗详情", [](Page&, bool on) { platform::FrameRateOverlay::Show(on); }},
        {"轴向立方", [](Page&, bool on) { SendCamera(pb::EditCameraNode::SetIsShowAxisCube, on); }},
        {"3D注解", [](Page&, bool on) { SendCamera(pb::EditCameraNode::SetIsShowNote3D, on); }},
    };
    // A tool acts only when switched on, since the removal above has already closed its row. A
    // display switch must run for both states, or turning it off would change nothing.
    if (const auto* tool = FindRoute(kTools, name)) {
        if (isOn) Refresh(5, tool->row());
        return;
    }
    if (const auto* toggle = FindRoute(kSwitches, name)) toggle->run(*this, isOn);
    Refresh(5, std::vector<ButtonParams>{});
}

// Runs the last level of the shortcut group. The default camera is looked up first, and without it
// none of the three tools acts, not even the history, which uses only the camera's name.
void BottomMenuAssistInfo::OnViewAction(const std::string& group, const std::string& name) {
    const Ref<ArchiveCamera> camera = CameraCom::FindCamera(kDefaultCamera);
    if (!camera) return;
    static constexpr LabelRoute<Page, const ArchiveCamera&, const std::string&> kTools[] = {
        {"快捷视图",
         [](Page&, const ArchiveCamera& camera, const std::string& name) {
             pb::ShortcutViewType type = pb::DefaultView;
             // The name must be one that ShortcutViewType_Name gave when the row was built.
             // Anything else fails to parse and sends no command.
             if (!pb::ShortcutViewType_Parse(name, &type)) return;
             pb::SetCameraShortcutViewType view;
             view.set_targetindex(camera.cameraIndex);
             view.set_stype(type);
             Queue(pb::Command::SetCameraShortcutViewType, view);
         }},
        {"历史视图",
         [](Page&, const ArchiveCamera&, const std::string& name) {
             const Ref<OperStackCom> history = World::Com<OperStackCom>();
             if (!history) return;
             // These steps call the camera history directly instead of queueing a command. The
             // labels must match those that OnViewSubRow puts into the parameters.
             if (name == "上一角度") history->UndoCamera(std::string(kDefaultCamera));
             if (name == "下一角度") history->RedoCamera(std::string(kDefaultCamera));
         }},
        {"框显视图",
         [](Page&, const ArchiveCamera&, const std::string& name) {
             for (const Framing& framing : kFramings) {
                 if (name != framing.label) continue;
                 pb::UpdateBoxShow frame;
                 frame.set_cname(std::string(kDefaultCamera));
                 frame.set_stype(framing.type);
                 // Only the face and the hands need an actor, so only they send FramedActor's
                 // index. With actor 3 selected, "框显脸部" sends 3, while "框显全部" and "框显选定" send 0.
                 const bool onePart = framing.type == pb::UpdateBoxShow::Face ||
                                      framing.type == pb::UpdateBoxShow::LeftHand ||
                                      framing.type == pb::UpdateBoxShow::RightHand;
                 frame.set_index(onePart ? FramedActor() : 0);
                 Queue(pb::Command::UpdateBoxShow, frame);
             }
         }},
    };
    if (const auto* tool = FindRoute(kTools, group)) tool->run(*this, *camera, name);
}

void BottomMenuAssistInfo::OnViewGridBtnClick(bool isOn, const std::any& parameter) {
    const std::string name = Text(parameter);
    // The bit numbers must match the order in which the grid row was built. Any name other than
    // the X and Y switches counts as Z.
    const int bit = name == "网格_X轴开关" ? 0 : name == "网格_Y轴开关" ? 1 : 2;
    const pb::CameraNode* settings = DefaultSettings();
    int grid = settings ? settings->gridstate() : 0;
    // Only the clicked axis changes. From 5 (X and Z), switching Y on gives 5 | 2 = 7, and
    // switching X off gives 5 & ~1 = 4. The result travels as a float, which holds such small
    // whole numbers exactly.
    grid = isOn ? grid | (1 << bit) : grid & ~(1 << bit);
    SendCamera(pb::EditCameraNode::SetGridState, false, static_cast<float>(grid));
}

// ---- Clipping planes. Both are the camera's own 0 to 100 settings, which it maps onto its near range (0.01 to 10 m)
// and its far range (200 to 400 m), as the camera pages show them. The record is left to the command, which keeps the
// value it replaces for undo; a row rebuilt before the command has run shows the values that are on their way.

void BottomMenuAssistInfo::UpdateCameraFar(float near, float far) {
    // The text packs the current value and its two limits, so 30 becomes "30/0/100". The parameter
    // names the plane, which OnFloatButtonClick uses to choose between SetNear and SetFar.
    auto input = [](float value, const char* parameter) {
        return Button(fmt::format("{}/0/100", value), InputButton, ButtonState::Enable, floatKey,
                      std::string(parameter));
    };
    const std::vector<ButtonParams> nearRow{
        Button("开关", SingleToggle, ButtonState::Disable, crossEvtKey),
        input(near, "近截面"),
        Button("key", SingleButton, ButtonState::Enable, crossEvtKey, std::string("近截面Key")),
    };
    const std::vector<ButtonParams> farRow{
        Button("开关", SingleToggle, ButtonState::Disable, crossEvtKey),
        input(far, "远截面"),
        Button("key", SingleButton, ButtonState::Enable, crossEvtKey, std::string("远截面Key")),
    };
    const std::vector<ButtonParams> reset{
        Button("重置", SingleButton, ButtonState::UnSelected, crossEvtKey, std::string("重置"))};
    Refresh(4, Combines{TripleButton::Create("近截面", 4, nearRow), TripleButton::Create("远截面", 4, farRow),
                        ManyButton::Create(reset, 4)});
}

// The near plane is sent first, then compared with the stored far one. With far at 20, a near of
// 30 also sends far 30 and rebuilds both rows at 30. With far at 40, only near is sent and the
// rows stay as they are.
void BottomMenuAssistInfo::SetNear(float value) {
    SendCamera(pb::EditCameraNode::SetNearPlan, false, value);
    // The far setting follows, so that the near one never passes it.
    const pb::CameraNode* settings = DefaultSettings();
    if (!settings || value <= settings->far()) return;
    SendCamera(pb::EditCameraNode::SetFarPlan, false, value);
    UpdateCameraFar(value, value);
}

// Mirrors SetNear: a far value below the stored near one pulls near down with it. With near at 30,
// a far of 10 sends 10 for both planes.
void BottomMenuAssistInfo::SetFar(float value) {
    SendCamera(pb::EditCameraNode::SetFarPlan, false, value);
    const pb::CameraNode* settings = DefaultSettings();
    if (!settings || value >= settings->near()) return;
    SendCamera(pb::EditCameraNode::SetNearPlan, false, value);
    UpdateCameraFar(value, value);
}

void BottomMenuAssistInfo::OnFloatButtonClick(const std::string& text, const std::any& parameter) {
    const std::optional<float> value = platform::TryParse<float>(text);
    // Text that does not parse as a number is dropped without a command.
    if (!value) return;
    const std::string name = Text(parameter);
    if (name == "近截面") SetNear(*value);
    if (name == "远截面") SetFar(*value);
}

void BottomMenuAssistInfo::OnCrossBtnClick(bool, const std::any& parameter) {
    static constexpr LabelRoute<Page> kRoutes[] = {
        {"重置",
         [](Page& page) {
             // A new camera's own pair, which needs no following.
             SendCamera(pb::EditCameraNode::SetNearPlan, false, ArchiveCamera::kNewNear);
             SendCamera(pb::EditCameraNode::SetFarPlan, false, ArchiveCamera::kNewFar);
             page.UpdateCameraFar(ArchiveCamera::kNewNear, ArchiveCamera::kNewFar);
         }},
        {"近截面Key", [](Page& page) { page.KeyClipPlane(true); }},
        {"远截面Key", [](Page& page) { page.KeyClipPlane(false); }},
    };
    if (const auto* route = FindRoute(kRoutes, Text(parameter))) route->run(*this);
}

// The key goes to the camera named by curVCameraId, whereas the rows edit the default view camera.
// The value keyed is what that camera reports now, not the number in the input field.
void BottomMenuAssistInfo::KeyClipPlane(bool near) {
    const Ref<CameraCom> cameras = World::Com<CameraCom>();
    if (!cameras) return;
    const Ref<ArchiveCamera> camera = CameraCom::FindCamera(cameras->curVCameraId);
    if (!camera) return;
    const std::any value = near ? camera->CameraNear() : camera->CameraFar();
    // The channel must go with the plane that was read, and both follow the same flag. The span
    // points at the local value, so it is good only during this call.
    AnimCom::AddExtraKey(0, Ref<Transform>(camera->GetTransform()), nullptr,
                         near ? ANIM_CHANEL::cam_near : ANIM_CHANEL::cam_rear, std::span(&value, 1));
    // Posted after the key has been added, so that a listener redrawing the timeline can find it.
    EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
}

// ---- The mask frame

std::string BottomMenuAssistInfo::RatioOf(float width, float height) {
    // In floating point, so that an empty frame gives no number and falls through to the square.
    const float ratio = std::max(width, height) / std::min(width, height);
    // The limits lie just under each ratio and must be tested from the largest down, since 16:9 at
    // about 1.78 would pass all of them. 7:5 is 1.4, 4:3 about 1.33 and 5:4 1.25. Taking the
    // longer side over the shorter gives 9 by 16 the same name as 16 by 9.
    if (ratio > 1.7f) return "16:9";
    if (ratio > 1.35f) return "7:5";
    if (ratio > 1.3f) return "4:3";
    if (ratio > 1.2f) return "5:4";
    return "正方形";
}

void BottomMenuAssistInfo::ShowMaskRows() {
    // Loads the working copy that the mask handlers change, including the camera index that the
    // command is sent to. Without settings, the fields keep their last values and the rows show
    // those.
    if (const pb::CameraNode* settings = DefaultSettings()) {
        w = settings->maskwidth();
        h = settings->maskheight();
        opacity = settings->maskopacity();
        isMaskOn = settings->maskison();
        curCamID = settings->cameraindex();
    }
    const std::string ratio = RatioOf(static_cast<float>(w), static_cast<float>(h));
    const std::vector<ButtonParams> onOff{Button("关/开", SingleToggle, OnOff(isMaskOn), maskKey, std::string("开关"),
                                                 &ButtonDefines::mainUIToggleColor)};
    const std::vector<ButtonParams> alpha{
        Button(fmt::format("{}", opacity), ValueButton, ButtonState::Enable, valueKey, std::string("透明度"))};
    // Lit when the frame is taller than wide. It is worked out from the sides themselves, and a
    // square counts as landscape.
    const std::vector<ButtonParams> orientation{
        Button("横向/纵向", SingleToggle, OnOff(w < h), maskKey, std::string("横向/纵向"))};
    std::vector<ButtonParams> ratios;
    for (const MaskRatio& choice : kRatios) {
        ratios.push_back(Labelled(choice.label, GroupToggle2, OnOff(ratio == choice.label), maskKey));
    }
    Refresh(3, Combines{ManyButton::Create(onOff, 3), GroupButton::Create("透明度", alpha),
                        ManyButton::Create(orientation, 3), GroupButton::Create("单选", ratios)});
}

void BottomMenuAssistInfo::OnMaskBtnClick(bool isOn, const std::any& parameter) {
    const std::string label = Text(parameter);
    if (label == "开关") {
        isMaskOn = isOn;
    } else if (label == "横向/纵向") {
        isVer = isOn;
        // Swapping keeps the ratio and turns the frame, so 16 by 9 becomes 9 by 16.
        std::swap(w, h);
    } else {
        for (const MaskRatio& choice : kRatios) {
            if (label != choice.label) continue;
            // An off click on a ratio returns before anything is sent, because only the ratio
            // switched on sets the frame.
            if (!isOn) return;
            w = isVer ? choice.h : choice.w;
            h = isVer ? choice.w : choice.h;
        }
    }
    SetHollowOutMask();
}

void BottomMenuAssistInfo::OnValueButtonClick(int value, const std::any& label) {
    if (Text(label) != "透明度") return;
    // The slider gives whole numbers, and the field takes them as they come, without scaling.
    opacity = static_cast<float>(value);
    SetHollowOutMask();
}

// The command carries the whole frame and not just the change, so each handler updates its own
// field first and then calls this.
void BottomMenuAssistInfo::SetHollowOutMask() {
    pb::CameraHollowOutMask mask;
    mask.set_index(curCamID);
    mask.set_ison(isMaskOn);
    mask.set_w(w);
    mask.set_h(h);
    mask.set_opacity(opacity);
    Queue(pb::Command::SetCameraHollowOutMask, mask);
}

}  // namespace KuvoLab
