/*
 * Turns clicks on a body diagram and on a folding bone list into requests to the posing service,
 * and redraws its marks from the names that come back. Refresh fills the corner grids, whose
 * buttons carry an event key and a parameter that lead back to one of the click handlers here. A
 * click marks the view at once and sends an operation; UpdateSelect later clears those marks and
 * sets the reported ones. The diagram's buttonDic and the list's boneButtonDic share bone names,
 * so one bone can be marked in both. The list's rows exist only after InitFKBonesView has run.
 */
#include "ui/posing/control_panel_fk_view.h"

#include <algorithm>

#include "actor/rig/fk/fk_componet.h"
#include "common/vocabulary/enum_names.h"
#include "core/events/event_manager.h"
#include "core/world/world.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "platform/input/input.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/routine.h"
#include "posing/control/ikfk_control_com.h"
#include "ui/editor_keys.h"
#include "ui/posing/control_panel_templates.h"
#include "ui/posing/control_panel_view_tools.h"
#include "ui/widgets/helpers/parameter_text.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {
namespace {

using namespace ControlPanelTools;

// The diagram faces the user, so the figure's left side is on the right.
constexpr DiagramPlace kHandles[] = {
    {"Head", {0, 262}},
    {"Neck", {0, 214}},
    {"Spine2", {0, 160}},
    {"LeftShoulder", {52, 188}},
    {"RightShoulder", {-52, 188}},
    {"LeftArm", {100, 168}},
    {"RightArm", {-100, 168}},
    {"LeftForeArm", {130, 86}},
    {"RightForeArm", {-130, 86}},
    {"LeftHand", {160, 6}},
    {"RightHand", {-160, 6}},
    {"Spine1", {0, 104}},
    {"Spine", {0, 48}},
    {"Hips", {0, -10}},
    {"LeftUpLeg", {48, -60}},
    {"RightUpLeg", {-48, -60}},
    {"LeftLeg", {58, -150}},
    {"RightLeg", {-58, -150}},
    {"LeftFoot", {62, -236}},
    {"RightFoot", {-62, -236}},
    {"LeftToeBase", {110, -274}},
    {"RightToeBase", {-110, -274}},
};

// Each pair names two entries of kHandles, so renaming a handle means renaming it here too. The 21
// links join the 22 handles into one tree without loops.
constexpr std::pair<std::string_view, std::string_view> kLinks[] = {
    {"Head", "Neck"},
    {"Neck", "Spine2"},
    {"Spine2", "Spine1"},
    {"Spine1", "Spine"},
    {"Spine", "Hips"},
    {"Spine2", "LeftShoulder"},
    {"LeftShoulder", "LeftArm"},
    {"LeftArm", "LeftForeArm"},
    {"LeftForeArm", "LeftHand"},
    {"Spine2", "RightShoulder"},
    {"RightShoulder", "RightArm"},
    {"RightArm", "RightForeArm"},
    {"RightForeArm", "RightHand"},
    {"Hips", "LeftUpLeg"},
    {"LeftUpLeg", "LeftLeg"},
    {"LeftLeg", "LeftFoot"},
    {"LeftFoot", "LeftToeBase"},
    {"Hips", "RightUpLeg"},
    {"RightUpLeg", "RightLeg"},
    {"RightLeg", "RightFoot"},
    {"RightFoot", "RightToeBase"},
};

// OnBtnClick compares its parameter with these same texts and passes them on to the main view, so
// the spelling must agree in both places. As on the diagram, the right side stands at negative x.
constexpr DiagramPlace kTextHandles[] = {
    {"切换至右手掌", {-150, -90}},
    {"切换至左手掌", {150, -90}},
    {"切换至右脚掌", {-150, -190}},
    {"切换至左脚掌", {150, -190}},
};

constexpr Vec2 kBoneRowSize{200, 48};
constexpr float kRowGap = 2.71f;

std::vector<ButtonParams> ModeTabs() {
    std::vector<ButtonParams> tabs;
    // The tabs send their clicks under the main view's key, not this view's. The label is wrapped
    // in a string_view so that the comparison looks at the text and not at the pointer.
    for (const char* label : {"IK模式", "FK模式", "pose混合模式"})
        tabs.push_back(GridButton(label, ButtonType::SingleToggle,
                                  std::string_view(label) == "FK模式" ? ButtonState::Selected : ButtonState::UnSelected,
                                  kMainViewKey));
    return tabs;
}

// Without the service the answer is 0, so no bone type shows as switched on.
int ShowState() {
    const Ref<IKFKControlCom> service = World::Com<IKFKControlCom>();
    return service ? service->GetFkShowState() : 0;
}

// The enumerator's value is a bit position, not a mask. With bits 5 (binary 101), a type of value
// 2 gives 5 >> 2 = 1 and is set, while a type of value 1 gives 5 >> 1 = 2, whose lowest bit is 0.
bool HasBit(int bits, FkShowType type) { return (bits >> static_cast<int>(type)) & 1; }

// Reads the row's own flag and not the hierarchy's, because the rows are counted and laid out
// while the list around them may still be closed.
bool Visible(const ControlPanelButton& row) { return row.GetObject().IsActive(); }

}  // namespace

