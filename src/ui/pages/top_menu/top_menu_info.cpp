/*
 * Builds the button rows of the top menu for the selected kind of object and turns taps into
 * events, queued commands or further rows. A table made once holds a template row per ObjType;
 * GetInfo copies one, stamps each button with the click event and its label, and adjusts it to the
 * live scene. OnBtnClick looks that label up in a route table, so labels serve as keys as well as
 * text and must agree in both tables. Sub-rows carry keys of their own, and scene changes leave as
 * commands through NativeBridge.
 */
#include "ui/pages/top_menu/top_menu_info.h"

#include <cmath>

#include "actor/editing/edit_mode_com.h"
#include "actor/rig/morph/morph_component.h"
#include "animation/appreciation/appreciation_mode_com.h"
#include "common/models/game_model.h"
#include "common/timers/global_time_com.h"
#include "core/bus/native_bridge.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "core/world/world.h"
#include "messages/Operation.pb.h"
#include "platform/canvas/button.h"
#include "render/painting/painting_com.h"
#include "scene/archive/archive_base.h"
#include "scene/cameras/archive_camera.h"
#include "scene/lights/archive_light.h"
#include "scene/prefabs/prefab_com.h"
#include "scene/props/prop_com.h"
#include "scene/quads/archive_quad.h"
#include "ui/coordinator/kuvo_lab_manager.h"
#include "ui/editor_keys.h"
#include "ui/pages/page_rows.h"
#include "ui/pages/top_menu/top_menu_copy_info.h"
#include "ui/pages/top_menu/top_menu_prop_animation_info.h"
#include "ui/pages/top_menu/top_menu_restart_info.h"
#include "ui/pages/top_menu/top_menu_tools.h"
#include "ui/panels/artwork/artwork_panels.h"
#include "ui/panels/channel_box/channel_box_view.h"
#include "ui/panels/outliner/over_view.h"
#include "ui/timeline/time_line.h"
#include "ui/views/left_bar.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/style/button_defines.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace KuvoLab {

