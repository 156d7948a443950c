// The outliner's frame: its action rows, their states and the commands they queue.

#include "ui/panels/outliner/over_view.h"

#include "common/models/game_model.h"
#include "common/timers/global_time_com.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "core/world/ring.h"
#include "platform/canvas/button.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "scene/archive/archive_base.h"
#include "scene/prefabs/archive_prefab.h"
#include "scene/scene_models/archive_scene.h"
#include "scene/scene_models/scene_child.h"
#include "ui/coordinator/kuvo_lab_manager.h"
#include "ui/editor_keys.h"
#include "ui/views/left_bar.h"
#include "ui/views/left_panel.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/list_rows/list_row_buttons.h"
#include "ui/widgets/rows/button_group.h"
#include "ui/widgets/style/style.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace KuvoLab {

namespace {

// Shared by the follow-ups of the delete, lock and show/hide buttons.
constexpr std::string_view kFollowUpKey = "OVEW_VIEW_UPDATE_SELECT";
// Null for a negative index (-1 stands for no selection), for an index without an entity, and for
// an entity without an ArchiveBase. Callers need just the one null test.
Ref<ArchiveBase> ArchiveAt(int index) {
    if (index < 0) return nullptr;
    const Ref<GoEntity> entity = Ring::Get().GetGoEntity(index);
    return entity ? entity->GetObject().GetComponent<ArchiveBase>() : nullptr;
}

// Scenes count here, so the button is enabled for them, although OnUnGroupBtnClick answers a scene
// with a message alone.
bool CanUngroup(pb::NodeType type) { return type == pb::Scene || type == pb::Group || type == pb::Prefab; }

/// A record whose only field is the state that follows `isOn`.
ButtonParams StateOnly(bool isOn) {
    ButtonParams state;
    state.beginState = isOn ? ButtonState::Selected : ButtonState::UnSelected;
    return state;
}

}  // namespace

// The panel is returned inactive with its rows already built; showing it is up to the caller.
Ref<OverView> OverView::Create(Ref<Transform> parent) {
    const Ref<OverView> panel = CreateFloatingPanel<OverView>(templatePath, std::move(parent));
    panel->GetObject().SetActive(false);
    panel->Init();
    return panel;
}

void OverView::Init() {
    // The same event that Record puts into each button, so clicks on the panel's own rows come
    // back through the event manager to OnOutsideButtonClick.
    EventManager::AddEventListener(UIEvent::ON_OVER_VIEW_BUTTON_CLICK, this, &OverView::OnOutsideButtonClick);
    EventManager::AddEventListener(UIEvent::ON_OVER_VIEW_CHILD_CLICK, this, &OverView::OnChildClick);
    EventManager::AddEventListener(EventKey<std::any>{eventKey2}, this, &OverView::OnChildClick2);
    EventManager::AddEventListener(UIEvent::OVER_VIEW_REFRESH, this, &OverView::RefreshRight);
    EventManager::AddEventListener(UIEvent::OVER_VIEW_UPDATE_SELECT, this, &OverView::UpdateSelect);
    EventManager::AddEventListener(MODEL_EVENT::CHANGE_ORIENTATION, this, &OverView::ResetRectPos);
    EventManager::AddEventListener(MODEL_EVENT::UPDATE_SELECT_MODE, this, &OverView::OnUpdateSelectMode);
    RefreshTop();
    RefreshLeft();
    ResetRectPos(false);
    // The scroll view sits two levels above its content: rightArea, then the viewport, then the
    // window. If either parent is missing, scrolling is left as the template set it.
    const Ref<Transform> viewport = rightArea->GetTransform().Parent();
    const Ref<Transform> window = viewport ? viewport->Parent() : nullptr;
    if (const Ref<ScrollView> scroll = window ? window->GetObject().GetComponent<ScrollView>() : nullptr) {
        scroll->horizontal = true;
    }
}

void OverView::OnDestory() {
    archiveButtons.clear();
    leftButtons.clear();
    topButtons.clear();
}