void ControlPanelFKView::BuildTemplate(SceneObject& view) {
    SceneObject& center = AddSubViewFrame(view);
    AddBodyDiagram(center, kHandles, kLinks, kTextHandles);

    // The bone list covers the diagram between the corner grids while it is open.
    SceneObject& list =
        Style::AddRect(view, "fkbonesView", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {440, 600});
    Style::AddCellBackground(list, Color{0.07f, 0.07f, 0.075f, 1}, Style::kPanelRadius);
    SceneObject& viewport = Style::AddFill(list, "Viewport", 6);
    // Clips the rows that scroll beyond the viewport.
    viewport.AddComponent<RectMask>();
    // Anchored across the top edge with its pivot at the top, the content takes its width from the
    // viewport and grows downwards when ResizeBonesView sets its height.
    SceneObject& content = Style::AddRect(viewport, "Content", {0, 1}, {1, 1}, {0.5f, 1}, {}, {0, 0});
    ScrollView& scroll = *list.AddComponent<ScrollView>();
    scroll.content = content.GetComponent<RectTransform>();
    scroll.viewport = viewport.GetComponent<RectTransform>();
    scroll.horizontal = false;
    // The list starts closed and without rows; InitFKBonesView fills it before showing it.
    list.SetActive(false);

    ControlPanelFKView& fk = *view.AddComponent<ControlPanelFKView>();
    fk.fkbonesView = list;
    fk.fkbonesViewContent = content.GetComponent<RectTransform>();
    fk.fkbonesScroll = scroll;
}

void ControlPanelFKView::OnCreate() {
    // Set before the base's OnCreate runs, so that the base already finds this view's key.
    eventKey = viewEventKey;
    ControlPanelBaseView::OnCreate();
    EventManager::AddEventListener(EventKey<bool, std::any>{subEventKey}, this, &ControlPanelFKView::OnSubBtnClick);
    EventManager::AddEventListener(EventKey<bool, std::any>{boneViewEventKey}, this,
                                   &ControlPanelFKView::OnBoneViewBtnClick);
    EventManager::AddEventListener(EventKey<bool, std::any>{fkShowTypeKey}, this,
                                   &ControlPanelFKView::OnFkShowTypeChangeBtnClick);
}

// Every listener added in OnCreate is taken off here with the same key, object and method. A
// listener added there needs its counterpart here, or the event manager would be left with a
// pointer to a destroyed view.
void ControlPanelFKView::OnDestroy() {
    ControlPanelBaseView::OnDestroy();
    EventManager::RemoveEventListener(EventKey<bool, std::any>{subEventKey}, this, &ControlPanelFKView::OnSubBtnClick);
    EventManager::RemoveEventListener(EventKey<bool, std::any>{boneViewEventKey}, this,
                                      &ControlPanelFKView::OnBoneViewBtnClick);
    EventManager::RemoveEventListener(EventKey<bool, std::any>{fkShowTypeKey}, this,
                                      &ControlPanelFKView::OnFkShowTypeChangeBtnClick);
}