namespace {

// The event and payload stay empty here because GetInfo fills them in for table rows. A button
// built outside the table must set both itself, as FollowWithView does.
ButtonParams Entry(std::string label, ButtonType type, ButtonState state, bool look = false) {
    return PageRows::Button(std::move(label), type, state, {}, {}, look ? &ButtonDefines::mainUIToggleColor : nullptr);
}
// Gives the bare bool argument of Entry a readable name in the table.
constexpr bool kLook = true;
ButtonParams Single(std::string label, ButtonState state = ButtonState::Enable) {
    return Entry(std::move(label), ButtonType::SingleButton, state);
}
ButtonParams Extend(std::string label, ButtonState state) {
    return Entry(std::move(label), ButtonType::ExtendToggle, state);
}
ButtonParams Toggle(std::string label, ButtonState state = ButtonState::UnSelected) {
    return Entry(std::move(label), ButtonType::SingleToggle, state, kLook);
}

/// "打组" to "删除", which most object rows share; `change` adjusts one of them.
std::vector<ButtonParams> CommonRun(const std::function<void(ButtonParams&)>& change = {}) {
    std::vector<ButtonParams> run{Single("打组"),
                                  Extend("复制", ButtonState::Enable),
                                  Single("粘贴"),
                                  Entry("解锁/锁定", ButtonType::SingleToggle, ButtonState::Enable, kLook),
                                  Entry("隐藏/显示", ButtonType::SingleToggle, ButtonState::Selected, kLook),
                                  Extend("删除", ButtonState::Enable)};
    // The default `change` is an empty std::function, and calling one throws, so it is tested
    // first.
    if (change) std::ranges::for_each(run, change);
    return run;
}

// `before` is taken by value and grows into the result. For a prop that gives 1 + 6 + 3 = 10
// buttons.
std::vector<ButtonParams> Row(std::vector<ButtonParams> before, std::vector<ButtonParams> run,
                              std::vector<ButtonParams> after) {
    before.insert(before.end(), run.begin(), run.end());
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

// Returns a change for CommonRun that touches the button with this label and leaves the rest
// alone; a label that matches nothing is silently ignored. The lambda keeps a string_view, so the
// text must outlive it, which the literals passed in the table do.
std::function<void(ButtonParams&)> Starts(std::string_view label, ButtonState state) {
    return [label, state](ButtonParams& button) {
        if (button.name == label) button.beginState = state;
    };
}

// The start states here are defaults: panel toggles and a few selection-dependent buttons get
// theirs from the scene in GetInfo. A kind without an entry has no row at all.
std::map<ObjType, std::vector<ButtonParams>> MakeTable() {
    using enum ObjType;
    using S = ButtonState;
    // Fills a place in the row without offering an action. Its label does have a route, but that
    // route acts for ObjType::None alone.
    const auto disabledDot = [] { return Single(".", S::Disable); };
    std::map<ObjType, std::vector<ButtonParams>> table{
        {None,
         {Single("退出工具"), Toggle("总览"), Toggle("时间线"), Toggle("图层"), Toggle("大纲"), Toggle("通道盒"),
          Toggle("保存读取"), Entry("切换2D", ButtonType::GroupToggle, S::Disable),
          Entry(".", ButtonType::GroupToggle, S::UnSelected, kLook), Toggle("显示UI"),
          Toggle("关闭浮动/显示浮动", S::Selected), Extend("新建重启", S::UnSelected)}},
        {Actor, Row({Single("替换角色")}, CommonRun(Starts("解锁/锁定", S::UnSelected)),
                    {Extend("保存自制", S::UnSelected), Toggle("控制面板")})},
        {Prop,
         Row({Single("替换道具")}, CommonRun([](ButtonParams& b) {
                 // CommonRun takes a single change, so the two adjustments for props are chained
                 // in one lambda.
                 Starts("解锁/锁定", S::UnSelected)(b);
                 Starts("隐藏/显示", S::Enable)(b);
             }),
             {Single("保存自制", S::UnSelected), Extend("道具动画", S::UnSelected), Extend("驱动", S::UnSelected)})},
        {Scene,
         Row({Single("替换场景", S::Disable)}, CommonRun(),
             {Single("保存自制", S::UnSelected), Single("."), Single("拆解引用", S::Disable), Single("保存自制")})},
        {Prefab, Row({}, CommonRun(), {Single("拆解引用"), Single(".")})},
        {Quad, Row({Single("替换面片", S::Disable)}, CommonRun(), {Single("保存自制"), Single("透视切换")})},
        {Effect, Row({Single("替换特效", S::Disable)}, CommonRun(Starts("复制", S::Disable)),
                     {Extend("保存自制", S::Disable), Single("激活开关", S::Disable)})},
        {Camera, Row({Single("替换相机")}, CommonRun(),
                     {Entry("沿用观看", ButtonType::SingleButton, S::UnSelected, kLook), Toggle("视图历史"),
                      Single("保存自制")})},
        {Light, Row({Single("替换灯光")}, CommonRun(), {Toggle("沿用观看"), Toggle("激活开关"), Single("保存自制")})},
        {Path, Row({disabledDot()}, CommonRun(Starts("复制", S::Disable)),
                   {Extend(".", S::Disable), Extend("修改路径", S::Enable)})},
        {Locator, Row({disabledDot()}, CommonRun(Starts("复制", S::Disable)), {disabledDot(), disabledDot()})},
        {Group, Row({Single("解组")}, CommonRun(), {Extend(".", S::Disable), Single("保存自制", S::UnSelected)})},
        {MultiSelect, Row({disabledDot()}, CommonRun(), {disabledDot(), disabledDot()})},
        {Wind, std::vector<ButtonParams>(10, disabledDot())},
    };
    return table;
}

// The result can be null, so callers test it before they reach for a panel.
Ref<KuvoLabManager> Coordinator() { return GameModel::GetController<KuvoLabManager>(); }

// A panel that does not exist counts as hidden, which spares the table below its own null tests.
template <class Panel>
bool Shows(const Ref<Panel>& panel) {
    return panel && panel->GetObject().IsActiveInHierarchy();
}

/// The panels behind the toggles of row 0, by label.
struct PanelToggle {
    std::string_view label;
    // A plain function pointer is enough because the lambdas capture nothing, and it lets the
    // table be constexpr. The manager comes in by reference, so the caller must have tested it.
    bool (*shows)(const KuvoLabManager& manager);
};
// These labels must equal the ones in the None row of MakeTable; otherwise the toggle would keep
// its table state whatever its panel does.
constexpr PanelToggle kPanelToggles[] = {
    {"关闭浮动/显示浮动", [](const KuvoLabManager& manager) { return Shows(manager._leftbar); }},
    {"保存读取", [](const KuvoLabManager& manager) { return Shows(manager.saveLoadView); }},
    {"大纲", [](const KuvoLabManager& manager) { return Shows(manager.overView); }},
    {"总览", [](const KuvoLabManager& manager) { return Shows(manager.clipsView); }},
    {"通道盒", [](const KuvoLabManager& manager) { return Shows(manager.channelBox); }},
    {"图层", [](const KuvoLabManager& manager) { return Shows(manager.layersView); }},
    {"时间线", [](const KuvoLabManager& manager) { return Shows(manager.timeline); }},
};

/// Whether the panel behind a toggle of row 0 shows now; none for a label that is no panel toggle.
std::optional<bool> PanelShows(std::string_view label) {
    const PanelToggle* toggle = PageRows::FindRoute(kPanelToggles, label);
    if (!toggle) return std::nullopt;
    const Ref<KuvoLabManager> manager = Coordinator();
    // Without a coordinator a panel label still gives false, not nullopt, so GetInfo shows the
    // toggle as off instead of keeping the table state.
    return manager && toggle->shows(*manager);
}

using TopMenuTools::FirstSelected;
using TopMenuTools::SelectedArchives;

// Asks each selected object for the component and drops those without it, so a mixed selection
// yields the matching objects in selection order, and possibly none.
template <class Archive>
std::vector<Ref<Archive>> SelectedOfKind() {
    std::vector<Ref<Archive>> found;
    for (const Ref<ArchiveBase>& archive : SelectedArchives()) {
        if (const Ref<Archive> kind = archive->GetObject().GetComponent<Archive>()) found.push_back(kind);
    }
    return found;
}

/// The start states that the selection decides: whether the view already looks through the camera, whether the light
/// shines, whether the quad faces the camera.
void ApplySelectionState(ButtonParams& button, ObjType objType) {
    // The kind is tested too, because the light row has a button with the same label that follows
    // the selection instead of looking through a camera.
    if (button.name == "沿用观看" && objType == ObjType::Camera) {
        const Ref<CameraCom> cameras = World::Com<CameraCom>();
        for (const Ref<ArchiveCamera>& camera : SelectedOfKind<ArchiveCamera>()) {
            // One match among the selected cameras is enough to disable the button, since the view
            // already looks through it.
            if (cameras && camera->GetObject().name == cameras->curVCameraId) {
                button.beginState = ButtonState::Disable;
            }
        }
    } else if (button.name == "激活开关" && objType == ObjType::Light) {
        for (const Ref<ArchiveLight>& light : SelectedOfKind<ArchiveLight>()) {
            // Each light overwrites the state, so the last one decides: a lit light followed by a
            // dark one shows the button as off. With no light found the table state stays.
            button.beginState = light->curNode().active() ? ButtonState::Selected : ButtonState::UnSelected;
        }
    } else if (button.name == "透视切换" && objType == ObjType::Quad) {
        for (const Ref<ArchiveQuad>& quad : SelectedOfKind<ArchiveQuad>()) {
            // One perspective quad is enough to mark the button, and a later flat one does not
            // clear it. If there is none, the table state remains.
            if (quad->isPerspective) button.beginState = ButtonState::Selected;
        }
    }
}

template <class Message>
void Queue(pb::Command::Method method, const Message& request) {
    NativeBridge::RecvProtocal(ProtocalTools::PackCmd(method, request));
}

// The request holds an operation and a flag but no index, so one request is queued however many
// objects are selected.
void QueueEditCurSelect(pb::EditCurSelectNodes::OperType operType, bool optBool) {
    pb::EditCurSelectNodes request;
    request.set_opertype(operType);
    request.set_optbool(optBool);
    NativeBridge::RecvProtocal(ProtocalTools::PackCmd(pb::Command::EditCurSelectNodes, request));
}

void QueueGroup(pb::EditGroup::OperType operType) {
    pb::EditGroup request;
    request.set_opertype(operType);
    NativeBridge::RecvProtocal(ProtocalTools::PackCmd(pb::Command::EditGroup, request));
}

// The index names the object to work on, except in the routes that save or leave a prefab edit,
// which pass 0.
void QueuePrefab(pb::PrefabOperation::OperType operType, int index) {
    pb::PrefabOperation request;
    request.set_opertype(operType);
    request.set_index(index);
    NativeBridge::RecvProtocal(ProtocalTools::PackCmd(pb::Command::PrefabOperation, request));
}

/// The prefab operation on the first selected object; nothing without a selection.
void QueuePrefabOfFirst(pb::PrefabOperation::OperType operType) {
    if (const Ref<ArchiveBase> first = FirstSelected()) QueuePrefab(operType, first->index);
}

/// The rows and panels read the scene again once the command has run, in a later frame.
void RefreshSoon(std::function<void()> refresh) {
    // The callback is copied into the timer because it runs after the handler has returned.
    // Without a GlobalTimeCom the refresh is dropped, while the command itself has already been
    // queued. Both users, lock and visibility, share this timer name.
    if (const Ref<GlobalTimeCom> timers = World::Com<GlobalTimeCom>()) {
        timers->AddTimer(std::string("OVEW_VIEW_UPDATE_SELECT"), 50, 1, [refresh](int) { refresh(); });
    }
}

}  // namespace

// The table is built once per menu and then serves as a template; nothing in GetInfo writes back
// to it.
TopMenuInfo::TopMenuInfo() : btnDataDic(MakeTable()) {}

// Works in layers, and the order matters: table row, live panel and selection states, then the
// special modes. Actor editing wins over prefab editing, and the appreciation test is reached only
// when neither applies.
std::vector<ButtonParams> TopMenuInfo::GetInfo(ObjType objType) {
    const Ref<PrefabCom> prefabs = World::Com<PrefabCom>();
    // The flag can be true only with a PrefabCom present, which is why the editing branch below
    // uses `prefabs` without another test.
    IsEditingMode = prefabs && prefabs->isEditing;
    const auto found = btnDataDic.find(objType);
    // This comes before the mode checks, so a kind without a table entry gets an empty row even
    // while an actor is being edited.
    if (found == btnDataDic.end()) return {};

    // A copy, since labels, types and states are changed below and must not leak into the next
    // call.
    std::vector<ButtonParams> row = found->second;
    for (ButtonParams& button : row) {
        button.newEvent = std::string(UIEvent::MAIN_UI_ON_TOP_BUTTON_CLICK.text);
        // The payload is taken from the label before any renaming below, so a button that is only
        // renamed still routes by its table label.
        button.eventParms = button.name;
        if (const std::optional<bool> shows = PanelShows(button.name)) {
            button.beginState = *shows ? ButtonState::Selected : ButtonState::UnSelected;
        }
        ApplySelectionState(button, objType);
    }

    const Ref<EditModeCom> editMode = World::Com<EditModeCom>();
    // The whole row gives way to one exit button with an event of its own, so its tap does not
    // pass through OnBtnClick.
    if (editMode && editMode->isEditActor) {
        ButtonParams exit = Extend("退出编辑", ButtonState::UnSelected);
        exit.newEvent = "MAIN_UI_BOTTOM_EVENT_EditModeInfo_topKey";
        exit.eventParms = std::string("退出编辑");
        return {exit};
    }
    if (IsEditingMode) {
        // By default an object inside the edited prefab can be deleted but not saved. When the
        // first selected object is the edited prefab itself, the two swap: saving becomes possible
        // and deleting is blocked. With nothing selected the defaults hold.
        ButtonState save = ButtonState::Disable, remove = ButtonState::Enable;
        if (objType != ObjType::None) {
            const Ref<ArchiveBase> first = FirstSelected();
            if (first && first->index == prefabs->GetEditingIndex()) std::swap(save, remove);
        }
        for (ButtonParams& button : row) {
            // The label names what is saved, so an actor's "保存自制" becomes "保存角色"; kinds not listed
            // here keep their label.
            if (button.name == "保存自制" || button.name == "保存") {
                if (objType == ObjType::Actor) button.name = "保存角色";
                if (objType == ObjType::Quad) button.name = "保存面片";
                if (objType == ObjType::Prop) button.name = "保存道具";
                button.type = ButtonType::SingleButton;
                button.beginState = save;
                // Needed because the stamped payload would still be "保存自制" and open the save row.
                // With "保存" the tap reaches the route that queues PrefabOperation::Save for the
                // first selected object.
                button.eventParms = std::string("保存");
            }
            if (button.name == "退出工具") {
                button.name = "退出编辑";
                button.type = ButtonType::ExtendToggle;
                button.beginState = ButtonState::Enable;
            }
            if (button.name == "删除") button.beginState = remove;
            // Must follow the renaming above, because it spares the exit button by its new label.
            // With "退出工具" still in place, that button would be disabled too and the user could not
            // leave from this row.
            if (objType == ObjType::None && button.name != "退出编辑") button.beginState = ButtonState::Disable;
        }
        return row;
    }
    const Ref<AppreciationModeCom> appreciation = World::Com<AppreciationModeCom>();
    // An empty row, not a disabled one, is returned in this mode.
    if (appreciation && appreciation->isAppreciationPreMode) row.clear();
    return row;
}

// Finds the action by the text in the payload. An exact match in the table comes first, then the
// common prefix of the replace buttons; other text is ignored without a message.
void TopMenuInfo::OnBtnClick(ObjType ot, const std::any& obj, bool isOn) {
    using Menu = TopMenuInfo;
    // The lambdas capture nothing and receive the menu as an argument, which lets one constexpr
    // table serve every TopMenuInfo. A new button needs its label here as well as in MakeTable.
    static constexpr PageRows::LabelRoute<Menu, ObjType, bool> kRoutes[] = {
        {"退出工具", [](Menu&, ObjType, bool) { KuvoLabManager::ShowOpenUI(); }},
        {"总览", [](Menu&, ObjType, bool on) { ShowOrHideClipsView(on); }},
        {"时间线", [](Menu&, ObjType, bool on) { ShowOrHideTimeLine(on); }},
        {"图层", [](Menu&, ObjType, bool on) { ShowOrHideLayersView(on); }},
        {"保存读取", [](Menu&, ObjType, bool on) { ShowOrHideSaveLoadView(on); }},
        {"控制面板", [](Menu&, ObjType, bool on) { ShowOrHideControlPanel(on); }},
        {"驱动", [](Menu&, ObjType, bool on) { EventManager::Post(UIEvent::SHOW_DRIVE_PANEL, on); }},
        {"大纲", [](Menu&, ObjType, bool on) { ShowOrHideOverView(on); }},
        {"通道盒", [](Menu&, ObjType, bool on) { ShowOrHideChannelBox(on); }},
        {".",
         [](Menu&, ObjType type, bool on) {
             // The same label fills empty places in the rows of other kinds, so the kind decides
             // whether the tap means anything.
             if (type == ObjType::None) EventManager::Post(UIEvent::SHOW_DEBUG_VIEW, on);
         }},
        {"显示UI", [](Menu&, ObjType, bool) { EventManager::Post(UIEvent::MAIN_UI_ON_SWITCH_CHANGE, false); }},
        {"关闭UI", [](Menu&, ObjType, bool) { EventManager::Post(UIEvent::MAIN_UI_ON_SWITCH_CHANGE, true); }},
        {"关闭浮动/显示浮动",
         [](Menu&, ObjType, bool on) { EventManager::Post(UIEvent::MAIN_UI_ON_FLOAT_SWITCH_CHANGE, on); }},
        {"新建重启", [](Menu& menu, ObjType, bool on) { menu.OnRestartBtnClick(on); }},
        {"打组", [](Menu& menu, ObjType, bool) { menu.OnCreateGroupBtnClick(); }},
        {"解组", [](Menu& menu, ObjType, bool) { menu.OnGroupButtonClick(); }},
        {"解锁/锁定", [](Menu& menu, ObjType, bool on) { menu.OnLockUnLockBtnClick(on); }},
        {"隐藏/显示", [](Menu& menu, ObjType, bool on) { menu.OnActiveBtnClick(on); }},
        {"复制", [](Menu& menu, ObjType type, bool on) { menu.OnCopyBtnClick(on, type); }},
        {"粘贴",
         [](Menu&, ObjType, bool) {
             // Pasting has no sub-row: it goes straight to TopMenuCopyInfo::OnBtnClick with the
             // operation as payload. The key is written out here and must stay equal to
             // TopMenuCopyInfo::evtKey.
             EventManager::Post(EventKey<bool, std::any>{"MAIN_UI_ON_COPY_evtKey"}, true,
                                std::any(pb::CopyObject::Paste));
         }},
        {"删除", [](Menu& menu, ObjType type, bool on) { menu.OnDeleteButtonClick(on, type); }},
        {"保存自制", [](Menu& menu, ObjType type, bool on) { menu.OnSaveSelfDIY(on, type); }},
        {"保存", [](Menu&, ObjType, bool) { QueuePrefabOfFirst(pb::PrefabOperation::Save); }},
        {"拆解引用", [](Menu&, ObjType, bool) { QueuePrefabOfFirst(pb::PrefabOperation::Unpack); }},
        {"编辑引用", [](Menu&, ObjType, bool) { QueuePrefabOfFirst(pb::PrefabOperation::BeginEdit); }},
        {"保存编辑",
         [](Menu&, ObjType, bool) {
             // The save has to be queued ahead of the end. "取消编辑" queues EndEdit alone, so the
             // order and presence of Save are what set the two buttons apart.
             QueuePrefab(pb::PrefabOperation::Save, 0);
             QueuePrefab(pb::PrefabOperation::EndEdit, 0);
         }},
        {"取消编辑", [](Menu&, ObjType, bool) { QueuePrefab(pb::PrefabOperation::EndEdit, 0); }},
        {"透视切换",
         [](Menu&, ObjType, bool) {
             const Ref<ArchiveBase> first = FirstSelected();
             const Ref<ArchiveQuad> quad = first ? first->GetObject().GetComponent<ArchiveQuad>() : nullptr;
             // `quad` is null whenever `first` is, so the first half of the test also guards the
             // access to `first`.
             if (!quad || first->nodeType != pb::Quad) return;
             pb::QuadOperation request;
             request.set_opertype(pb::QuadOperation::SetIsPerspective);
             // The new value comes from the quad, not from `isOn`, as this is a single button
             // without a lasting state. Only the first selected quad is turned.
             request.set_isperspective(!quad->isPerspective);
             request.set_index(first->index);
             Queue(pb::Command::QuadOperation, request);
         }},
        {"激活开关",
         [](Menu& menu, ObjType type, bool on) {
             // The effect row shows the same label, disabled, so the kind is tested before any
             // light is touched.
             if (type == ObjType::Light) menu.SwitchLights(on);
         }},
        {"沿用观看",
         [](Menu& menu, ObjType type, bool on) {
             // One label, two actions: for a camera a tap looks through it, while for a light the
             // toggle starts and stops following.
             if (type == ObjType::Camera) return menu.LookThroughCamera();
             menu.FollowWithView(on);
         }},
        {"视图历史", [](Menu& menu, ObjType, bool on) { menu.OnViewHistoryBtnClick(on); }},
        {"修改路径", [](Menu& menu, ObjType, bool on) { menu.OnPathBtnClick(on); }},
        {"道具动画", [](Menu& menu, ObjType, bool on) { menu.OnPropAnimationRow(on); }},
        {"退出鉴赏",
         [](Menu&, ObjType, bool) {
             pb::KuvoAppreciateSceneOperation request;
             request.set_opertype(pb::KuvoAppreciateSceneOperation::Quit);
             request.set_id("退出鉴赏");
             Queue(pb::Command::KuvoAppreciateSceneOperation, request);
         }},
    };
    const std::string text = PageRows::Text(obj);
    // Returning here keeps a routed label from being tested against the replace prefix as well.
    if (const auto* route = PageRows::FindRoute(kRoutes, text)) return route->run(*this, ot, isOn);
    // Each replacement is a label of its own, all of them for the replace row.
    if (text.starts_with("替换")) {
        // The whole label travels as payload, so "替换角色" and "替换灯光" share one key and the receiver
        // tells them apart.
        EventManager::Post(EventKey<bool, std::any>{"MAIN_UI_TopReplaceInfo_evtKey"}, isOn, std::any(text));
    }
}

void TopMenuInfo::OnRestartBtnClick(bool isOn) {
    using TopMenuTools::Button;
    using enum ButtonType;
    constexpr std::string_view key = TopMenuRestartInfo::evtKey;
    // Removed in both cases, so turning the button on rebuilds the row with a fresh default-view
    // state instead of adding to an old one.
    TopMenuTools::RemoveTopRow(1);
    if (!isOn) return;
    const Ref<PaintingCom> painting = World::Com<PaintingCom>();
    // Without a PaintingCom the toggle starts as off.
    const bool opensFree = painting && painting->defaultViewMode == pb::SetViewMode::Default;
    TopMenuTools::AddTopRow(
        1, {Button("3D插画", ExtendToggle, ButtonState::UnSelected, key),
            Button("3D漫画", ExtendToggle, ButtonState::Disable, key),
            Button("3D动画", ExtendToggle, ButtonState::Disable, key),
            Button("作品", ExtendToggle, ButtonState::UnSelected, key),
            Button("新建默认", SingleToggle, opensFree ? ButtonState::Selected : ButtonState::UnSelected, key, true),
            Button("加载上次", SingleButton, ButtonState::Enable, key)});
}

// Opens row 2 with the copies that suit the kind. The buttons report to TopMenuCopyInfo, which
// sends the operation each one carries, so a new kind of copy needs only a new entry here.
void TopMenuInfo::OnCopyBtnClick(bool isOn, ObjType ot) {
    using TopMenuTools::Button;
    using enum ButtonType;
    constexpr std::string_view key = TopMenuCopyInfo::evtKey;
    if (!isOn) return TopMenuTools::RemoveTopRow(2);
    // The payload, not the label, decides what is copied: "角色动画" for an actor and "复制动画" for other
    // kinds both carry CopyFullAnim.
    const auto copy = [key](std::string label, pb::CopyObject::OperType op) {
        return Button(std::move(label), SingleButton, ButtonState::Enable, key, std::any(op));
    };
    std::vector<ButtonParams> row;
    if (ot == ObjType::Actor) {
        // "复制动作" is the exception in this list. It has no operation and uses copyPoseKey, which
        // opens the body parts in row 3.
        row = {copy("复制自己", pb::CopyObject::CopySelf),
               copy("角色动画", pb::CopyObject::CopyFullAnim),
               copy("躯干动画", pb::CopyObject::CopyBodyAnim),
               copy("手势动画", pb::CopyObject::CopyHandAnim),
               copy("表情动画", pb::CopyObject::CopyFaceAnim),
               Button("复制动作", ExtendToggle, ButtonState::Enable, TopMenuCopyInfo::copyPoseKey),
               copy("复制表情", pb::CopyObject::CopyPoseInFace),
               copy("复制属性", pb::CopyObject::CopyProperty)};
        // Index 6 is "复制表情", counted from 0. It changes its type but keeps CopyPoseInFace as
        // payload; an entry inserted before it would shift the index to another button.
        row[6].type = ExtendToggle;
    } else {
        row = {copy("复制自己", pb::CopyObject::CopySelf), copy("复制动画", pb::CopyObject::CopyFullAnim),
               copy("复制属性", pb::CopyObject::CopyProperty)};
    }
    TopMenuTools::AddTopRow(2, std::move(row));
}

// Opens row 2, the same row the copy buttons use. An actor's animation is listed by parts, while
// other kinds get a single entry for it.
void TopMenuInfo::OnDeleteButtonClick(bool isOn, ObjType ot) {
    if (!isOn) return TopMenuTools::RemoveTopRow(2);
    std::vector<std::string> labels{"删除自己"};
    if (ot == ObjType::Actor) {
        labels.insert(labels.end(), {"角色动画", "躯干动画", "手势动画", "表情动画"});
    } else {
        labels.push_back("删除动画");
    }
    std::vector<ButtonParams> row;
    for (std::string& label : labels) {
        // No payload is passed here; TopMenuCopyInfo::OnDeleteBtnClick tells these buttons apart
        // by their text.
        row.push_back(TopMenuTools::Button(std::move(label), ButtonType::SingleButton, ButtonState::Enable,
                                           TopMenuCopyInfo::deleteEvtKey));
    }
    TopMenuTools::AddTopRow(2, std::move(row));
}

// Opens row 1 with what the selected kind can save. During prefab editing the button never leads
// here, because GetInfo gives it the payload "保存".
void TopMenuInfo::OnSaveSelfDIY(bool isOn, ObjType type) {
    if (!isOn) return TopMenuTools::RemoveTopRow(1);
    std::vector<std::string> labels;
    switch (type) {
        case ObjType::Actor:
            labels = {"保存动作", "保存左手", "保存右手", "保存表情", "保存动画", "保存角色", "保存场景"};
            break;
        case ObjType::Prop: labels = {"保存道具", "保存动画", "保存场景"}; break;
        case ObjType::Camera:
        case ObjType::Light: labels = {"保存动画"}; break;
        case ObjType::Group: labels = {"保存场景"}; break;
        case ObjType::Quad: labels = {"保存面片"}; break;
        // Kinds without a case leave the list empty, and the row is then added without buttons.
        default: break;
    }
    std::vector<ButtonParams> row;
    for (std::string& label : labels) {
        // The state is worked out before the next statement moves the label away; afterwards the
        // comparison could see an empty string.
        const ButtonState state = label == "保存表情" ? GetMorphBtnState() : ButtonState::Enable;
        row.push_back(TopMenuTools::Button(std::move(label), ButtonType::SingleButton, state,
                                           "MAIN_UI_BOTTOM_EVENT_BMActorActionInfo_SaveSelfDIYBtnClick"));
    }
    TopMenuTools::AddTopRow(1, std::move(row));
}

ButtonState TopMenuInfo::GetMorphBtnState() {
    // The morph component sits on the model below the entity, and is there for every figure: what tells whether
    // the figure has expressions to save is its list of shapes.
    const Ref<ArchiveBase> first = FirstSelected();
    if (!first) return ButtonState::Disable;
    // Hidden children are searched too, so a figure whose model is switched off can still offer
    // its expressions.
    const Ref<MorphComponent> morph = first->GetObject().GetComponentInChildren<MorphComponent>(Inactive::Include);
    // The flag alone is not enough: with an empty shape list the button stays disabled.
    return morph && morph->haveBlenshap && !morph->shapeDatas.empty() ? ButtonState::Enable : ButtonState::Disable;
}

// The two buttons carry events of their own, so their taps bypass the route table of OnBtnClick.
void TopMenuInfo::OnEditToolBtnClick(bool isOn) {
    if (!isOn) return TopMenuTools::RemoveTopRow(1);
    TopMenuTools::AddTopRow(1, {TopMenuTools::Button("场景工具", ButtonType::ExtendToggle, ButtonState::UnSelected,
                                                     "BOTTOMMENU_SCENE_MAKER_EVENT"),
                                TopMenuTools::Button("模板编辑", ButtonType::ExtendToggle, ButtonState::UnSelected,
                                                     "BMPrePosingInfo_EVENT")});
}

// Sends one command per selected light, all with the same state, so a mixed selection ends up
// uniform. Selected objects that are not lights are skipped.
void TopMenuInfo::SwitchLights(bool isOn) {
    for (const Ref<ArchiveLight>& light : SelectedOfKind<ArchiveLight>()) {
        pb::EditLightNode request;
        *request.mutable_node() = light->curNode();
        // The request starts from the light's current node and changes this one field, so the
        // other settings are sent back as they were.
        request.mutable_node()->set_active(isOn);
        Queue(pb::Command::EditLightNode, request);
        ButtonParams state;
        state.beginState = isOn ? ButtonState::Selected : ButtonState::UnSelected;
        // The button "开关" shows the same state elsewhere in the menus and is told here, without
        // waiting for the command to run.
        EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_BOTTOM, 3, std::string("开关"), state);
    }
}