// The bool is there to match the CHANGE_ORIENTATION event and has no effect. Called again whenever
// the left column is rebuilt, so it must give the same result when repeated.
void OverView::ResetRectPos(bool) {
    // The outliner stands beside the left tool bar, where it covers neither the channel box at the right edge nor
    // the menu rows: a window too low for it gives it the height between the rows.
    const Ref<RectTransform> parent = mainArea->Parent();
    const Ref<Transform> window = GetTransform().Find("scrollRect");
    if (!parent || !window) return;
    // Taken on the first pass alone. Fitting works from the size as drawn; reading it again later
    // would start from a panel already fitted to a smaller window. A zero size means not yet
    // taken.
    if (drawnSize_ == Vec2{}) drawnSize_ = mainArea->SizeDelta();
    // The buttons are kept from the last to the first.
    const std::vector<Ref<CommonButton>> column(leftButtons.rbegin(), leftButtons.rend());
    FitColumnPanel({*mainArea, *leftArea, *window->GetObject().GetComponent<RectTransform>(), drawnSize_}, column,
                   Style::RoomBetweenRows(parent->LocalRect().Size()));
    // Right of the bar as it stands: its third column, and more where the rows leave it less height, would otherwise
    // lie under the panel.
    if (!drawnLeft_) drawnLeft_ = mainArea->AnchoredPosition().x;
    // Starts from the drawn position each time, so the panel moves back once the bar is hidden or
    // narrower.
    float left = *drawnLeft_;
    const Ref<KuvoLabManager> manager = GameModel::GetController<KuvoLabManager>();
    const Ref<LeftPanel> bar = manager && manager->_leftbar ? manager->_leftbar->leftPanel : nullptr;
    const Rect within = parent->WorldRect();
    // The width test keeps the scale below from being zero, since the bar's edge is divided by it.
    if (bar && bar->GetObject().IsActiveInHierarchy() && within.width > 0) {
        // World units per local unit of the parent. With a parent 1000 wide locally and 500 in the
        // world, the scale is 0.5, and a bar ending 100 world units from the parent's left edge
        // ends at 200 locally, before the gap is added.
        const float scale = within.width / parent->LocalRect().width;
        const Rect shown = bar->GetComponent<RectTransform>()->WorldRect();
        // The larger of the two wins: a bar that ends short of the drawn position does not pull
        // the panel to the left.
        left = std::max(left, (shown.Max().x - within.x) / scale + Style::kGap);
    }
    if (mainArea->AnchoredPosition().x != left) mainArea->SetAnchoredPosition({left, mainArea->AnchoredPosition().y});
}

// ---- The action rows

ButtonParams OverView::Record(std::string label, ButtonType type, ButtonState state) const {
    // The label does three jobs: it names the button's object, is compared by Unchanged, and
    // travels as the event's payload, by which OnOutsideButtonClick picks the action. Changing a
    // label here means changing it there as well.
    ButtonParams button;
    button.name = label;
    button.type = type;
    button.beginState = state;
    // Moved from last, after the name has taken its copy.
    button.eventParms = std::move(label);
    button.newEvent = std::string(UIEvent::ON_OVER_VIEW_BUTTON_CLICK.text);
    return button;
}

// Compares pair by pair, so the records must come in the order in which the buttons are kept.
// Name, type and state decide; a change in any other field of a record goes unnoticed and causes
// no rebuild.
bool OverView::Unchanged(const std::vector<Ref<CommonButton>>& buttons, std::span<const ButtonParams> records) {
    if (buttons.size() != records.size()) return false;
    for (size_t i = 0; i < records.size(); ++i) {
        const Ref<CommonButton>& button = buttons[i];
        if (!button || button->GetObject().name != records[i].name || button->Type() != records[i].type) return false;
        const ButtonState shown = button->CurrentState(), state = records[i].beginState;
        // A button held down shows its pressed look until it is let go.
        const bool held = shown == ButtonState::Pressing && state != ButtonState::Disable;
        // Tolerating the pressed look keeps a refresh in mid-press from discarding the button
        // under the pointer. A record that asks for Disable still forces the rebuild.
        if (shown != state && !held) return false;
    }
    return true;
}

