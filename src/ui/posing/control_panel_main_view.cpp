/*
 * Runs the posing control panel: one of ten views is current, with a column of tabs and side
 * drawers around it, and the whole follows the selected figure. Clicks arrive as events that carry
 * a label; OnBtnClick answers the tabs and OnLeftBtnClick the slot and display buttons of the
 * drawers. Requests to the rig are queued, so their results are read back a little later through
 * RunAfter. Refresh compares the selection with curActor, the bound figure, and rebinds the views,
 * names, tabs and drawers when it has changed. Tabs and rig handles depend on the family of the
 * current view, so RefeshLeft and ShowHandles have to run after curView or curActor has been set.
 */
#include "ui/posing/control_panel_main_view.h"

#include <algorithm>
#include <chrono>

#include <fmt/chrono.h>

#include "actor/asset/kuvo_actor.h"
#include "actor/rig/fk/fk_componet.h"
#include "actor/rig/ik/ik_component.h"
#include "common/timers/global_time_com.h"
#include "common/utils/names.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/mo_cap_event.h"
#include "core/events/model_event.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "platform/base/engine_local.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/canvas_element.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "platform/device/screen.h"
#include "platform/runtime/clock.h"
#include "posing/control/ikfk_control_com.h"
#include "scene/actors/archive_actor.h"
#include "ui/editor_keys.h"
#include "ui/pages/actor/figure_name.h"
#include "ui/posing/control_panel_base_view.h"
#include "ui/posing/control_panel_dynamic_view.h"
#include "ui/posing/control_panel_eye_view.h"
#include "ui/posing/control_panel_face_mix_view.h"
#include "ui/posing/control_panel_fk_view.h"
#include "ui/posing/control_panel_foot_view.h"
#include "ui/posing/control_panel_hand_view.h"
#include "ui/posing/control_panel_head_view.h"
#include "ui/posing/control_panel_ik_view.h"
#include "ui/posing/control_panel_motion_capture_view.h"
#include "ui/posing/control_panel_mouth_view.h"
#include "ui/posing/control_panel_pose_mix_view.h"
#include "ui/posing/control_panel_widgets.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/composites/text_widgets.h"
#include "ui/widgets/helpers/parameter_text.h"
#include "ui/widgets/rows/button_group.h"
#include "ui/widgets/style/button_defines.h"
#include "ui/widgets/style/style.h"
#include "viewport/bones/opt_model_ik_com.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"
#include "viewport/selection/selected_target.h"