// Uses the first selected object and does nothing if it is not a camera, even when a camera
// follows later in the selection.
void TopMenuInfo::LookThroughCamera() {
    const Ref<ArchiveBase> first = FirstSelected();
    const Ref<ArchiveCamera> camera = first ? first->GetObject().GetComponent<ArchiveCamera>() : nullptr;
    if (!camera) return;
    pb::SetCamera request;
    // The id is built from cameraIndex, not from the archive index used by other commands: camera
    // 3 becomes "c_3".
    request.set_id(fmt::format("c_{}", camera->cameraIndex));
    Queue(pb::Command::SetCamera, request);
    EventManager::Post(MODEL_EVENT::UPDATE_VIEWMODE, pb::SetViewMode::Camera);
}

// Starting and stopping share one command. Starting replaces row 0 and locks the menu; stopping
// reverses both and needs no selection, so it works even if the followed object is gone.
void TopMenuInfo::FollowWithView(bool isOn) {
    pb::AlignViewToSelected request;
    request.set_isbegin(isOn);
    if (isOn) {
        const Ref<ArchiveBase> first = FirstSelected();
        // Leaving here, before the command and the lock, keeps the menu usable when there is
        // nothing to follow.
        if (!first) return;
        request.set_index(first->index);
        // The one button left ends the following; the rows stay locked until then.
        ButtonParams end = Toggle("沿用观看", ButtonState::Selected);
        // This button does not come from GetInfo, so event and payload are set by hand. Its tap
        // comes back through OnBtnClick with the on-state false and ends the following.
        end.newEvent = std::string(UIEvent::MAIN_UI_ON_TOP_BUTTON_CLICK.text);
        end.eventParms = std::string("沿用观看");
        TopMenuTools::AddTopRow(0, {end});
    }
    Queue(pb::Command::AlignViewToSelected, request);
    EventManager::Post(UIEvent::MAIN_UI_LOCK_MENU, isOn);
    // The one button that ended the following would otherwise stay the whole row until the next selection.
    if (!isOn) EventManager::Post(UIEvent::MAIN_UI_UPDATE_TOP_SHOW);
}

