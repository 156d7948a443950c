/*
 * Builds a panel of morph sliders for one group of the edited figure and passes their changes to
 * its MorphComponent. Show stores the group, finds the component, then either fills the list at
 * once or builds a tab strip whose first tab fills it. The sliders answer through events that
 * carry a plain slider name, which the handlers look up in `sliders` and in the DiyCf table for
 * the actor type. Building and event handling share `category`, `subType` and `mc`, so these have
 * to match the list on screen.
 */
#include "ui/posing/diy_mix_view.h"

#include "actor/asset/kuvo_actor.h"
#include "actor/editing/diy_body_height_plane.h"
#include "actor/editing/diy_cf.h"
#include "actor/editing/edit_mode_com.h"
#include "actor/rig/morph/morph_component.h"
#include "core/events/event_manager.h"
#include "core/world/world.h"
#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "scene/actors/archive_actor.h"
#include "ui/editor_keys.h"
#include "ui/posing/control_panel_widgets.h"
#include "ui/widgets/list_rows/list_row_buttons.h"
#include "viewport/shortcuts/editor_panels.h"

namespace KuvoLab {

namespace {

using Kuvo3::EditModeCom;

constexpr std::string_view kExpression = "表情";
constexpr std::string_view kBodySize = "身体尺寸";
// Height that one slider takes in the list. The template's layout stacks its rows at the same
// pitch, so the two must agree for the scroll range to end at the last row; three sliders need
// about 277.1.
constexpr float kRowHeight = 92.369995f;

// The sliders receive the same names as strings when they are made. These typed keys fix the
// arguments that the handlers take.
constexpr EventKey<float, std::any> kValue{DiyMixView::valueKey};
constexpr EventKey<float, std::any> kDragEnd{DiyMixView::dragEndKey};
constexpr EventKey<std::any> kReset{DiyMixView::resetKey};
constexpr EventKey<> kRefresh{DiyMixView::refreshCenterKey};

bool IsTabbed(const std::string& group) { return group == "表情" || group == "脸部表情"; }

// Removes every occurrence found from left to right. The search resumes at the place of the erased
// word, so text before that place is not looked at again. The word must not be empty, since an
// empty one would match for ever.
std::string WithoutWord(std::string text, std::string_view word) {
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at)) text.erase(at, word.size());
    return text;
}

}  // namespace

Ref<DiyMixView> DiyMixView::Create(Ref<Transform> parent) {
    const Ref<SceneObject> object = Resources::Instantiate(templatePath, std::move(parent));
    const Ref<DiyMixView> view = object->GetComponent<DiyMixView>();
    if (!view) throw Error("The template {} carries no DiyMixView", templatePath);
    view->GetObject().SetActive(false);
    return view;
}

// A button that the template lacks is skipped, so the panel still works without it.
void DiyMixView::OnCreate() {
    Transform& own = GetTransform();
    for (const char* close : {"ControlPanelMain/closeBtn", "ControlPanelMain/closeBtn2"}) {
        if (const Ref<Transform> at = own.Find(close)) {
            if (const Ref<Button> button = at->GetComponent<Button>()) button->clicked.Add(this, &DiyMixView::OnClose);
        }
    }
    if (const Ref<Transform> at = own.Find("ControlPanelMain/rebind")) {
        if (const Ref<Button> button = at->GetComponent<Button>()) button->clicked.Add(this, &DiyMixView::OnRebind);
    }
    if (topItemPre) topItemPre->GetObject().SetActive(false);
}

void DiyMixView::OnRebind() {
    if (const Ref<TestHarness> harness = FindEditorPanel<TestHarness>()) harness->TestVroidBinding();
}

// Listening lasts only while the view is enabled, so a hidden view does not touch the rig. Each
// listener added here needs its match in OnDisable.
void DiyMixView::OnEnable() {
    EventManager::AddEventListener(kValue, this, &DiyMixView::OnValueChange);
    EventManager::AddEventListener(kDragEnd, this, &DiyMixView::OnDragEnd);
    EventManager::AddEventListener(kReset, this, &DiyMixView::OnReset);
    EventManager::AddEventListener(kRefresh, this, &DiyMixView::OnRefreshCenter);
}