namespace KuvoLab {

namespace {

using CaptureType = ControlPanelMotionCaptureViewNew::CaptureType;

// The listeners register with these typed keys while the buttons carry the plain strings below in
// `newEvent`. Both come from the same constants, so a button and its listener cannot drift apart.
constexpr EventKey<bool, std::any> kLeftEvent{ControlPanelMainView::leftEventKey};
constexpr EventKey<int, std::any> kValueEvent{ControlPanelMainView::valueKey};
const std::string kMainKey{UIEvent::CONTROL_PANEL_MAIN_VIEW_EVENT.text};
const std::string kLeftKey{ControlPanelMainView::leftEventKey};
const std::string kValueKey{ControlPanelMainView::valueKey};

// Builds one tab. Without a parameter of its own a tab posts its label, so the label is also what
// OnBtnClick compares: renaming such a tab means changing the dispatcher too.
ButtonParams Tab(std::string label, ButtonType type, ButtonState state, bool toggleLook = false,
                 std::string parameter = {}) {
    ButtonParams parms;
    // This must come before the name is set, because the next line moves the label away and would
    // leave an empty parameter.
    parms.eventParms = parameter.empty() ? label : std::move(parameter);
    parms.name = std::move(label);
    parms.type = type;
    parms.beginState = state;
    parms.newEvent = kMainKey;
    if (toggleLook) parms.buttonViews = &ButtonDefines::mainUIToggleColor;
    return parms;
}

// The same as Tab, but the click goes to OnLeftBtnClick instead of OnBtnClick.
ButtonParams LeftButton(std::string label, ButtonType type, ButtonState state, std::string parameter = {}) {
    ButtonParams parms = Tab(std::move(label), type, state, false, std::move(parameter));
    parms.newEvent = kLeftKey;
    return parms;
}

ButtonParams StateOnly(ButtonState state) {
    ButtonParams parms;
    parms.beginState = state;
    return parms;
}

// The meaning of `index` depends on the operation: a slot number for the quick sets, the figure's
// own index for saving and loading the default pose, and otherwise a plain 0. The request is only
// queued here, so a caller cannot read its effect on the next line.
void SendIKFK(pb::IKFKOperation::OperType type, int index = 0, bool optBool = false) {
    pb::IKFKOperation operation;
    operation.set_opertype(type);
    operation.set_index(index);
    operation.set_optbool(optBool);
    ProtocalTools::QueueProtocal(pb::Command::IKFKOperation, operation);
}

void SendCopy(pb::CopyObject::OperType type) {
    pb::CopyObject copy;
    copy.set_opertype(type);
    // Cutting the time to whole seconds keeps `%S` from printing a fraction. Two requests within
    // the same second therefore carry the same mark.
    const auto now = std::chrono::floor<std::chrono::seconds>(platform::Clock::WallTime());
    copy.set_assetmark(fmt::format("{:%Y/%m/%d %H:%M:%S}", now));
    ProtocalTools::QueueProtocal(pb::Command::CopyObject, copy);
}

Ref<IKFKControlCom> Service() { return World::Com<IKFKControlCom>(); }

// An absent service counts as nothing selected, which leaves the save buttons of the drawers
// disabled.
std::vector<std::string> SelectedNames() {
    const Ref<IKFKControlCom> service = Service();
    return service ? service->GetSelectedIKFKNames() : std::vector<std::string>{};
}

// The callers capture a reference to the panel and test it again inside the action, because the
// panel may be gone when the delay has passed.
void RunAfter(std::string key, int64_t ms, std::function<void()> action) {
    GlobalTimeCom::RunOnce(std::move(key), ms, std::move(action));
}

}  // namespace

// Returns the panel initialised but inactive; Show has to be called before it can be seen, and
// Refresh does nothing until then.
Ref<ControlPanelMainView> ControlPanelMainView::Create(Ref<Transform> parent) {
    const Ref<ControlPanelMainView> panel = CreateFloatingPanel<ControlPanelMainView>(templatePath, std::move(parent));
    panel->Init();
    panel->GetObject().SetActive(false);
    return panel;
}

// Hooks up the events, hides the views and binds a figure that is already selected. Each listener
// added here has its counterpart in OnDestroy, so a new one has to be added in both places.
void ControlPanelMainView::Init() {
    EventManager::AddEventListener(UIEvent::CONTROL_PANEL_MAIN_VIEW_EVENT, this, &ControlPanelMainView::OnBtnClick);
    EventManager::AddEventListener(kLeftEvent, this, &ControlPanelMainView::OnLeftBtnClick);
    EventManager::AddEventListener(kValueEvent, this, &ControlPanelMainView::OnValueChange);
    EventManager::AddEventListener(UIEvent::CONTROL_PANEL_UPDATE_SELECT, this, &ControlPanelMainView::UpdateSelect);
    EventManager::AddEventListener(UIEvent::CONTROL_PANEL_UPDATE_DATA, this, &ControlPanelMainView::UpdateData);
    EventManager::AddEventListener(UIEvent::CONTROL_PANEL_UPDATE_BUTTON, this, &ControlPanelMainView::UpdateButton);
    EventManager::AddEventListener(UIEvent::CONTROL_PANEL_REFESH, this, &ControlPanelMainView::Refresh);
    EventManager::AddEventListener(UIEvent::CONTROL_PANEL_DRAG, this, &ControlPanelMainView::OnButtonDrag);
    EventManager::AddEventListener(MODEL_EVENT::CHANGE_ORIENTATION, this, &ControlPanelMainView::PlaceForScreen);

    // `oldView` starts as the IK view as well, so that "返回" has somewhere to go even when nothing
    // has been remembered yet.
    curView = oldView = iKView;
    // Every view ran its creation in the template; only the current one shows, and only for a figure.
    for (const Ref<ControlPanelBaseView>& view :
         std::initializer_list<Ref<ControlPanelBaseView>>{iKView, fKView, poseView, handView, headView, footView,
                                                          mouthView, eyeView, faceMixView, motionCaptureMixViewNew}) {
        if (view) view->Hide();
    }
    // The dynamics view is not one of the switchable views. It stands beside the current one and
    // has its own active flag, which the tabs and the update methods ask for.
    if (const Ref<Transform> dynamic = GetTransform().Find("ControlPanelMain/DynamicView")) {
        controlPanelDynamicView = dynamic->GetObject().GetComponent<ControlPanelDynamicView>();
        dynamic->GetObject().SetActive(false);
    }
    ShowName(false);
    if (const Ref<IKFKControlCom> service = Service()) service->Refresh();
    const Ref<ObjSelectCom> selection = World::Com<ObjSelectCom>();
    // Just the first selected object counts. If it is not an ArchiveActor no figure is bound here,
    // whatever else is selected.
    if (selection && !selection->selectTranList.empty() && selection->selectTranList.front()->archiveBase) {
        if (const Ref<ArchiveActor> actor = selection->selectTranList.front()->archiveBase.As<ArchiveActor>()) {
            // curActor returns a reference, so this writes the shared state. It comes before the
            // calls below because RefeshLeft and the drawers read it to decide what is enabled.
            curActor() = actor;
            ForgetSlots();
            if (curView) {
                curView->Show();
                curView->Refresh();
            }
            if (textField) textField->SetText(FigureName(*curActor()));
            RefeshLeft();
            RebuildOpenDrawers();
        }
    }
    EventManager::AddEventListener(UIEvent::TIME_LINE_CHANGE_UPDATE_KEY_EVT, this,
                                   &ControlPanelMainView::OnUpdateKeyUI);
    // A figure found above has already filled the column. Without one it is filled here, with the
    // tabs that need a figure disabled.
    if (!curActor()) RefeshLeft();
}

void ControlPanelMainView::OnDestroy() {
    EventManager::RemoveEventListener(UIEvent::CONTROL_PANEL_MAIN_VIEW_EVENT, this, &ControlPanelMainView::OnBtnClick);
    EventManager::RemoveEventListener(kLeftEvent, this, &ControlPanelMainView::OnLeftBtnClick);
    EventManager::RemoveEventListener(kValueEvent, this, &ControlPanelMainView::OnValueChange);
    EventManager::RemoveEventListener(UIEvent::CONTROL_PANEL_UPDATE_SELECT, this, &ControlPanelMainView::UpdateSelect);
    EventManager::RemoveEventListener(UIEvent::CONTROL_PANEL_UPDATE_DATA, this, &ControlPanelMainView::UpdateData);
    EventManager::RemoveEventListener(UIEvent::CONTROL_PANEL_UPDATE_BUTTON, this, &ControlPanelMainView::UpdateButton);
    EventManager::RemoveEventListener(UIEvent::CONTROL_PANEL_REFESH, this, &ControlPanelMainView::Refresh);
    EventManager::RemoveEventListener(UIEvent::CONTROL_PANEL_DRAG, this, &ControlPanelMainView::OnButtonDrag);
    EventManager::RemoveEventListener(MODEL_EVENT::CHANGE_ORIENTATION, this, &ControlPanelMainView::PlaceForScreen);
    EventManager::RemoveEventListener(UIEvent::TIME_LINE_CHANGE_UPDATE_KEY_EVT, this,
                                      &ControlPanelMainView::OnUpdateKeyUI);
}

void ControlPanelMainView::Show() {
    // A square screen counts as portrait, since equal sides pass the test.
    const Vec2Int screen = Screen::Get().size;
    PlaceForScreen(screen.y >= screen.x);
    // Activation has to come before Refresh, which returns at once while the panel is inactive.
    GetObject().SetActive(true);
    Refresh();
    // Hiding hid the current view too; a figure still bound gets it back.
    if (curActor() && curView && !curView->GetObject().IsActive()) {
        // Refresh shows the view itself only for a newly bound figure. For the figure that was
        // bound before hiding it takes no such step, so the view, the tabs and the selection are
        // brought back here.
        curView->Show();
        curView->Refresh();
        RefeshLeft();
        UpdateSelect();
    }
}

// Places the panel at the bottom centre in portrait and at the right, around the middle, in
// landscape. It also answers the orientation event, so it sets anchors, pivot, position and height
// anew each time instead of adjusting the old ones.
void ControlPanelMainView::PlaceForScreen(bool portrait) {
    constexpr float kAboveMiddle = 20;
    RectTransform& rect = *GetComponent<RectTransform>();
    if (portrait) {
        rect.SetAnchors({0.5f, 0});
        rect.SetPivot({0.5f, 0});
        rect.SetAnchoredPosition({0, 250});
    } else {
        // Between the rows, clear of the right bar.
        rect.SetAnchors({1, 0.5f});
        rect.SetPivot({1, 0.5f});
        rect.SetAnchoredPosition({-112, kAboveMiddle});
    }
    // A window too low for the whole panel between the top and the bottom rows gives it the height between them,
    // clear of the rows; its content keeps its size and scrolls inside it, from the top.
    const Ref<Transform> main = GetTransform().Find("ControlPanelMain");
    const Ref<RectTransform> content = main ? main->GetObject().GetComponent<RectTransform>() : nullptr;
    const Ref<RectTransform> canvas = rect.Parent();
    // The full height comes from the content, not from the panel, because the panel itself may
    // have been shortened by an earlier call.
    const float drawn = content ? content->SizeDelta().y : rect.SizeDelta().y;
    constexpr float kLowest = 240;
    // The margin of 20 is taken off at both ends, 40 in all. Without a canvas the room equals the
    // full height, so nothing is shortened.
    const float room = canvas ? Style::RoomBetweenRows(canvas->LocalRect().Size()) - 2 * kAboveMiddle : drawn;
    // The lower limit is the smaller of 240 and the full height, which keeps it from passing the
    // upper limit, as std::clamp requires. With a full height of 900, a room of 600 gives 600 and
    // a room of 200 gives 240; with a full height of 180 the result is 180 whatever the room.
    rect.SetSizeDelta({rect.SizeDelta().x, std::clamp(room, std::min(kLowest, drawn), drawn)});
    // Drops a scroll offset left from before, which could otherwise show the content shifted once
    // scrolling is switched off.
    if (content) content->SetAnchoredPosition({0, 0});
    // Only a panel lower than its content clips and scrolls it; otherwise the cards above and below it show whole.
    const bool low = room < drawn;
    if (const Ref<RectMask> mask = GetComponent<RectMask>()) mask->SetEnabled(low);
    if (const Ref<ScrollView> scroll = GetComponent<ScrollView>()) scroll->SetEnabled(low);
    GetTransform().SetLocalScale({1, 1, 1});
    if (controlPanelDynamicView) controlPanelDynamicView->PlaceBeside(portrait);
}

// Keeps `curView` and the bound figure, so that Show can bring the same view back. The posted
// state releases the panel's button in the top bar, and capture is told to close whichever view
// was showing.
void ControlPanelMainView::Hide() {
    if (curView) curView->Hide();
    GetObject().SetActive(false);
    EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_TOP, 0, std::string("控制面板"),
                       StateOnly(ButtonState::UnSelected));
    EventManager::Post(MoCapEvent::CLOSE_MOCAP);
}