void ControlPanelFKView::Update() {
    // The arrow keys count only while the list is really on screen, so an open list inside a
    // hidden view does not react.
    if (!fkbonesView || !fkbonesView->IsActiveInHierarchy()) return;
    if (Input::WasPressed(Key::UpArrow)) SendIKFKOperation(pb::IKFKOperation::FkSelectParent);
    if (Input::WasPressed(Key::DownArrow)) SendIKFKOperation(pb::IKFKOperation::FkSelectChild);
}

void ControlPanelFKView::Refresh() {
    // Read first, because RebuildRightUp below draws the multi-select button from it.
    isMultiSelect = IsMultiSelect();
    FillGrid(leftUpGrid, ModeTabs(), kDown);
    if (leftDownGrid) {
        const int bits = ShowState();
        const std::string key{fkShowTypeKey};
        // The button carries the enumerator's name as its parameter, which
        // OnFkShowTypeChangeBtnClick parses back into the type; the label is for display only.
        const auto showType = [&](const char* label, FkShowType type) {
            return GridButton(label, ButtonType::SingleToggle,
                              HasBit(bits, type) ? ButtonState::Selected : ButtonState::UnSelected, key,
                              EnumName(type));
        };
        // The two stepping buttons show a shorter label than the parameter they send. OnBtnClick
        // tests the parameter, the one that begins with "FK", so the label can change without
        // touching the handler.
        FillGrid(leftDownGrid,
                 {GridButton("FK骨骼列表", ButtonType::SingleToggle, ButtonState::UnSelected, eventKey),
                  showType("其它", FkShowType::OtherBone), showType("衣服", FkShowType::ClothBone),
                  showType("头发", FkShowType::HairBone), showType("身躯", FkShowType::MainBone),
                  GridButton("下一层级", ButtonType::SingleButton, ButtonState::Enable, eventKey, "FK下一层级"),
                  GridButton("上一层级", ButtonType::SingleButton, ButtonState::Enable, eventKey, "FK上一层级")},
                 kUp);
    }
    RebuildRightUp();
    if (rightDownGrid) {
        FillGrid(rightDownGrid, MirrorButtons(), kUp);
    }
    UnSelectedAllBtn();
}

// Kept apart from Refresh so that UpdateSelect can redraw this one grid when the selection mode
// may have changed. It uses isMultiSelect as it stands, so callers set that first.
void ControlPanelFKView::RebuildRightUp() {
    if (!rightUpGrid) return;
    FillGrid(rightUpGrid, PoseButtons(eventKey, isMultiSelect), kDown);
}

void ControlPanelFKView::UnSelectedAllBtn() {
    ControlPanelPickView::UnSelectedAllBtn();
    for (const auto& [name, row] : boneButtonDic) row->SwitchState(ButtonState::UnSelected);
    curSubButtonName.clear();
}

// Scrolls by counting the shown rows and those above the wanted one. Rows folded away take no
// space in the layout and are therefore left out of both counts.
void ControlPanelFKView::OnSelected(const std::string& name) {
    if (name.empty()) return;
    ControlPanelPickView::OnSelected(name);

    int before = 0, visible = 0;
    bool seen = false;
    for (const auto& [rowName, row] : boneButtonDic) {
        if (!Visible(*row)) continue;
        if (rowName == name) seen = true;
        if (!seen) ++before;
        ++visible;
    }
    // A bone without a shown row would otherwise count every row as being above it; with 0 the
    // list goes to its top instead.
    if (!seen) before = 0;
    // Also keeps the division below from dividing by zero when the list has no shown rows.
    if (visible == 0 || !fkbonesScroll) return;
    // Position 1 is the top of the list. With 10 shown rows and 3 of them above the wanted one,
    // the target is (10 - 3) / 10 = 0.7; the first row gives 1.
    const float target = static_cast<float>(visible - before) / static_cast<float>(visible);
    Log("OnFKSelected  cur:{}   newpre：{}   selectRow:{}   row:{}  {}", fkbonesScroll->NormalizedPosition().y, target,
        before, visible, name);
    ScrollTo(target);
}