void DiyMixView::OnDisable() {
    EventManager::RemoveEventListener(kValue, this, &DiyMixView::OnValueChange);
    EventManager::RemoveEventListener(kDragEnd, this, &DiyMixView::OnDragEnd);
    EventManager::RemoveEventListener(kReset, this, &DiyMixView::OnReset);
    EventManager::RemoveEventListener(kRefresh, this, &DiyMixView::OnRefreshCenter);
}

// Asks for the close by event and does not hide the view itself.
void DiyMixView::OnClose() { EventManager::Post(UIEvent::SHOW_DIY_MIN_VIEW_PANEL, false, std::string()); }

void DiyMixView::Show(const std::string& group) {
    // On a refresh event `group` is a reference to `category` itself, so this assigns the string
    // to itself, which is harmless. CurrentGroup depends on the value later, when a slider moves.
    category = group;
    GetObject().SetActive(true);
    // The edited figure is missing while its packages load: the list is then empty.
    const Ref<ArchiveActor> actor = World::Com<EditModeCom>()->curActor;
    mc = actor ? actor->GetComponentInChildren<MorphComponent>(Inactive::Include) : nullptr;
    if (IsTabbed(group)) {
        SetTopIsShow(true);
    } else {
        RefreshCenter(group);
        SetTopIsShow(false);
    }
}

void DiyMixView::Hide() { GetObject().SetActive(false); }

// The list gives up room for the strip and its bottom edge barely moves: without tabs it spans 10
// to 924 below the panel's top, with tabs 105 to 920.
void DiyMixView::SetTopIsShow(bool show) {
    if (topItemPre) {
        if (const Ref<Transform> strip =
                topItemPre->GetTransform().Parent() ? topItemPre->GetTransform().Parent()->Parent() : nullptr) {
            strip->GetObject().SetActive(show);
        }
    }
    if (dirveContent && dirveContent->GetTransform().Parent()) {
        if (const Ref<RectTransform> viewport = dirveContent->GetTransform().Parent()->GetComponent<RectTransform>()) {
            viewport->SetSizeDelta(show ? Vec2{800, 815} : Vec2{800, 914});
            viewport->SetAnchoredPosition3D(show ? Vec3{-400, -105, 0} : Vec3{-400, -10, 0});
        }
    }
    if (show) RefershTop();
}

// Rebuilds the tabs from the table and opens the first one, so a refresh also returns a tabbed
// view to its first tab.
void DiyMixView::RefershTop() {
    for (const Ref<SceneObject>& item : topItems) {
        if (item) item->Destroy();
    }
    topItems.clear();
    if (!topItemPre || !mc || !mc->GetActor()) return;
    std::string first;
    for (const auto& [group, sliderList] : Kuvo3::DiyCf::GetSliderNames(mc->GetActor()->actorType)) {
        if (group.find(kExpression) == std::string::npos) continue;
        // The clone goes beside the pattern, under the row that carries the layout and the toggle
        // group.
        const Ref<SceneObject> item = topItemPre->GetObject().Clone(topItemPre->GetTransform().Parent());
        item->name = group;
        item->GetTransform().SetLocalScale({1, 1, 1});
        if (const Ref<Transform> label = item->GetTransform().Find("desTe")) {
            if (const Ref<Text> text = label->GetComponent<Text>()) text->SetText(WithoutWord(group, kExpression));
        }
        if (const Ref<Toggle> toggle = item->GetComponent<Toggle>()) {
            toggle->JoinGroupInParents();
            // `topItems` is still empty for the first clone only, so exactly that tab starts on.
            toggle->SetOnSilently(topItems.empty());
            const Ref<DiyMixView> self(*this);
            toggle->changed.Add(this, [self, group](bool on) {
                // Switching tabs changes two toggles. The one going off is ignored, so the list is
                // rebuilt once, for the new tab.
                if (!on || !self) return;
                self->subType = group;
                self->RefreshCenter(group);
            });
        }
        if (first.empty()) first = group;
        topItems.push_back(item);
        item->SetActive(true);
    }
    if (!first.empty()) {
        // The first tab was set on silently, so its group is recorded and its list filled here.
        subType = first;
        RefreshCenter(subType);
    }
}