void OverView::RefreshTop() {
    const Ref<ArchiveBase> current = ArchiveAt(currentSelect);
    // Ungrouping works on one object, so multi-select mode disables it whatever is selected.
    const bool ungroup = !isMultiSelect && current && CanUngroup(current->nodeType);
    ButtonParams multi =
        Record("多选", ButtonType::SingleToggle, isMultiSelect ? ButtonState::Selected : ButtonState::UnSelected);
    multi.buttonViews = &ButtonDefines::mainUIToggleColor;
    const ButtonParams records[] = {
        multi,
        Record("打组", ButtonType::SingleButton, ButtonState::Enable),
        Record("解开", ButtonType::SingleButton, ungroup ? ButtonState::Enable : ButtonState::Disable),
        Record("关闭", ButtonType::SingleButton, ButtonState::Enable),
    };
    // A refresh that changes nothing keeps the existing buttons; otherwise the whole row is made
    // anew.
    if (Unchanged(topButtons, records)) return;
    for (const Ref<CommonButton>& button : topButtons) {
        if (button) Discard(button->GetObject());
    }
    topButtons.clear();
    const float step = Style::kCell + Style::kGap;
    for (const ButtonParams& record : records) {
        const Ref<CommonButton> button = CommonButton::Create(&topArea->GetTransform(), record);
        RectTransform& rect = *button->GetRect();
        rect.SetAnchors({0, 1});
        rect.SetPivot({0, 1});
        // The list's size before the push is the button's index: the third one is placed at 2 *
        // step.
        rect.SetAnchoredPosition({step * static_cast<float>(topButtons.size()), 0});
        topButtons.push_back(button);
    }
}

// Describes the selected row: the object itself when curSelectdChild is -1, else that part of the
// scene. Empty when the object is gone, is no ArchiveScene, or has no such part. The result is a
// copy, so changing it does not touch the scene.
std::optional<pb::TranInfo> OverView::CurrentInfo() const {
    const Ref<ArchiveBase> archive = ArchiveAt(currentSelect);
    if (!archive) return std::nullopt;
    if (curSelectdChild == -1) return archive->Snapshot().traninfo();
    const Ref<ArchiveScene> scene = archive->GetObject().GetComponent<ArchiveScene>();
    if (!scene) return std::nullopt;
    const auto child = scene->sceneChilds.find(curSelectdChild);
    if (child == scene->sceneChilds.end() || !child->second) return std::nullopt;
    return *child->second->tranInfo;
}