// Sorts a view into the body, face or capture group by comparing it with the panel's members; the
// mouth view, for example, gives Face. A null or unlisted view gives None. A new view has to be
// entered here, or RefeshLeft will leave the column as it was.
ControlPanelMainView::Family ControlPanelMainView::FamilyOf(const Ref<ControlPanelBaseView>& view) const {
    if (!view) return Family::None;
    const ControlPanelBaseView* shown = view.Get();
    // The members have different types, so each is converted to the common base before the
    // addresses are compared. A member that is null never matches.
    const auto is = [&](const auto& member) {
        return member && static_cast<const ControlPanelBaseView*>(member.Get()) == shown;
    };
    if (is(iKView) || is(fKView) || is(poseView) || is(handView) || is(footView)) return Family::Body;
    if (is(headView) || is(mouthView) || is(faceMixView) || is(eyeView)) return Family::Face;
    if (is(motionCaptureMixViewNew)) return Family::Capture;
    return Family::None;
}

// True while a face view is current; the callers use it to decide whether the rig's handles stay
// hidden.
bool ControlPanelMainView::IsHideFkShow() const { return FamilyOf(curView) == Family::Face; }

void ControlPanelMainView::ShowName(bool show) {
    if (textField) textField->GetObject().SetActive(show);
}

// -1 means that no slot has been picked, which disables both delete buttons. The slots are those
// of the bound figure, so this runs whenever that figure changes.
void ControlPanelMainView::ForgetSlots() {
    quickSelectIndex = -1;
    quickDisplayIndex = -1;
}

// Refills the two slot drawers if they are open; a closed one is filled when it opens. The IK and
// FK drawer is missing here because RefeshLeft takes care of it.
void ControlPanelMainView::RebuildOpenDrawers() {
    if (leftSelectGroup && leftSelectGroup->GetObject().IsActive()) HideOrShowSelectGroup(true);
    if (leftVisibilityGroup && leftVisibilityGroup->GetObject().IsActive()) HideOrShowVisibilityGroup(true);
}

// Hides the handles for the face views and otherwise shows them according to the figure's own
// switches. The switches are read but not changed, so a figure whose FK was off still has it off
// after a visit to the face views.
void ControlPanelMainView::ShowHandles(bool faceFamily) {
    if (!curActor()) return;
    const Ref<IKComponent> rig = curActor()->Rig();
    if (!rig) return;
    rig->ShowOrHideAllIK(!faceFamily && curActor()->isShowIK);
    if (rig->fk) rig->fk->SetAllFKActive(!faceFamily && curActor()->isShowFK);
}

// ---- The tab column