// The payloads are longer than the labels: "上一角度" sends "历史视图_上一角度", and the receiver of this key
// has to match the long form.
void TopMenuInfo::OnViewHistoryBtnClick(bool isOn) {
    constexpr std::string_view key = "BMCameraFunctionViewInfo_viewFastEvtKey_shortcutKey";
    TopMenuTools::RemoveTopRow(1);
    if (!isOn) return;
    TopMenuTools::AddTopRow(1, {TopMenuTools::Button("上一角度", ButtonType::SingleButton, ButtonState::UnSelected, key,
                                                     std::any(std::string("历史视图_上一角度"))),
                                TopMenuTools::Button("下一角度", ButtonType::SingleButton, ButtonState::UnSelected, key,
                                                     std::any(std::string("历史视图_下一角度")))});
}

// Rebuilds row 1 on every tap, so turning it on twice does not stack two rows. The buttons report
// to a path key, so "删除" here is not the "删除" that OnBtnClick routes.
void TopMenuInfo::OnPathBtnClick(bool isOn) {
    constexpr std::string_view key = "MAIN_UI_BOTTOM_EVENT_BMPathInfo_menuKey";
    TopMenuTools::RemoveTopRow(1);
    if (!isOn) return;
    std::vector<ButtonParams> row;
    for (const char* label : {"删除", "添加节点", "添加完成", "回退节点"}) {
        row.push_back(TopMenuTools::Button(label, ButtonType::SingleButton, ButtonState::UnSelected, key, true));
    }
    // Kept out of the loop because it is a toggle, while the four before it are single buttons.
    row.push_back(TopMenuTools::Button("编辑路径", ButtonType::SingleToggle, ButtonState::UnSelected, key, true));
    TopMenuTools::AddTopRow(1, std::move(row));
}