// Works out the state of each action from the selection and the mode, and rebuilds the column only
// if some button differs from it.
void OverView::RefreshLeft() {
    const std::optional<pb::TranInfo> info = CurrentInfo();
    const bool copyShown = copyButtons && copyButtons->GetObject().IsActive();
    // With nothing to copy, the small copy menu must not stay open.
    if (copyShown && !info && !isMultiSelect) copyButtons->Hide();
    // Asked again because the line above may just have closed the menu.
    const bool copyVisible = copyButtons && copyButtons->GetObject().IsActive();

    using enum ButtonState;
    ButtonState en, lock, visible, copy;
    // A value implies currentSelect of 0 or more, so en comes out as Enable in this branch. For a
    // single object that is locked and hidden, lock becomes Selected and visible becomes Enable.
    if (info) {
        en = currentSelect != -1 || isMultiSelect ? Enable : Disable;
        // In multi-select mode the lock shows as Selected even if this object is unlocked.
        lock = info->islock() || isMultiSelect ? Selected : en;
        visible = info->active() ? Selected : en;
        copy = copyVisible ? Selected : UnSelected;
    } else {
        // Multi-select mode keeps delete, reset and copy usable without a current row, since their
        // commands act on the whole selection and carry no row index.
        en = isMultiSelect ? Enable : Disable;
        lock = isMultiSelect ? UnSelected : Disable;
        visible = isMultiSelect ? Selected : Disable;
        copy = copyVisible ? Selected : en;
    }
    // Listed top to bottom. "复制" must stay in eighth place, or the fixed offset in
    // ShowOrHideCopyButtons no longer puts its menu level with it.
    const ButtonParams records[] = {
        Record("动画开启", ButtonType::SingleToggle, Disable),
        Record("阴影开启", ButtonType::SingleToggle, Disable),
        Record("解锁/锁定", ButtonType::SingleToggle, lock),
        Record("隐藏/显示", ButtonType::SingleToggle, visible),
        Record("着色", ButtonType::ExtendToggle, Disable),
        Record("删除", ButtonType::SingleButton, en),
        Record("粘贴", ButtonType::SingleButton, isMultiSelect ? Disable : en),
        Record("复制", ButtonType::ExtendToggle, copy),
        Record("重置", ButtonType::SingleButton, en),
    };
    // The buttons are made from the last record to the first.
    if (Unchanged(leftButtons, std::vector(std::rbegin(records), std::rend(records)))) return;
    for (const Ref<CommonButton>& button : leftButtons) {
        if (button) Discard(button->GetObject());
    }
    leftButtons.clear();
    // Made from the last to the first; each keeps its place in the list, top to bottom.
    const float step = Style::kCell + Style::kGap;
    // Testing before the decrement lets the unsigned index run from 8 down to 0 and stop without
    // wrapping round.
    for (size_t i = std::size(records); i-- > 0;) {
        const Ref<CommonButton> button = CommonButton::Create(&leftArea->GetTransform(), records[i]);
        RectTransform& rect = *button->GetRect();
        rect.SetAnchors({0, 1});
        rect.SetPivot({0, 1});
        // Placed by the record's index, not by the order of creation: the first button made, with
        // i = 8, goes to the bottom.
        rect.SetAnchoredPosition({0, -step * static_cast<float>(i)});
        leftButtons.push_back(button);
    }
    // New buttons stand at their drawn places and must be fitted to the window's height again. An
    // unchanged column has returned before this.
    ResetRectPos(false);
}

// ---- Actions

void OverView::ArmFollowUp(std::string key, std::function<void()> action) {
    // The commands are only queued when a click returns, so refreshes that depend on their outcome
    // go through the timer instead of running at once.
    GlobalTimeCom::RunOnce(std::move(key), 50, std::move(action));
}