void ControlPanelFKView::ScrollTo(float position) {
    // A scroll still under way is stopped first, or two routines would write the position in turn.
    scrolling_.Stop();
    // While the view is hidden the list jumps straight to the position, without the animation.
    if (!GetObject().IsActiveInHierarchy()) {
        fkbonesScroll->SetNormalizedPosition(1, position);
        return;
    }
    scrolling_ = StartRoutine([this, position]() -> Routine {
        constexpr double kSeconds = 0.3;
        const float from = fkbonesScroll->NormalizedPosition().y;
        const double start = Clock::Time();
        for (;;) {
            // The share of the time that has passed, capped at 1 so that a late frame cannot
            // overshoot. Going from 1 to 0.7, after 0.15 of the 0.3 seconds t is 0.5 and the
            // position 0.85.
            const float t = static_cast<float>(std::min(1.0, (Clock::Time() - start) / kSeconds));
            fkbonesScroll->SetNormalizedPosition(1, from + (position - from) * t);
            if (t >= 1) co_return;
            co_await NextFrame();
        }
    });
}

void ControlPanelFKView::UpdateSelect(const std::vector<std::string>& ikfkNames) {
    std::string joined;
    for (const std::string& name : ikfkNames) joined += (joined.empty() ? "" : ",") + name;
    Log("FK UpdateSelect  {}", joined);
    // All marks go before the reported ones are set, so what a click marked provisionally
    // disappears unless the answer confirms it.
    UnSelectedAllBtn();
    for (const std::string& reported : ikfkNames) {
        // Names arrive with the prefix that OnSubBtnClick adds when sending: "fkLeftHand" becomes
        // "LeftHand", the key of both maps.
        const std::string name = WithoutPrefix(reported, "fk");
        const auto row = boneButtonDic.find(name);
        // A bone may have a handle, a row or both; a name known to neither map is passed over. The
        // row is marked separately below, since OnSelected here only scrolls to it.
        if (buttonDic.contains(name) || row != boneButtonDic.end()) OnSelected(name);
        if (row != boneButtonDic.end()) row->second->SwitchState(ButtonState::Selected);
    }
    isMultiSelect = IsMultiSelect();
    RebuildRightUp();
}

// Dispatches on the text in the button's parameter. Names of controls are tested first and go to
// TapHandle; a text that matches no branch does nothing.
void ControlPanelFKView::OnBtnClick(bool isOn, const std::any& param) {
    const std::string name = StringParameter(param);
    Log("CONTROL_PANEL_MAIN_FK_EVENT:{}:{}", name, isOn ? "True" : "False");
    if (IsControl(name)) {
        TapHandle(name, isOn);
    } else if (name == "FK骨骼列表") {
        if (isOn) {
            // InitFKBonesView also hides the diagram, so the closing branch has to bring it back.
            InitFKBonesView();
        } else if (fkbonesView) {
            fkbonesView->SetActive(false);
            if (center) center->GetObject().SetActive(true);
        }
        EventManager::Post(UIEvent::CONTROL_PANEL_UPDATE_DATA);
    } else if (name == "多选") {
        if (!isOn) UnSelectedAllBtn();
        isMultiSelect = isOn;
        // Rows come parents first, so switching on opens the tree level by level until all of it
        // shows. Switching off hides everything below each row and leaves the topmost rows.
        for (const auto& [rowName, row] : boneButtonDic) {
            row->SwitchMultiSelect(isOn);
            row->isExtended = isOn;
            ShowOrHideChilds(rowName, isOn);
        }
        SendIKFKOperation(pb::IKFKOperation::MultiSelect, {}, 0, isMultiSelect);
    } else if (name == "FK上一层级") {
        SendIKFKOperation(pb::IKFKOperation::FkSelectParent);
    } else if (name == "FK下一层级") {
        SendIKFKOperation(pb::IKFKOperation::FkSelectChild);
    } else if (name == "切换至左手掌" || name == "切换至右手掌" || name == "切换至左脚掌" || name == "切换至右脚掌") {
        EventManager::Post(UIEvent::CONTROL_PANEL_MAIN_VIEW_EVENT, true, std::any(name));
    }
}