// Shows the animation state of the first selected prop as it is at this moment. Later taps go to
// TopMenuPropAnimationInfo, which looks up the selection again instead of keeping the index used
// here.
void TopMenuInfo::OnPropAnimationRow(bool isOn) {
    if (!isOn) return TopMenuTools::RemoveTopRow(1);
    const Ref<ArchiveBase> first = FirstSelected();
    const Ref<PropCom> props = World::Com<PropCom>();
    // Without a selection or a PropCom no row is added, though the button that was tapped may show
    // as on.
    if (!first || !props) return;
    const pb::PropAnimationOperation state = props->GetAnimationData(first->index);

    using TopMenuTools::Button;
    constexpr std::string_view key = TopMenuPropAnimationInfo::evtKey;
    // Uses valueKey because TopMenuPropAnimationInfo::OnValueChanged expects an int, whereas the
    // other buttons of this row send a bool.
    ButtonParams progress =
        Button(fmt::format("{}/0/100", static_cast<int>(std::lround(state.progress()))), ButtonType::ValueButton,
               ButtonState::Input, TopMenuPropAnimationInfo::valueKey, std::any(std::string("播放进度")));
    progress.refreshID = "PorpAnimTime";
    // The label is the clip's name and varies, so a fixed payload is what
    // TopMenuPropAnimationInfo::OnBtnClick can compare with. Turning the button on lists the clips
    // in row 2.
    const std::vector<ButtonParams> group{Button(state.curclip(), ButtonType::SingleToggle, ButtonState::UnSelected,
                                                 key, std::any(std::string("当前片段"))),
                                          progress};
    // The label and the payload of the first button name the two words in opposite order, and the
    // handler compares the payload. The two add buttons pass none and are matched by their label.
    const std::vector<ButtonParams> controls{Button("暂停/播放", ButtonType::SingleToggle,
                                                    state.isplaying() ? ButtonState::Selected : ButtonState::UnSelected,
                                                    key, std::any(std::string("播放/暂停")), true),
                                             Button("添加曲线", ButtonType::SingleButton, ButtonState::Enable, key),
                                             Button("添加片段", ButtonType::SingleButton, ButtonState::Enable, key)};
    // This row mixes a labelled group with plain buttons, so it is built from ready combines and
    // posted directly instead of passing a flat list to AddTopRow.
    std::vector<Ref<BaseButtonCombine>> row{GroupButton::Create("道具动画", group), ManyButton::Create(controls, 1)};
    EventManager::Post(UIEvent::MAIN_UI_ADD_ROW_TOP, 1, std::any(std::move(row)));
}