// Receives the clicks of the top row, the left column and the copy menu, told apart by the label
// in the message. A message that holds no string gives a null pointer and is ignored, as is an
// unknown label.
void OverView::OnOutsideButtonClick(bool isOn, const std::any& message) {
    const std::string* text = std::any_cast<std::string>(&message);
    if (!text) return;
    const std::string& label = *text;
    // Held by the delayed actions below, which test it before use because the panel may be gone
    // when they run.
    const Ref<OverView> self(this);
    // A part of a scene is addressed by its own index; whole objects go through the commands for
    // the current selection.
    const bool partRow = curSelectdChild != -1;
    // Names one row by object and child index, both read at the moment of the click.
    const auto queueNode = [this](pb::SceneNodeOperation::Opertype type, bool value) {
        pb::SceneNodeOperation operation;
        operation.set_sceneindex(currentSelect);
        operation.set_childindex(curSelectdChild);
        operation.set_opertype(type);
        operation.set_opervalue(value);
        ProtocalTools::QueueProtocal(pb::Command::SceneNodeOperation, operation);
    };
    // Carries no index: the command applies to whatever is selected when it is carried out.
    const auto queueNodes = [](pb::EditCurSelectNodes::OperType type, bool value) {
        pb::EditCurSelectNodes edit;
        edit.set_opertype(type);
        edit.set_optbool(value);
        ProtocalTools::QueueProtocal(pb::Command::EditCurSelectNodes, edit);
    };
    const auto queueCopy = [](pb::CopyObject::OperType type) {
        pb::CopyObject copy;
        copy.set_opertype(type);
        ProtocalTools::QueueProtocal(pb::Command::CopyObject, copy);
    };

    if (label == "多选") {
        OnMultiSelectBtnClick(isOn, false);
    } else if (label == "打组") {
        OnGroupBtnClick();
    } else if (label == "解开") {
        OnUnGroupBtnClick();
    } else if (label == "关闭") {
        OnCloseBtnClick();
    } else if (label == "复制") {
        ShowOrHideCopyButtons(isOn);
    } else if (label == "复制自身") {
        queueCopy(pb::CopyObject::CopySelf);
    } else if (label == "复制属性") {
        queueCopy(pb::CopyObject::CopyProperty);
    } else if (label == "粘贴") {
        queueCopy(pb::CopyObject::PasteProperty);
    } else if (label == "重置") {
        queueNodes(pb::EditCurSelectNodes::ResetAll, isOn);
    } else if (label == "删除") {
        if (partRow) {
            queueNode(pb::SceneNodeOperation::Delete, false);
        } else {
            pb::DelObject remove;
            remove.set_object(0);
            ProtocalTools::QueueProtocal(pb::Command::DelObject, remove);
        }
        // The rows are refreshed later, as the object still exists while its deletion waits in the
        // queue.
        ArmFollowUp(std::string(kFollowUpKey), [self] {
            if (self) self->RefreshRight();
        });
    } else if (label == "解锁/锁定") {
        // Returns early for a part: the main window's lock button reflects whole objects and is
        // left alone.
        if (partRow) return queueNode(pb::SceneNodeOperation::SetIsLock, isOn);
        queueNodes(pb::EditCurSelectNodes::SetLock, isOn);
        // The main window has a button with the same label; this keeps its state in step with the
        // one just clicked.
        EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_TOP, 0, std::string("解锁/锁定"), StateOnly(isOn));
        ArmFollowUp(std::string(kFollowUpKey),
                    [] { EventManager::Post(UIEvent::MAIN_UI_ON_UPDATE_BOTTOM_LOCK_STATE); });
    } else if (label == "隐藏/显示") {
        if (partRow) {
            queueNode(pb::SceneNodeOperation::SetActive, isOn);
        } else {
            queueNodes(pb::EditCurSelectNodes::SetActive, isOn);
            EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_TOP, 0, std::string("隐藏/显示"), StateOnly(isOn));
            // The position page's display row, when it is open as bottom row 2: its switch and its value button.
            EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_BOTTOM, 2, std::string("关闭/开启"), StateOnly(isOn));
            ButtonParams value;
            // The event names the button by the text it shows so far and carries the new one:
            // switching on sends "0/0/1" as the key and "1/0/1" as the replacement.
            value.name = isOn ? "1/0/1" : "0/0/1";
            EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_BOTTOM, 2, std::string(isOn ? "0/0/1" : "1/0/1"), value);
            EventManager::Post(UIEvent::CHANNEL_BOX_UPDATE_DATA);
        }
        // Runs for parts and whole objects alike.
        ArmFollowUp(std::string(kFollowUpKey), [self] {
            if (self) self->UpdateSelect();
        });
    }
}

// With isEvent false the change began with this panel's button, so it is sent on to the command
// queue and to the other listeners. With true it came from them and is merely taken over.
void OverView::OnMultiSelectBtnClick(bool isOn, bool isEvent) {
    isMultiSelect = isOn;
    if (!isEvent) {
        const auto mode = isMultiSelect ? pb::SetSelectionMode::Multi : pb::SetSelectionMode::Single;
        // This panel listens to the event posted below as well. The flag makes OnUpdateSelectMode
        // drop that echo, so it has to enclose the Post.
        isSelf = true;
        pb::SetSelectionMode request;
        request.set_mode(mode);
        ProtocalTools::QueueProtocal(pb::Command::SetSelectionMode, request);
        EventManager::Post(MODEL_EVENT::UPDATE_SELECT_MODE, mode);
        isSelf = false;
    }
    UpdateSelect();
}