void ControlPanelFKView::OnSubBtnClick(bool isOn, const std::any& param) {
    const std::string name = StringParameter(param);
    Log("CONTROL_PANEL_MAIN_FK_SUB_EVENT:{}:{}", name, isOn ? "True" : "False");
    // Drops names that are not controls before any mark changes or anything is sent.
    if (!IsControl(name)) return;
    if (buttonDic.contains(name)) {
        if (isMultiSelect) {
            if (isOn) {
                multiSelectedList.push_back(name);
                OnSelected(name);
            } else {
                // The name may be missing from the list, and erasing the end iterator would be
                // undefined behaviour.
                if (const auto found = std::ranges::find(multiSelectedList, name); found != multiSelectedList.end())
                    multiSelectedList.erase(found);
                OnUnSelected(name);
            }
        } else {
            // In single mode the previous handle gives up its mark before the new one takes it.
            // Clicking the same handle again skips this and just follows isOn.
            if (curSelectedName != name) OnUnSelected(curSelectedName);
            if (isOn)
                OnSelected(name);
            else
                OnUnSelected(name);
        }
    }
    // The row's mark is tracked apart from the handle's, in curSubButtonName, because many bones
    // in the list can lack a handle on the diagram. Switching a row off leaves the name empty.
    if (boneButtonDic.contains(name) && !isMultiSelect) {
        if (curSubButtonName != name) {
            if (const auto previous = boneButtonDic.find(curSubButtonName); previous != boneButtonDic.end())
                previous->second->SwitchState(ButtonState::UnSelected);
        }
        curSubButtonName = isOn ? name : std::string();
    }
    SendIKFKOperation(pb::IKFKOperation::Select, "fk" + name, 0, isOn);
}

void ControlPanelFKView::OnBoneViewBtnClick(bool isOn, const std::any& param) {
    const std::string name = StringParameter(param);
    Log("CONTROL_PANEL_BONE_VIEW_EVENT:{}:{}", name, isOn ? "True" : "False");
    // Folding follows the row's own isExtended and not isOn, which tells only whether the bone is
    // selected. The click then goes on as an ordinary selection.
    if (const auto row = boneButtonDic.find(name); row != boneButtonDic.end())
        ShowOrHideChilds(name, row->second->isExtended);
    OnSubBtnClick(isOn, param);
}

void ControlPanelFKView::OnFkShowTypeChangeBtnClick(bool isOn, const std::any& param) {
    const std::string name = StringParameter(param);
    Log("CONTROL_PANEL_BONE_VIEW_EVENT:{}:{}", name, isOn ? "True" : "False");
    const std::optional<FkShowType> type = TryParseEnum<FkShowType>(name);
    const Ref<IKFKControlCom> service = World::Com<IKFKControlCom>();
    if (!type || !service) return;
    // Changes one type's bit and keeps the others. With bits 5 and a type of value 1, the mask is
    // 2: switching on gives 5 | 2 = 7, switching off again gives 7 & ~2 = 5.
    const int bit = 1 << static_cast<int>(*type);
    const int bits = service->GetFkShowState();
    service->SetFkShowState(isOn ? bits | bit : bits & ~bit);
}