// The outliner and the lock display are refreshed later, because reading them now would still show
// the state before the queued command.
void TopMenuInfo::OnLockUnLockBtnClick(bool isOn) {
    QueueEditCurSelect(pb::EditCurSelectNodes::SetLock, isOn);
    RefreshSoon([] {
        EventManager::Post(UIEvent::OVER_VIEW_UPDATE_SELECT);
        EventManager::Post(UIEvent::MAIN_UI_ON_UPDATE_BOTTOM_LOCK_STATE);
    });
}

void TopMenuInfo::OnActiveBtnClick(bool isOn) {
    QueueEditCurSelect(pb::EditCurSelectNodes::SetActive, isOn);
    // `isOn` is captured by value, since the handler's parameter is gone by the time the timer
    // fires.
    RefreshSoon([isOn] {
        EventManager::Post(UIEvent::OVER_VIEW_UPDATE_SELECT);
        EventManager::Post(UIEvent::CHANNEL_BOX_UPDATE_DATA);
        ButtonParams state;
        state.beginState = isOn ? ButtonState::Selected : ButtonState::UnSelected;
        EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_BOTTOM, 2, std::string("关闭/开启"), state);
        ButtonParams value;
        // The value button's name contains its value, so it is looked up by the old text and given
        // the new one. When objects are shown, "0/0/1" is found and becomes "1/0/1"; when they are
        // hidden, the reverse.
        value.name = isOn ? "1/0/1" : "0/0/1";
        EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_BOTTOM, 2, std::string(isOn ? "0/0/1" : "1/0/1"), value);
    });
}