void ControlPanelMainView::RefeshLeft() {
    // Rebuilds the whole column from the current view's family and from whether a figure is bound.
    // Toggle states are worked out again each time, so nothing has to be remembered from the old
    // buttons.
    const bool hasActor = static_cast<bool>(curActor());
    if (controlPanelDynamicView && controlPanelDynamicView->GetObject().IsActive())
        controlPanelDynamicView->UpdateTopRect();
    // Two resting states are needed because toggles rest as UnSelected and plain buttons as
    // Enable. Both turn to Disable when there is no figure.
    const ButtonState live = hasActor ? ButtonState::UnSelected : ButtonState::Disable;
    const ButtonState enabled = hasActor ? ButtonState::Enable : ButtonState::Disable;
    std::vector<ButtonParams> tabs;
    const Family family = FamilyOf(curView);
    switch (family) {
        case Family::Body: {
            // This toggle and "真实骨骼" take their state from the thing that they switch, so a
            // rebuild shows what is really on and not what was last clicked.
            const bool dynamics = controlPanelDynamicView && controlPanelDynamicView->GetObject().IsActive();
            const Ref<KuvoActor> actor =
                hasActor ? curActor()->GetComponentInChildren<KuvoActor>(Inactive::Include) : nullptr;
            tabs = {Tab("关闭", ButtonType::SingleButton, ButtonState::Enable),
                    Tab("操作", ButtonType::ExtendToggle, live),
                    Tab("IKFK显示", ButtonType::ExtendToggle, live),
                    Tab("控制显示", ButtonType::ExtendToggle, live),
                    Tab("控制选取", ButtonType::ExtendToggle, live),
                    Tab("动力学", ButtonType::SingleToggle, dynamics ? ButtonState::Selected : ButtonState::UnSelected,
                        true),
                    Tab("真实骨骼", ButtonType::SingleToggle,
                        actor && actor->IsLimit() ? ButtonState::Selected : ButtonState::UnSelected, true),
                    Tab("躯干捕捉", ButtonType::SingleToggle, enabled, true),
                    Tab("躯干控制", ButtonType::SingleButton, enabled)};
            break;
        }
        case Family::Face:
            tabs = {Tab("关闭", ButtonType::SingleButton, ButtonState::UnSelected),
                    Tab("IKFK显示", ButtonType::ExtendToggle, live),
                    Tab("操作", ButtonType::GroupToggle, live),
                    Tab("控制显示", ButtonType::ExtendToggle, ButtonState::Disable),
                    Tab("控制选取", ButtonType::ExtendToggle, ButtonState::Disable),
                    Tab("语音识别", ButtonType::SingleToggle, ButtonState::Disable, true),
                    Tab("表情捕捉", ButtonType::SingleButton, ButtonState::Enable, true),
                    Tab("表情混合", ButtonType::SingleButton, ButtonState::Enable, true),
                    Tab("表情控制", ButtonType::SingleButton, ButtonState::Enable, true)};
            break;
        case Family::Capture: {
            // The view needs no null test here: FamilyOf gives Capture only when this view is the
            // current one.
            const CaptureType kind = motionCaptureMixViewNew->captureType;
            const auto on = [&](CaptureType type) {
                return kind == type ? ButtonState::Selected : ButtonState::UnSelected;
            };
            tabs.push_back(Tab("关闭", ButtonType::SingleButton, ButtonState::UnSelected));
            // Four blanks bring this column to nine tabs, as many as the body and face columns
            // have, so the capture toggles come sixth to eighth and "返回" ninth.
            for (int i = 0; i < 4; ++i) tabs.push_back(Tab("Empty", ButtonType::EmptyButton, ButtonState::Disable));
            // The posted parameter is shorter than the label on purpose. "表情捕捉" and "躯干捕捉" are
            // answered in OnBtnClick as requests to open the capture view, while "表情", "手势" and
            // "躯干" reach the table that changes the kind inside it.
            tabs.push_back(Tab("表情捕捉", ButtonType::GroupToggle2, on(CaptureType::Face), false, "表情"));
            tabs.push_back(Tab("手势捕捉", ButtonType::GroupToggle2, on(CaptureType::Hand), false, "手势"));
            tabs.push_back(Tab("躯干捕捉", ButtonType::GroupToggle2, on(CaptureType::Body), false, "躯干"));
            tabs.push_back(Tab("返回", ButtonType::SingleToggle, ButtonState::Enable));
            break;
        }
        case Family::None: return;
    }
    if (leftGroup) {
        leftGroup->RefeshButtons(tabs);
        // The column stands on its own foot, "关闭" lowest, one gap between the tabs.
        if (leftGroup->content) {
            leftGroup->content->SetAnchors({0, 0});
            leftGroup->content->SetPivot({0, 0});
            leftGroup->content->SetAnchoredPosition({0, 0});
        }
        // Each tab is placed by the summed heights of those below it, so tabs of different heights
        // do not overlap. With a gap of 5 and heights of 90 and 60, the first tab stands at 5, the
        // second at 100 and a third at 165.
        float y = ButtonDefines::buttionSpace;
        for (const Ref<CommonButton>& tab : leftGroup->buttonList.value_or(std::vector<Ref<CommonButton>>{})) {
            RectTransform& rect = *tab->GetRect();
            rect.SetAnchors({0, 0});
            rect.SetPivot({0, 0});
            rect.SetAnchoredPosition({0, y});
            y += tab->GetHeight() + ButtonDefines::buttionSpace;
        }
    }
    // The name belongs to the body views alone. Without a figure it is left as it is, since
    // Refresh has already hidden it.
    if (hasActor) ShowName(family == Family::Body);
    // An open drawer is refilled from the figure's present switches, or closed when no figure is
    // left.
    if (leftIKVisibilityGroup && leftIKVisibilityGroup->GetObject().IsActiveInHierarchy())
        HideOrShowIKFKVisibilityGroup(hasActor);
}

// ---- The side groups

void ControlPanelMainView::PlaceSideGroup(ButtonGroup& group, float y) {
    // The group is a child of the tab column, so the position set below is measured from the
    // column's lower left corner.
    RectTransform& rect = group.GetRect();
    rect.SetAnchors({0, 0});
    rect.SetPivot({0, 0});
    // A drawer to the left of the tab column, over the view, level with the tab that opens it; where the column
    // stands too near the screen's left edge for that (a phone held upright), to its right.
    const float width = group.GetWidth();
    const Ref<RectTransform> column = leftGroup ? leftGroup->GetComponent<RectTransform>() : nullptr;
    const Ref<Canvas> canvas = column ? Canvas::Of(*column) : nullptr;
    const float scale = canvas ? canvas->ScaleFactor() : 1;
    // The world position is in scaled units and the width is not, hence the factor. With a width
    // of 160 and a scale of 1.5 the drawer needs 240: a column at 300 leaves 60 and it opens to
    // the left, one at 200 falls 40 short and it opens to the right.
    const bool roomOnTheLeft = column && column->WorldRect().x - width * scale >= 0;
    rect.SetAnchoredPosition({roomOnTheLeft ? -width : ButtonDefines::buttionWidth + ButtonDefines::buttionSpace, y});
}

