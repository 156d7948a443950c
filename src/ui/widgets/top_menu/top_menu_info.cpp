/*
 * Decides which buttons the top menu shows for the selected kind of object and what a click on
 * each one does. A fixed table holds one row per ObjType; GetInfo copies a row and adapts it to
 * the open panels and the current editing mode, and OnBtnClick later receives the label stored in
 * the button and picks the action by it. Panel switches go out as events, while edits of the scene
 * are packed as commands for NativeBridge. The label texts are the keys that join table, state
 * lookup and click handling, so a changed label must change in all of them.
 */
#include "ui/widgets/top_menu/top_menu_info.h"

#include "actor/editing/edit_mode_com.h"
#include "animation/appreciation/appreciation_mode_com.h"
#include "common/models/game_model.h"
#include "common/timers/global_time_com.h"
#include "core/bus/native_bridge.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "core/world/world.h"
#include "messages/Operation.pb.h"
#include "platform/canvas/button.h"
#include "scene/archive/archive_base.h"
#include "scene/prefabs/prefab_com.h"
#include "ui/coordinator/kuvo_lab_manager.h"
#include "ui/coordinator/left_bar.h"
#include "ui/not_built.h"
#include "ui/panels/artwork/artwork_panels.h"
#include "ui/panels/channel_box/channel_box_view.h"
#include "ui/panels/over_view/over_view.h"
#include "ui/timeline/time_line.h"
#include "ui/widgets/style/button_defines.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace KuvoLab {

namespace {

// With `look` set, the button points at the shared mainUIToggleColor instead of owning a copy;
// otherwise buttonViews keeps its default.
ButtonParams Entry(std::string label, ButtonType type, ButtonState state, bool look = false) {
    ButtonParams params;
    params.name = std::move(label);
    params.type = type;
    params.beginState = state;
    if (look) params.buttonViews = &ButtonDefines::mainUIToggleColor;
    return params;
}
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
    // `change` is called for every button of the run, so it has to pick its target by name itself.
    if (change) std::ranges::for_each(run, change);
    return run;
}