// Neither group command carries an index, so the handlers do not test for a selection themselves.
void TopMenuInfo::OnCreateGroupBtnClick() { QueueGroup(pb::EditGroup::CreateBySelect); }
void TopMenuInfo::OnGroupButtonClick() { QueueGroup(pb::EditGroup::Remove); }

// This and the next four handlers only announce the wish and hold no panel. The toggle's state is
// not stored either: GetInfo reads it from the panel when the row is next built.
void TopMenuInfo::ShowOrHideClipsView(bool isOn) { EventManager::Post(UIEvent::SHOW_CLIPS_PANEL, isOn); }
void TopMenuInfo::ShowOrHideTimeLine(bool isOn) { EventManager::Post(UIEvent::SHOW_TIME_LINE_PANEL, isOn); }
void TopMenuInfo::ShowOrHideSaveLoadView(bool isOn) { EventManager::Post(UIEvent::SHOW_SAVELOAD_PANEL, isOn); }
void TopMenuInfo::ShowOrHideLayersView(bool isOn) { EventManager::Post(UIEvent::SHOW_LAYER_PANEL, isOn); }
void TopMenuInfo::ShowOrHideControlPanel(bool isOn) { EventManager::Post(UIEvent::SHOW_CONTROL_PANEL, isOn); }