// Replaces all sliders with those of one table group. A group that the table does not have gives
// an empty list of height 0.
void DiyMixView::RefreshCenter(const std::string& group) {
    Log("显示驱动类型{}", group);
    for (const auto& [name, slider] : sliders) {
        if (slider) slider->GetObject().Destroy();
    }
    sliders.clear();
    if (!dirveContent) return;
    if (mc && mc->GetActor()) {
        const auto& table = Kuvo3::DiyCf::GetSliderNames(mc->GetActor()->actorType);
        if (const auto found = table.find(group); found != table.end()) {
            for (const auto& [name, cells] : found->second) {
                const float value = mc->GetShapeValue(name, cells);
                const std::array<int, 2> range = mc->GetShapeValueArea(name, cells);
                ButtonParams parms;
                // The title joins name and value, as in "身体尺寸/12.5", with at most seven
                // significant digits. `eventParms` keeps the bare name, because the handlers use
                // it as the key for `sliders` and the table.
                parms.name = fmt::format("{}/{:.7g}", name, value);
                parms.eventParms = name;
                parms.newEvent = std::string(valueKey);
                const Ref<ControlPanelSlider> slider = ControlPanelSlider::Create(
                    dirveContent->GetTransform(), parms, "", std::string(dragEndKey), 0, range[0], range[1]);
                ButtonParams reset;
                reset.name = "重置";
                reset.eventParms = name;
                reset.newEvent = std::string(resetKey);
                slider->RefreshKeyButton(reset);
                sliders.insert_or_assign(name, slider);
                slider->RemoveSelectTog();
            }
        }
    }
    dirveContent->SetSizeDelta({dirveContent->SizeDelta().x, static_cast<float>(sliders.size()) * kRowHeight});
}

// The two tabbed categories stand for several table groups, so there the open tab names the group.
std::string DiyMixView::CurrentGroup() const { return IsTabbed(category) ? subType : category; }

void DiyMixView::OnValueChange(float value, const std::any& param) {
    const std::string name = ParameterText(param);
    // Needed for a reset, where the new value does not come from the slider itself.
    if (const auto found = sliders.find(name); found != sliders.end()) found->second->SetValue(value);
    if (!mc || !mc->GetActor()) return;
    const std::string group = CurrentGroup();
    const auto& table = Kuvo3::DiyCf::GetSliderNames(mc->GetActor()->actorType);
    if (const auto found = table.find(group); found != table.end()) {
        // The rig changes only if both the group and the name are in the table; an unknown name is
        // passed over.
        if (const auto cells = found->second.find(name); cells != found->second.end()) {
            mc->SetShapeValue(group, name, cells->second, value);
        }
    }
    // Fetched on first use and then kept. The plane is updated after the rig has its new value,
    // and only while it is visible.
    if (!_hp) _hp = World::Com<EditModeCom>()->heightPlane;
    if (_hp && _hp->GetObject().IsActiveInHierarchy()) _hp->ResetHeightByBlendsha();
}

// The bone check waits for the end of the drag instead of running at each value on the way.
void DiyMixView::OnDragEnd(float, const std::any& param) {
    if (ParameterText(param) == kBodySize) World::Com<EditModeCom>()->CheckRebindBonesVRoid();
}

void DiyMixView::OnReset(const std::any& param) {
    const std::string name = ParameterText(param);
    Log("重置{}", name);
    // Reset is a value change to 0, so slider, rig and height plane follow the usual path. No drag
    // ends here, so the bone check for the body size is made separately below.
    OnValueChange(0, std::any(name));
    if (name == kBodySize) World::Com<EditModeCom>()->CheckRebindBonesVRoid();
}

}  // namespace KuvoLab