void ControlPanelFKView::InitFKBonesView() {
    if (!fkbonesView || !fkbonesViewContent) return;
    // The old rows' objects are destroyed while the map still leads to them; clearing it first
    // would leave them in the content.
    for (const auto& [name, row] : boneButtonDic) row->GetObject().Destroy();
    boneButtonDic.clear();
    int index = 0;
    if (const Ref<IKFKControlCom> service = World::Com<IKFKControlCom>()) {
        // The order of these calls becomes the order of the map, and ShowOrHideChilds and
        // ResizeBonesView depend on it: a bone must come before its descendants. The depth is kept
        // as the row's col.
        service->GetBonesData([&](const std::string& bone, int depth, bool isEnd) {
            const auto centre = buttonDic.find(bone);
            // A bone already marked on the diagram starts out marked in the list as well.
            const bool selected = centre != buttonDic.end() && centre->second->isSelected;
            ButtonParams parms =
                GridButton(bone, isEnd ? ButtonType::SingleToggle : ButtonType::ExtendToggle,
                           selected ? ButtonState::Selected : ButtonState::UnSelected, std::string(boneViewEventKey));
            const Ref<ControlPanelButton> row =
                ControlPanelButton::Create(fkbonesViewContent->GetTransform(), parms, index++, depth);
            row->GetComponent<RectTransform>()->SetSizeDelta(kBoneRowSize);
            row->SwitchMultiSelect(isMultiSelect);
            boneButtonDic[bone] = row;
        });
    }
    // Runs only after all the rows exist, because unfolding a row looks for its children among the
    // rows that follow it.
    for (const auto& [name, row] : boneButtonDic) {
        row->OnExtend();
        ShowOrHideChilds(name, true);
    }
    ResizeBonesView();
    fkbonesView->SetActive(true);
    // The list takes the diagram's place while it is open.
    if (center) center->GetObject().SetActive(false);
}

void ControlPanelFKView::ShowOrHideChilds(const std::string& name, bool isShow) {
    const auto found = boneButtonDic.find(name);
    if (found == boneButtonDic.end()) return;
    const int depth = found->second->col;
    // Descendants are the rows that directly follow with a greater depth. With A at 0, B at 1, C
    // at 2 and D at 1, a call for B touches C and stops at D.
    for (auto it = std::next(found); it != boneButtonDic.end(); ++it) {
        ControlPanelButton& row = *it->second;
        if (row.col <= depth) break;
        // Read before SetActive changes it, since the deeper rows are put back to this state
        // below.
        const bool wasShown = Visible(row);
        row.isShow = wasShown;
        row.GetObject().SetActive(isShow);
        // Rows deeper than the direct children keep what their own parents' folds say.
        if (isShow && row.col > depth + 1) row.GetObject().SetActive(wasShown);
    }
    ResizeBonesView();
}

// Places the shown rows one under another without gaps for the hidden ones, so it has to run after
// every change of what is shown.
void ControlPanelFKView::ResizeBonesView() {
    if (!fkbonesViewContent) return;
    int r = 0;
    float lastY = 0, height = 0;
    bool any = false;
    for (const auto& [name, row] : boneButtonDic) {
        if (!Visible(*row)) continue;
        RectTransform& rect = *row->GetComponent<RectTransform>();
        const float h = rect.Size().y;
        rect.SetPivot({0, 1});
        rect.SetAnchors({0, 1});
        // r counts shown rows only. With rows 48 high, the first three tops lie at -2.71, -53.42
        // and -104.13.
        lastY = -(h + kRowGap) * static_cast<float>(r) - kRowGap;
        // Each level indents by half a row's height: a row 48 high at depth 2 starts at 48 * 2 *
        // 0.5 + 2.71 = 50.71.
        rect.SetAnchoredPosition({h * static_cast<float>(row->col) * 0.5f + kRowGap, lastY});
        // lastY is negative, so subtracting it adds the distance from the top; the last shown row
        // decides. Three rows 48 high give 48 + 25 + 104.13 = 177.13.
        height = h + 25 - lastY;
        any = true;
        ++r;
    }
    // Only the height changes. With no row shown it becomes 0.
    fkbonesViewContent->SetSizeDelta({fkbonesViewContent->SizeDelta().x, any ? height : 0});
}

}  // namespace KuvoLab