namespace {

/// Shows or hides a panel that a left-bar toggle also switches. A toggle that changes posts the panel's event itself,
/// so the panel hears of each tap once.
void SwitchPanelWithToggle(const EventKey<bool>& show, const Ref<platform::Toggle>& toggle, bool isOn) {
    // Returning here avoids a second post, because SetOn makes the toggle send the event. With the
    // toggle off and `isOn` true, only SetOn runs; if the toggle is missing or already on, the
    // event is posted below.
    if (toggle && toggle->IsOn() != isOn) return toggle->SetOn(isOn);
    EventManager::Post(show, isOn);
}

}  // namespace

void TopMenuInfo::ShowOrHideOverView(bool isOn) {
    const Ref<KuvoLabManager> manager = Coordinator();
    // A hidden left bar counts as having no toggle, so the event is then posted directly and the
    // toggle keeps its old state.
    const bool panel = manager && Shows(manager->_leftbar) && manager->_leftbar->leftPanel;
    SwitchPanelWithToggle(UIEvent::SHOW_OVER_VIEW,
                          panel ? manager->_leftbar->leftPanel->daGaneTog : Ref<platform::Toggle>(), isOn);
}

void TopMenuInfo::ShowOrHideChannelBox(bool isOn) {
    const Ref<KuvoLabManager> manager = Coordinator();
    // Here the left bar only has to exist, so its toggle is switched even while the bar is hidden.
    const bool panel = manager && manager->_leftbar && manager->_leftbar->leftPanel;
    SwitchPanelWithToggle(UIEvent::SHOW_CHANNEL_BOX,
                          panel ? manager->_leftbar->leftPanel->chanelTog : Ref<platform::Toggle>(), isOn);
}

}  // namespace KuvoLab