void OverView::OnUpdateSelectMode(pb::SetSelectionMode::SelectionMode mode) {
    if (isSelf) return;
    using Mode = pb::SetSelectionMode;
    // Modes other than these four leave the panel as it is.
    if (mode != Mode::Single && mode != Mode::Multi && mode != Mode::Lasso && mode != Mode::All) return;
    // Lasso and All select several objects, so both count as multi-select. Passing true keeps the
    // mode from being requested a second time.
    OnMultiSelectBtnClick(mode != Mode::Single, true);
}

void OverView::OnGroupBtnClick() {
    pb::EditGroup group;
    group.set_opertype(pb::EditGroup::CreateBySelect);
    ProtocalTools::QueueProtocal(pb::Command::EditGroup, group);
}

void OverView::OnUnGroupBtnClick() {
    const Ref<ObjSelectCom> selection = World::Com<ObjSelectCom>();
    if (!selection || selection->selectTranList.empty()) return;
    const Ref<ArchiveBase> archive = selection->selectTranList.front()->archiveBase;
    // The button goes by the outliner's row, the command by the viewport's selection. When the
    // first selected object is not the current row, nothing is done.
    if (!archive || archive->index != currentSelect) return;
    switch (archive->nodeType) {
        case pb::Scene: EventManager::Post(UIEvent::IMMEDIATE_COMMAND, std::string("场景资源不能解开")); break;
        // A group is dissolved by a queued command, so the refresh has to wait for the follow-up.
        case pb::Group: {
            pb::EditGroup group;
            group.set_opertype(pb::EditGroup::Remove);
            ProtocalTools::QueueProtocal(pb::Command::EditGroup, group);
            const Ref<OverView> self(this);
            ArmFollowUp("CHANNEL_BOX_UPDATE_SELECT", [self] {
                if (self) self->RefreshRight();
            });
            break;
        }
        // A prefab is unpacked by a direct call, so the rows can be refreshed straight away.
        case pb::Prefab:
            if (const Ref<ArchivePrefab> prefab = archive->GetObject().GetComponent<ArchivePrefab>()) {
                prefab->UnPackPrefab();
            }
            RefreshRight();
            break;
        default: break;
    }
}

void OverView::OnCloseBtnClick() {
    Hide();
    // Inactive bars are included, or a bar hidden at this moment would come back with its switch
    // still on.
    for (const Ref<LeftPanel>& bar : SceneObject::FindAll<LeftPanel>(Inactive::Include)) {
        // Set with reporting, unlike a silent set, so whatever listens to the switch learns that
        // the outliner closed.
        if (bar->daGaneTog) bar->daGaneTog->SetOn(false);
    }
}

// The menu is made on first use, which is why RefreshLeft tests copyButtons for null. Its buttons
// come from Record, so their clicks also arrive at OnOutsideButtonClick.
void OverView::ShowOrHideCopyButtons(bool isOn) {
    if (!copyButtons) {
        const ButtonParams records[] = {
            Record("复制属性", ButtonType::SingleButton, ButtonState::Enable),
            Record("复制自身", ButtonType::SingleButton, ButtonState::Enable),
        };
        copyButtons = ButtonGroup::Create(&mainArea->GetTransform(), records, 1);
        RectTransform& rect = copyButtons->GetRect();
        // Anchored to the panel's top right corner with its own top left as pivot, the menu hangs
        // outside the right edge and moves along with the panel.
        rect.SetAnchors({1, 1});
        rect.SetPivot({0, 1});
        // Beside the panel, level with the "复制" button that opens it.
        rect.SetAnchoredPosition({Style::kGap, -(Style::kGap + (Style::kCell + Style::kGap) * 8)});
    }
    if (isOn) {
        copyButtons->Show();
    } else {
        copyButtons->Hide();
    }
}

}  // namespace KuvoLab