// Creates the group on first use and refills the same one afterwards. The caller has to store the
// result, or the next call creates a second group, and has to make sure that `leftGroup` exists,
// because it is used here without a test.
Ref<ButtonGroup> ControlPanelMainView::FillSideGroup(Ref<ButtonGroup> group, const std::vector<ButtonParams>& buttons) {
    if (!group) {
        group = ButtonGroup::Create(leftGroup->GetTransform(), buttons, 0);
    } else {
        group->RefeshButtons(buttons);
    }
    group->GetObject().SetActive(true);
    return group;
}

// Opening and refilling are the same step: calling this with true on an open drawer rebuilds it
// from the service's present slots.
void ControlPanelMainView::HideOrShowSelectGroup(bool isOn) {
    if (!isOn) {
        if (leftSelectGroup) leftSelectGroup->GetObject().SetActive(false);
        return;
    }
    if (!leftGroup) return;
    std::vector<ButtonParams> buttons;
    if (const Ref<IKFKControlCom> service = Service()) {
        const std::vector<pb::IKFKQuickSelect> slots = service->GetIKFKQuickSelectData();
        // The slots are added from last to first, followed by the delete and save buttons. Entries
        // with the id -1 hold no set and are skipped.
        for (auto slot = slots.rbegin(); slot != slots.rend(); ++slot) {
            if (slot->id() == -1) continue;
            // The label counts from one and the parameter from zero: the slot with id 0 reads
            // "选取1" and posts "快捷选取_0". OnLeftBtnClick splits that text at the underscore.
            buttons.push_back(LeftButton(fmt::format("快捷\n选取{}", slot->id() + 1), ButtonType::SmallButton,
                                         ButtonState::UnSelected, fmt::format("快捷选取_{}", slot->id())));
        }
    }
    buttons.push_back(LeftButton("删除选取", ButtonType::SingleButton,
                                 quickSelectIndex == -1 ? ButtonState::Disable : ButtonState::Enable));
    // There is something to save only while controls are selected. UpdateData keeps this state
    // current while the drawer stays open.
    buttons.push_back(LeftButton("保存选取", ButtonType::SingleButton,
                                 SelectedNames().empty() ? ButtonState::Disable : ButtonState::Enable));
    leftSelectGroup = FillSideGroup(leftSelectGroup, buttons);
    // The four fixed heights of the drawers are 92.429 apart and follow the order of the body
    // column: "操作", "IKFK显示", "控制显示", "控制选取" from below. Moving a tab or changing its height means
    // changing these numbers as well.
    PlaceSideGroup(*leftSelectGroup, 380.585f);
}

void ControlPanelMainView::HideOrShowVisibilityGroup(bool isOn) {
    if (!isOn) {
        if (leftVisibilityGroup) leftVisibilityGroup->GetObject().SetActive(false);
        return;
    }
    if (!leftGroup) return;
    std::vector<ButtonParams> buttons;
    if (const Ref<IKFKControlCom> service = Service()) {
        const std::vector<pb::IKFKQuickDisplay> slots = service->GetQuickDisplayData();
        for (auto slot = slots.rbegin(); slot != slots.rend(); ++slot) {
            if (slot->id() == -1) continue;
            // Unlike the selection slots these are toggles, because a display set can be switched
            // on and off. The starting state comes from the stored slot.
            ButtonParams parms = LeftButton(fmt::format("快捷\n显示{}", slot->id() + 1), ButtonType::SingleToggle,
                                            slot->isshow() ? ButtonState::Selected : ButtonState::UnSelected,
                                            fmt::format("快捷显示_{}", slot->id()));
            parms.buttonViews = &ButtonDefines::buttonViewSmallFont;
            buttons.push_back(std::move(parms));
        }
    }
    buttons.push_back(LeftButton("删除显示", ButtonType::SingleButton,
                                 quickDisplayIndex == -1 ? ButtonState::Disable : ButtonState::Enable));
    buttons.push_back(LeftButton("保存显示", ButtonType::SingleButton,
                                 SelectedNames().empty() ? ButtonState::Disable : ButtonState::Enable));
    leftVisibilityGroup = FillSideGroup(leftVisibilityGroup, buttons);
    PlaceSideGroup(*leftVisibilityGroup, 288.156f);
}

void ControlPanelMainView::HideOrShowIKFKVisibilityGroup(bool isOn) {
    // A figure is required as well as the request, since its two switches are read below.
    if (!isOn || !curActor()) {
        if (leftIKVisibilityGroup) leftIKVisibilityGroup->GetObject().SetActive(false);
        return;
    }
    if (!leftGroup) return;
    // Created empty because the rows are finished widgets, which are handed over through the other
    // form of RefeshButtons further down.
    if (!leftIKVisibilityGroup)
        leftIKVisibilityGroup = ButtonGroup::Create(leftGroup->GetTransform(), std::vector<ButtonParams>{}, 0);
    const Ref<OptModelIkCom> overlay = World::Com<OptModelIkCom>();
    std::vector<Ref<BaseButtonCombine>> widgets;
    // The number is the button's text and the title is its parameter. OnValueChange compares that
    // title, so the four titles have to be the same in both places. Without an overlay the rows
    // show 0.
    const auto value = [&](const char* title, int current) {
        ButtonParams parms;
        parms.name = std::to_string(current);
        parms.type = ButtonType::ValueButton;
        parms.beginState = ButtonState::Enable;
        parms.newEvent = kValueKey;
        parms.eventParms = std::string(title);
        widgets.push_back(GroupButton::Create(title, std::vector<ButtonParams>{parms}, true));
    };
    value("FK透明", overlay ? overlay->FKAlpha() : 0);
    value("IK透明", overlay ? overlay->IkAlpha() : 0);
    value("FK尺寸", overlay ? overlay->FKSize() : 0);
    value("IK尺寸", overlay ? overlay->IkSize() : 0);
    // These two post to OnLeftBtnClick, which sends the main switches; their starting state is
    // read from the figure.
    const std::vector<ButtonParams> switches = {
        LeftButton("FK显示", ButtonType::SingleToggle,
                   curActor()->isShowFK ? ButtonState::Selected : ButtonState::UnSelected),
        LeftButton("IK显示", ButtonType::SingleToggle,
                   curActor()->isShowIK ? ButtonState::Selected : ButtonState::UnSelected)};
    widgets.push_back(ManyButton::Create(switches, 0, {}, {}, true));
    leftIKVisibilityGroup->RefeshButtons(widgets);
    leftIKVisibilityGroup->GetObject().SetActive(true);
    PlaceSideGroup(*leftIKVisibilityGroup, 195.727f);
}