// Joins the three parts in order: the buttons special to a type, the shared run, then the type's
// closing buttons.
std::vector<ButtonParams> Row(std::vector<ButtonParams> before, std::vector<ButtonParams> run,
                              std::vector<ButtonParams> after) {
    before.insert(before.end(), run.begin(), run.end());
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

// Makes a change for CommonRun that sets the first state of the one button with this label. The
// returned function keeps only a view of the label, so the text must outlive it; the string
// literals passed here do.
std::function<void(ButtonParams&)> Starts(std::string_view label, ButtonState state) {
    return [label, state](ButtonParams& button) {
        if (button.name == label) button.beginState = state;
    };
}

std::map<ObjType, std::vector<ButtonParams>> MakeTable() {
    using enum ObjType;
    using S = ButtonState;
    // A disabled place holder. At the head of the Path, Locator and MultiSelect rows it keeps "打组"
    // in second place, where the rows that begin with a replace button have it too.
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
                 // CommonRun takes a single function, so the two changes are applied one after the
                 // other inside it.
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

Ref<KuvoLabManager> Coordinator() { return GameModel::GetController<KuvoLabManager>(); }

template <class Panel>
bool Shows(const Ref<Panel>& panel) {
    return panel && panel->GetObject().IsActiveInHierarchy();
}

/// Whether the panel behind a toggle of row 0 shows now; none for a label that is no panel toggle.
std::optional<bool> PanelShows(std::string_view label) {
    const Ref<KuvoLabManager> manager = Coordinator();
    // Without a coordinator the panel labels still answer false rather than none, so GetInfo shows
    // their buttons as unselected. Only a label outside this list gives none and keeps the state
    // from the table; "控制面板" is such a one.
    if (label == "关闭浮动/显示浮动") return manager && Shows(manager->_leftbar);
    if (label == "保存读取") return manager && Shows(manager->saveLoadView);
    if (label == "大纲") return manager && Shows(manager->overView);
    if (label == "总览") return manager && Shows(manager->clipsView);
    if (label == "通道盒") return manager && Shows(manager->channelBox);
    if (label == "图层") return manager && Shows(manager->layersView);
    if (label == "时间线") return manager && Shows(manager->timeline);
    return std::nullopt;
}

// Accepts both string types because an event's argument may be a std::string, as GetInfo stores
// it, or a plain literal. Anything else becomes an empty text, which matches no branch of
// OnBtnClick, so the click does nothing.
std::string Label(const std::any& obj) {
    if (const auto* text = std::any_cast<std::string>(&obj)) return *text;
    if (const auto* text = std::any_cast<const char*>(&obj)) return *text;
    return {};
}

/// The archive of the first selected object, or none.
Ref<ArchiveBase> FirstSelected() {
    const Ref<ObjSelectCom> selection = World::Com<ObjSelectCom>();
    // The list can be empty and its first entry can be null; both count as no selection. The
    // archive returned below may be null as well, so callers test the result.
    if (!selection || selection->selectTranList.empty() || !selection->selectTranList[0]) return nullptr;
    return selection->selectTranList[0]->archiveBase;
}

// The request carries just the kind of edit and a flag. It names no objects, so whoever handles it
// has to take the selection from elsewhere.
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

// `index` is the archive's index for a command on the selected object; the commands that close an
// editing session pass 0.
void QueuePrefab(pb::PrefabOperation::OperType operType, int index) {
    pb::PrefabOperation request;
    request.set_opertype(operType);
    request.set_index(index);
    NativeBridge::RecvProtocal(ProtocalTools::PackCmd(pb::Command::PrefabOperation, request));
}

/// The rows and panels read the scene again once the command has run, in a later frame.
void RefreshSoon(std::function<void()> refresh) {
    if (const Ref<GlobalTimeCom> timers = World::Com<GlobalTimeCom>()) {
        // The callback is captured by value because it runs after this function has returned.
        // Without a timer component no refresh takes place, though the command has already been
        // sent.
        timers->AddTimer(std::string("OVEW_VIEW_UPDATE_SELECT"), 50, 1, [refresh](int) { refresh(); });
    }
}

}  // namespace

const std::map<ObjType, std::vector<ButtonParams>>& TopMenuInfo::Table() {
    // Built on the first call and shared from then on. It is handed out as const, so GetInfo has
    // to copy a row before adapting it.
    static const std::map<ObjType, std::vector<ButtonParams>> table = MakeTable();
    return table;
}

// Builds the table now, so the first GetInfo does not have to.
TopMenuInfo::TopMenuInfo() { Table(); }

// Returns the row for `objType` in its present state. The modes are tested in a fixed order: actor
// editing replaces the row with one exit button, prefab editing reworks it, and the appreciation
// pre mode empties it only when neither of the others applies. A type without a table entry gives
// an empty row in every mode.
std::vector<ButtonParams> TopMenuInfo::GetInfo(ObjType objType) {
    const Ref<PrefabCom> prefabs = World::Com<PrefabCom>();
    // Refreshed on each call, even when the function then returns early, so the member reflects
    // the latest GetInfo.
    IsEditingMode = prefabs && prefabs->isEditing;
    const auto found = Table().find(objType);
    if (found == Table().end()) return {};

    std::vector<ButtonParams> row = found->second;
    for (ButtonParams& button : row) {
        button.newEvent = std::string(UIEvent::MAIN_UI_ON_TOP_BUTTON_CLICK.text);
        // Stores the label before the editing branch below may rename the button. A renamed button
        // thus still sends its table label unless eventParms is set again: "退出工具" shown as "退出编辑"
        // still arrives as "退出工具".
        button.eventParms = button.name;
        // A panel can be opened or closed by other means than its button, so the live state
        // overrides the one in the table.
        if (const std::optional<bool> shows = PanelShows(button.name)) {
            button.beginState = *shows ? ButtonState::Selected : ButtonState::UnSelected;
        }
        if ((button.name == "沿用观看" && objType == ObjType::Camera) ||
            (button.name == "激活开关" && objType == ObjType::Light) ||
            (button.name == "透视切换" && objType == ObjType::Quad)) {
            NotBuilt("TopMenuInfo::GetInfo selection states");
        }
    }

    const Ref<EditModeCom> editMode = World::Com<EditModeCom>();
    if (editMode && editMode->isEditActor) {
        ButtonParams exit = Extend("退出编辑", ButtonState::UnSelected);
        // This button has an event of its own, so its click does not travel the way of the
        // ordinary row buttons.
        exit.newEvent = "MAIN_UI_BOTTOM_EVENT_EditModeInfo_topKey";
        exit.eventParms = std::string("退出编辑");
        return {exit};
    }
    if (IsEditingMode) {
        // The starting point is that the edited prefab is not what is selected: nothing to save,
        // and deleting is allowed.
        ButtonState save = ButtonState::Disable, remove = ButtonState::Enable;
        if (objType != ObjType::None) {
            const Ref<ArchiveBase> first = FirstSelected();
            // When the first selected archive is the prefab being edited, the two states trade
            // places: saving becomes possible and "删除" is disabled, so the object under edit
            // cannot be deleted from this row. `prefabs` is not null here, because IsEditingMode
            // is true only with a PrefabCom.
            if (first && first->index == prefabs->GetEditingIndex()) std::swap(save, remove);
        }
        for (ButtonParams& button : row) {
            // Saving now means the open prefab. For an Actor the extending "保存自制" becomes a plain
            // "保存角色" button; types without a name of their own keep the label. All of them send
            // "保存", which leads OnBtnClick to the prefab command instead of OnSaveSelfDIY. The
            // Scene row holds "保存自制" twice, and both are changed.
            if (button.name == "保存自制" || button.name == "保存") {
                if (objType == ObjType::Actor) button.name = "保存角色";
                if (objType == ObjType::Quad) button.name = "保存面片";
                if (objType == ObjType::Prop) button.name = "保存道具";
                button.type = ButtonType::SingleButton;
                button.beginState = save;
                button.eventParms = std::string("保存");
            }
            if (button.name == "退出工具") {
                button.name = "退出编辑";
                button.type = ButtonType::ExtendToggle;
                button.beginState = ButtonState::Enable;
            }
            if (button.name == "删除") button.beginState = remove;
            // Must come after the renaming above, since it knows the exit button by its new name.
            // Placed earlier, it would disable the only way out as well.
            if (objType == ObjType::None && button.name != "退出编辑") button.beginState = ButtonState::Disable;
        }
        return row;
    }
    const Ref<AppreciationModeCom> appreciation = World::Com<AppreciationModeCom>();
    if (appreciation && appreciation->isAppreciationPreMode) row.clear();
    return row;
}

// Compares the label with one text after another and returns at the first match. `isOn` is the new
// state of a toggle and is ignored by plain actions such as grouping. A label that matches nothing
// ends the function without effect.
void TopMenuInfo::OnBtnClick(ObjType ot, const std::any& obj, bool isOn) {
    const std::string text = Label(obj);
    if (text == "退出工具") return KuvoLabManager::ShowOpenUI();
    if (text == "总览") return ShowOrHideClipsView(isOn);
    if (text == "时间线") return ShowOrHideTimeLine(isOn);
    if (text == "图层") return ShowOrHideLayersView(isOn);
    if (text == "保存读取") return ShowOrHideSaveLoadView(isOn);
    if (text == "控制面板") return ShowOrHideControlPanel(isOn);
    if (text == "驱动") return EventManager::Post(UIEvent::SHOW_DRIVE_PANEL, isOn);
    if (text == "大纲") return ShowOrHideOverView(isOn);
    if (text == "通道盒") return ShowOrHideChannelBox(isOn);
    if (text == ".") {
        // The "." buttons share one label in many rows, so the object type tells them apart: only
        // the one in the None row opens the debug view.
        if (ot == ObjType::None) EventManager::Post(UIEvent::SHOW_DEBUG_VIEW, isOn);
        return;
    }
    // The label alone fixes the flag here; the toggle's own `isOn` is not used.
    if (text == "显示UI") return EventManager::Post(UIEvent::MAIN_UI_ON_SWITCH_CHANGE, false);
    if (text == "关闭UI") return EventManager::Post(UIEvent::MAIN_UI_ON_SWITCH_CHANGE, true);
    if (text == "关闭浮动/显示浮动") return EventManager::Post(UIEvent::MAIN_UI_ON_FLOAT_SWITCH_CHANGE, isOn);
    if (text == "新建重启") return OnRestartBtnClick(isOn);
    if (text == "打组") return OnCreateGroupBtnClick();
    if (text == "解组") return OnGroupButtonClick();
    if (text == "解锁/锁定") return OnLockUnLockBtnClick(isOn);
    if (text == "隐藏/显示") return OnActiveBtnClick(isOn);
    if (text == "复制") return OnCopyBtnClick(isOn, ot);
    if (text == "粘贴") {
        return EventManager::Post(EventKey<bool, std::any>{"MAIN_UI_ON_COPY_evtKey"}, true,
                                  std::any(pb::CopyObject::Paste));
    }
    if (text == "删除") return OnDeleteButtonClick(isOn, ot);
    if (text == "保存自制") return OnSaveSelfDIY(isOn, ot);
    // Looked up only now, as the branches above do not need it. The three that follow do nothing
    // when no archive is selected.
    const Ref<ArchiveBase> first = FirstSelected();
    if (text == "保存") {
        if (first) QueuePrefab(pb::PrefabOperation::Save, first->index);
        return;
    }
    if (text == "拆解引用") {
        if (first) QueuePrefab(pb::PrefabOperation::Unpack, first->index);
        return;
    }
    if (text == "编辑引用") {
        if (first) QueuePrefab(pb::PrefabOperation::BeginEdit, first->index);
        return;
    }
    if (text == "保存编辑") {
        // Save is sent ahead of EndEdit, while the edit is still open. "取消编辑" sends EndEdit alone,
        // and the missing Save is the whole difference between the two.
        QueuePrefab(pb::PrefabOperation::Save, 0);
        return QueuePrefab(pb::PrefabOperation::EndEdit, 0);
    }
    if (text == "取消编辑") return QueuePrefab(pb::PrefabOperation::EndEdit, 0);
    // One prefix covers "替换角色", "替换道具" and the other replace buttons. The full label goes along,
    // so the receiver can tell which kind was asked for.
    if (text.starts_with("替换")) {
        return EventManager::Post(EventKey<bool, std::any>{"MAIN_UI_TopReplaceInfo_evtKey"}, isOn, std::any(text));
    }
    if (text == "透视切换" || text == "激活开关" || text == "沿用观看" || text == "视图历史" || text == "修改路径" ||
        text == "道具动画" || text == "退出鉴赏") {
        return NotBuilt("TopMenuInfo::OnBtnClick " + text);
    }
}

void TopMenuInfo::OnRestartBtnClick(bool) { NotBuilt("TopMenuInfo::OnRestartBtnClick"); }
void TopMenuInfo::OnCopyBtnClick(bool, ObjType) { NotBuilt("TopMenuInfo::OnCopyBtnClick"); }
void TopMenuInfo::OnDeleteButtonClick(bool, ObjType) { NotBuilt("TopMenuInfo::OnDeleteButtonClick"); }
void TopMenuInfo::OnSaveSelfDIY(bool, ObjType) { NotBuilt("TopMenuInfo::OnSaveSelfDIY"); }

void TopMenuInfo::OnLockUnLockBtnClick(bool isOn) {
    QueueEditCurSelect(pb::EditCurSelectNodes::SetLock, isOn);
    // The command is only queued at this point, so an immediate refresh could still read the old
    // lock state.
    RefreshSoon([] {
        EventManager::Post(UIEvent::OVER_VIEW_UPDATE_SELECT);
        EventManager::Post(UIEvent::MAIN_UI_ON_UPDATE_BOTTOM_LOCK_STATE);
    });
}

void TopMenuInfo::OnActiveBtnClick(bool isOn) {
    QueueEditCurSelect(pb::EditCurSelectNodes::SetActive, isOn);
    // `isOn` is captured by value, since the refresh runs when this call is long over.
    RefreshSoon([isOn] {
        EventManager::Post(UIEvent::OVER_VIEW_UPDATE_SELECT);
        EventManager::Post(UIEvent::CHANNEL_BOX_UPDATE_DATA);
        ButtonParams state;
        state.beginState = isOn ? ButtonState::Selected : ButtonState::UnSelected;
        EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_BOTTOM, 2, std::string("关闭/开启"), state);
        ButtonParams value;
        value.name = isOn ? "1/0/1" : "0/0/1";
        // The event names the text of the opposite state and carries the new one: switching on
        // sends "0/0/1" with a button named "1/0/1", switching off the reverse.
        EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_BOTTOM, 2, std::string(isOn ? "0/0/1" : "1/0/1"), value);
    });
}