// The two buttons do not change, so the drawer is filled and placed once and afterwards just shown
// or hidden. They are made with Tab, which sends their clicks to OnBtnClick.
void ControlPanelMainView::HideOrShowOpearateGroup(bool isOn) {
    if (!leftOpearateGroup && isOn && leftGroup) {
        leftOpearateGroup = ButtonGroup::Create(
            leftGroup->GetTransform(),
            std::vector<ButtonParams>{Tab("粘贴动作", ButtonType::SingleButton, ButtonState::Enable),
                                      Tab("复制动作", ButtonType::SingleButton, ButtonState::Enable)},
            0);
        PlaceSideGroup(*leftOpearateGroup, 103.298f);
    }
    if (leftOpearateGroup) leftOpearateGroup->GetObject().SetActive(isOn);
}

// Changes one button without rebuilding its group. The button is found by its label, and a drawer
// that was never opened is passed over.
void ControlPanelMainView::SetGroupButton(const Ref<ButtonGroup>& group, const std::string& name, ButtonState state) {
    if (group) group->RefeshButton(name, StateOnly(state));
}

// ---- The dispatchers

void ControlPanelMainView::OnBtnClick(bool isOn, const std::any& param) {
    // The order of the tests matters: labels that have to hear both on and off come first, then a
    // guard drops the off clicks, and the rest act on being switched on.
    const std::string label = StringParameter(param);
    Log("CONTROL_PANEL_MAIN_VIEW_EVENT:{}:{}", label, isOn ? "True" : "False");
    if (label == "控制选取") return HideOrShowSelectGroup(isOn);
    if (label == "控制显示") return HideOrShowVisibilityGroup(isOn);
    if (label == "IKFK显示") return HideOrShowIKFKVisibilityGroup(isOn);
    if (label == "操作") return HideOrShowOpearateGroup(isOn);
    if (label == "动力学") {
        if (controlPanelDynamicView) controlPanelDynamicView->GetObject().SetActive(isOn);
        return;
    }
    if (label == "真实骨骼") {
        // The limits are applied to the figure that is selected now, looked up afresh, and hidden
        // children are searched too.
        const Ref<GoEntity> selected = Ring::Get().GetGoEntity<SelectedTarget>();
        const Ref<KuvoActor> actor =
            selected ? selected->GetComponentInChildren<KuvoActor>(Inactive::Include) : nullptr;
        if (!actor) return LogError("Cant Find KuvoActor !!! ");
        if (isOn)
            actor->LoadLimit();
        else
            actor->UnloadLimit();
        return;
    }
    if (label == "复制动作") return SendCopy(pb::CopyObject::CopyPoseInBody);
    if (label == "粘贴动作") return SendCopy(pb::CopyObject::Paste);
    // A toggle that is released also posts its label. Without this guard, leaving one tab of a
    // group could switch the view or the kind of capture a second time.
    if (!isOn) return;

    // The flag gives the direction: false mirrors left to right, true right to left.
    if (label == "镜像动作左至右") return EventManager::Post(IKComponent::MIRROR_LEFT2RIGHT, false);
    if (label == "镜像动作右至左") return EventManager::Post(IKComponent::MIRROR_LEFT2RIGHT, true);
    if (label == "镜像动作全身") return EventManager::Post(IKComponent::MIRROR_FULLBODY);
    if (label == "保存默认动作" || label == "读取默认动作") {
        if (curActor())
            SendIKFK(label == "保存默认动作" ? pb::IKFKOperation::SavePose : pb::IKFKOperation::LoadPose,
                     curActor()->index);
        return;
    }
    if (label == "关闭") {
        const bool face = IsHideFkShow();
        Hide();
        // The face hid the figure's handles; closing gives them back.
        if (face) ShowHandles(false);
        return;
    }
    // These tabs name the group being left, not the one to come: "表情控制" stands in the face column
    // and leads to the IK view, while "躯干控制" stands in the body column and leads to the head view.
    if (label == "IK模式" || label == "切换至躯干" || label == "表情控制") return SwitchView(iKView);
    if (label == "FK模式") return SwitchView(fKView);
    if (label == "pose混合模式") return SwitchView(poseView);
    if (label == "切换至表情") return SwitchView(headView);
    if (label == "躯干控制") {
        // Remembered for "返回". It has to be read here, because SwitchView replaces `curView` later
        // on.
        oldView = curView;
        return SwitchView(headView);
    }
    if (label == "表情混合") return SwitchView(faceMixView);
    if (label == "切换眼睛控制") return SwitchView(eyeView);
    if (label == "切换口腔控制") return SwitchView(mouthView);
    if (label == "切换至左手掌" || label == "切换至右手掌") {
        // If the hand view is already current, SwitchView does nothing and setting the side is the
        // whole effect of the click.
        if (handView) handView->SetIsRightHand(label == "切换至右手掌");
        return SwitchView(handView);
    }
    if (label == "切换至左脚掌" || label == "切换至右脚掌") {
        // The side is chosen before the switch, so that the view is built for it.
        if (footView) footView->SetIsRightFoot(label == "切换至右脚掌");
        return SwitchView(footView);
    }
    if (label == "躯干捕捉") {
        oldView = curView;
        return SwitchView(motionCaptureMixViewNew);
    }
    if (label == "表情捕捉") {
        // The kind is set before the view is shown, since RefeshLeft reads it to mark the right
        // capture toggle. `oldView` is left alone here, so "返回" leads to the view that was
        // remembered last.
        if (motionCaptureMixViewNew) motionCaptureMixViewNew->captureType = CaptureType::Face;
        return SwitchView(motionCaptureMixViewNew);
    }
    // Ties the short parameters of the capture tabs to the kind that the view shows and to the
    // type that the capture event carries. The two have to agree in each row.
    const struct {
        std::string_view label;
        CaptureType kind;
        MocapType type;
    } kinds[] = {{"躯干", CaptureType::Body, MocapType::BODY},
                 {"表情", CaptureType::Face, MocapType::FACE},
                 {"手势", CaptureType::Hand, MocapType::HAND}};
    for (const auto& kind : kinds) {
        if (label != kind.label) continue;
        if (motionCaptureMixViewNew) motionCaptureMixViewNew->SwitchCaptureType(kind.kind);
        return EventManager::Post(MoCapEvent::CHANGE_MOCAP_TYPE, kind.type);
    }
    if (label == "返回") {
        EventManager::Post(MoCapEvent::CLOSE_MOCAP);
        // SwitchView ignores a view that is already current, so an `oldView` equal to it has no
        // effect.
        if (oldView) SwitchView(oldView);
    }
}

void ControlPanelMainView::OnLeftBtnClick(bool isOn, const std::any& param) {
    const std::string text = StringParameter(param);
    // "快捷选取_3" gives the action "快捷选取" and slot 3. Without an underscore the whole text is the
    // action and the slot is -1; a tail that is not a number gives -1 too, and the tests for `slot
    // >= 0` then refuse it.
    const size_t cut = text.find('_');
    const std::string action = text.substr(0, cut);
    const int slot = cut == std::string::npos ? -1 : TryParse<int>(std::string_view(text).substr(cut + 1)).value_or(-1);
    const Ref<ControlPanelMainView> self(this);
    if (action == "快捷选取" && slot >= 0) {
        // Remembered as the set that "删除选取" will delete; the update below enables that button.
        quickSelectIndex = slot;
        SendIKFK(pb::IKFKOperation::QuickSelect, slot);
        // The request has only been queued, so reading the selection at once would give the old
        // one. The pause lets it be handled first.
        RunAfter("ControlPanelRefreshSelect", 50, [self] {
            if (self) self->UpdateSelect();
        });
    } else if (action == "保存选取") {
        SendIKFK(pb::IKFKOperation::SaveSelection);
        RunAfter("ControlPanelRefreshQuickSelect", 50, [self] {
            if (self) self->HideOrShowSelectGroup(true);
        });
    } else if (action == "删除选取") {
        // The slot number goes out before it is forgotten; in the other order the request would
        // name slot -1.
        SendIKFK(pb::IKFKOperation::DeleteSelection, quickSelectIndex);
        // The slot is free now: the next save may fill it, and deleting again must not take that set.
        quickSelectIndex = -1;
        RunAfter("ControlPanelRefreshQuickSelect", 50, [self] {
            if (self) self->HideOrShowSelectGroup(true);
        });
    } else if (action == "快捷显示" && slot >= 0) {
        // Switching a set off picks it for deletion as well, because the slot is remembered
        // whatever `isOn` says.
        quickDisplayIndex = slot;
        SendIKFK(pb::IKFKOperation::QuickDisplay, slot, isOn);
        // Nothing refills this drawer after the click, so the delete button is enabled directly.
        SetGroupButton(leftVisibilityGroup, "删除显示", ButtonState::Enable);
    } else if (action == "保存显示") {
        SendIKFK(pb::IKFKOperation::SaveDisplay);
        RunAfter("ControlPanelRefreshQuickDisplay", 50, [self] {
            if (self) self->HideOrShowVisibilityGroup(true);
        });
    } else if (action == "删除显示") {
        SendIKFK(pb::IKFKOperation::DeleteDisplay, quickDisplayIndex);
        RunAfter("ControlPanelRefreshQuickDisplay", 50, [self] {
            if (self) self->HideOrShowVisibilityGroup(true);
        });
        quickDisplayIndex = -1;
        // The refill comes 50 ms later. Disabling the button now keeps a quick second click from
        // asking to delete slot -1.
        SetGroupButton(leftVisibilityGroup, "删除显示", ButtonState::Disable);
    } else if (action == "IK显示") {
        SendIKFK(pb::IKFKOperation::IKMainSwitch, 0, isOn);
    } else if (action == "FK显示") {
        SendIKFK(pb::IKFKOperation::FKMainSwitch, 0, isOn);
    }
}

void ControlPanelMainView::OnValueChange(int value, const std::any& param) {
    // The overlay holds these four values; the panel keeps no copy and reads them back when the
    // drawer is filled. Without an overlay the change is dropped.
    const Ref<OptModelIkCom> overlay = World::Com<OptModelIkCom>();
    if (!overlay) return;
    const std::string title = StringParameter(param);
    if (title == "FK透明")
        overlay->SetFKAlpha(value);
    else if (title == "IK透明")
        overlay->SetIkAlpha(value);
    else if (title == "FK尺寸")
        overlay->SetFKSize(value);
    else if (title == "IK尺寸")
        overlay->SetIkSize(value);
}

// ---- Switching views

void ControlPanelMainView::SwitchView(Ref<ControlPanelBaseView> newView) {
    // Switching to the current view is refused, which also spares it a needless hide and show.
    if (!newView || newView == curView) return;
    const Ref<ControlPanelMainView> self(this);
    // The change happens 50 ms later, so `curView` is still the old view when SwitchView returns,
    // and code after a call must not count on the new one.
    RunAfter("ControlPanelSwitchView", 50, [self, newView] {
        if (!self || !newView) return;
        if (self->curView) self->curView->Hide();
        // Set before the steps below, since RefeshLeft, UpdateSelect and IsHideFkShow all ask for
        // `curView`. Going from the IK to the head view, for example, brings the face tabs and
        // hides the handles.
        self->curView = newView;
        self->curView->Show();
        self->curView->Refresh();
        self->RefeshLeft();
        self->UpdateSelect();
        self->ShowHandles(self->IsHideFkShow());
    });
}