// No object list is passed; the operation type itself says that the group is made from the
// selection.
void TopMenuInfo::OnCreateGroupBtnClick() { QueueGroup(pb::EditGroup::CreateBySelect); }
void TopMenuInfo::OnGroupButtonClick() { QueueGroup(pb::EditGroup::Remove); }

// This and the similar switches below only post an event and keep no state. GetInfo asks the
// panels themselves the next time it builds the row.
void TopMenuInfo::ShowOrHideClipsView(bool isOn) { EventManager::Post(UIEvent::SHOW_CLIPS_PANEL, isOn); }
void TopMenuInfo::ShowOrHideTimeLine(bool isOn) { EventManager::Post(UIEvent::SHOW_TIME_LINE_PANEL, isOn); }
void TopMenuInfo::ShowOrHideSaveLoadView(bool isOn) { EventManager::Post(UIEvent::SHOW_SAVELOAD_PANEL, isOn); }
void TopMenuInfo::ShowOrHideLayersView(bool isOn) { EventManager::Post(UIEvent::SHOW_LAYER_PANEL, isOn); }
void TopMenuInfo::ShowOrHideControlPanel(bool isOn) { EventManager::Post(UIEvent::SHOW_CONTROL_PANEL, isOn); }

void TopMenuInfo::ShowOrHideOverView(bool isOn) {
    EventManager::Post(UIEvent::SHOW_OVER_VIEW, isOn);
    const Ref<KuvoLabManager> manager = Coordinator();
    // The left bar has a toggle for the same panel, which is set here to agree with the menu. It
    // is touched only while the bar is showing and its left panel exists.
    if (manager && Shows(manager->_leftbar) && manager->_leftbar->leftPanel) {
        manager->_leftbar->leftPanel->daGaneTog->SetOn(isOn);
    }
}

void TopMenuInfo::ShowOrHideChannelBox(bool isOn) {
    EventManager::Post(UIEvent::SHOW_CHANNEL_BOX, isOn);
    const Ref<KuvoLabManager> manager = Coordinator();
    // Unlike the over view's toggle, this one is also set while the left bar is hidden; the bar
    // and its panel only have to exist.
    if (manager && manager->_leftbar && manager->_leftbar->leftPanel) {
        manager->_leftbar->leftPanel->chanelTog->SetOn(isOn);
    }
}

TopMenuRestartInfo::TopMenuRestartInfo() { NotBuilt("TopMenuRestartInfo::TopMenuRestartInfo"); }
TopMenuCopyInfo::TopMenuCopyInfo() { NotBuilt("TopMenuCopyInfo::TopMenuCopyInfo"); }
TopReplaceInfo::TopReplaceInfo() { NotBuilt("TopReplaceInfo::TopReplaceInfo"); }
TopMenuPropAnimationInfo::TopMenuPropAnimationInfo() { NotBuilt("TopMenuPropAnimationInfo::TopMenuPropAnimationInfo"); }

}  // namespace KuvoLab