// ---- Following the scene

void ControlPanelMainView::Refresh() {
    Log("CONTROL_PANEL_REFESH");
    // A hidden panel skips this and catches up when Show calls Refresh.
    if (!GetObject().IsActiveInHierarchy()) return;
    const Ref<GoEntity> selected = Ring::Get().GetGoEntity<SelectedTarget>();
    // The actor has to sit on the selected object itself; its children are not searched, so
    // selecting anything else unbinds the figure.
    const Ref<ArchiveActor> actor = selected ? selected->GetComponent<ArchiveActor>() : nullptr;
    if (!actor) {
        if (curView) curView->Hide();
        ShowName(false);
        // Cleared before the column and the drawers are rebuilt, because they read it to disable
        // what needs a figure.
        curActor() = nullptr;
        ForgetSlots();
        RefeshLeft();
        RebuildOpenDrawers();
        EventManager::Post(MoCapEvent::CLOSE_MOCAP);
        SendIKFK(pb::IKFKOperation::MultiSelect, 0, false);
        return;
    }
    if (actor != curActor()) {
        curActor() = actor;
        ForgetSlots();
        // Comes before the drawers are rebuilt, since they are filled from the slots that the
        // service holds.
        if (const Ref<IKFKControlCom> service = Service()) service->Refresh();
        if (curView) {
            curView->Show();
            curView->Refresh();
        }
        // Shown for the moment; RefeshLeft hides it again unless a body view is current.
        ShowName(true);
        if (textField) textField->SetText(FigureName(*curActor()));
        RefeshLeft();
        RebuildOpenDrawers();
        // The face views need the new figure's handles hidden and the body views need them as its
        // switches say. The capture view leaves them alone and takes in the figure's data instead.
        switch (FamilyOf(curView)) {
            case Family::Face: ShowHandles(true); break;
            case Family::Capture: curView->UpdateData(); break;
            default: ShowHandles(false); break;
        }
        if (controlPanelDynamicView && controlPanelDynamicView->GetObject().IsActive())
            controlPanelDynamicView->UpdateUI();
        return;
    }
    // For a figure that is already bound nothing is rebuilt, apart from the eye view, which is
    // refreshed each time.
    if (curView && curView == Ref<ControlPanelBaseView>(eyeView)) curView->Refresh();
}

void ControlPanelMainView::UpdateSelect() {
    if (!GetObject().IsActiveInHierarchy()) return;
    Log("CONTROL_PANEL_UPDATE_SELECT");
    // Read once, so that the current view and the dynamics view are given the same list.
    const std::vector<std::string> names = SelectedNames();
    if (curView) curView->UpdateSelect(names);
    UpdateData();
    if (controlPanelDynamicView && controlPanelDynamicView->GetObject().IsActive()) {
        // The dynamics view works on selected controls, so it closes when the selection becomes
        // empty.
        if (!names.empty())
            controlPanelDynamicView->UpdateSelect(names);
        else
            controlPanelDynamicView->GetObject().SetActive(false);
    }
}

void ControlPanelMainView::UpdateData() {
    if (!GetObject().IsActiveInHierarchy()) return;
    Log("CONTROL_PANEL_UPDATE_BUTTON");
    const std::vector<std::string> names = SelectedNames();
    // Just the save and delete states are set again here. The slots themselves have not changed,
    // so the drawers need no refill.
    if (leftSelectGroup && leftSelectGroup->GetObject().IsActive()) {
        SetGroupButton(leftSelectGroup, "保存选取", names.empty() ? ButtonState::Disable : ButtonState::Enable);
        SetGroupButton(leftSelectGroup, "删除选取",
                       quickSelectIndex == -1 ? ButtonState::Disable : ButtonState::Enable);
    }
    if (leftVisibilityGroup && leftVisibilityGroup->GetObject().IsActive()) {
        SetGroupButton(leftVisibilityGroup, "保存显示", names.empty() ? ButtonState::Disable : ButtonState::Enable);
        SetGroupButton(leftVisibilityGroup, "删除显示",
                       quickDisplayIndex == -1 ? ButtonState::Disable : ButtonState::Enable);
    }
    if (!curView) return;
    if (curView == Ref<ControlPanelBaseView>(fKView)) {
        // The name gives way while the view's own bone list is open. This overrides what
        // RefeshLeft decided, so it has to be worked out again at each update.
        ShowName(curActor() && !(fKView->fkbonesView && fKView->fkbonesView->IsActive()));
        // The FK view takes the selection here, while the views below fetch their data themselves.
        // The remaining views get nothing from this method.
        fKView->UpdateSelect(names);
    } else if (curView == Ref<ControlPanelBaseView>(handView) || curView == Ref<ControlPanelBaseView>(footView) ||
               curView == Ref<ControlPanelBaseView>(faceMixView) || curView == Ref<ControlPanelBaseView>(eyeView)) {
        curView->UpdateData();
    }
}

void ControlPanelMainView::UpdateButton(bool isOn, float angle) {
    if (curView) curView->UpdateButton(isOn, angle);
}

// The request carries no amount, only the operation with index 0 and the flag off.
void ControlPanelMainView::OnButtonDrag() { SendIKFK(pb::IKFKOperation::Move); }

void ControlPanelMainView::OnUpdateKeyUI() {
    // Keys changing on the timeline affect the column alone, so the current view is left as it is.
    if (GetObject().IsActiveInHierarchy()) RefeshLeft();
}

namespace {

/// What `ControlPanelMainView` keeps for the whole editor, one per engine: the next engine in the process starts from
/// these values.
struct ControlPanelMainViewState {
    // Null while no figure is bound.
    Ref<ArchiveActor> curActor;
};

}  // namespace

// Returned by reference so that callers can assign to it. It belongs to the engine and not to the
// panel, so it outlives a destroyed panel and keeps its figure until a refresh or a new Init
// replaces it.
Ref<ArchiveActor>& ControlPanelMainView::curActor() { return EngineLocal<ControlPanelMainViewState>().curActor; }

}  // namespace KuvoLab
