/*
 * Builds the expression tabs and sliders from the slider table of the current actor type and turns
 * their events into changes of the rig, keys and undo steps. Showing the view runs `RefershTop`,
 * which draws the tabs and, through the tab that matches `subType`, the sliders of that group. A
 * slider event then reaches `OnValueChange`, which sets the morph and leaves a `FaceSliderCommit`;
 * undo and redo come back through `UpdateData`. The rig comes from the control component's current
 * IK, while the animation and the entity to key come from the selection, so handlers check each
 * for null. The list of marked cells is shared with the timeline and outlives a change of tab.
 */
#include "ui/posing/control_panel_face_mix_view.h"

#include <algorithm>

#include "actor/editing/diy_cf.h"
#include "actor/rig/ik/ik_component.h"
#include "actor/rig/morph/morph_component.h"
#include "animation/keys/anim_com.h"
#include "core/events/event_manager.h"
#include "core/events/listening.h"
#include "core/events/ui_event.h"
#include "core/undo/oper_commit.h"
#include "core/undo/oper_stack_com.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "platform/assets/resources.h"
#include "platform/canvas/rect_transform.h"
#include "posing/control/ikfk_control_com.h"
#include "scene/assets/assets_com.h"
#include "ui/posing/control_panel_limb_view.h"
#include "ui/timeline/time_line_controller.h"
#include "ui/widgets/list_rows/list_row_buttons.h"
#include "ui/widgets/rows/button_group.h"
#include "viewport/selection/selected_target.h"

namespace KuvoLab {

namespace {

using Kuvo3::AnimCom;
using Kuvo3::IKFKControlCom;

constexpr std::string_view kKey = "CONTROL_PANEL_FACE_MIX_VIEW_EVENT";
constexpr std::string_view kOther = "其它";
// Marks a table group as an expression group wherever it stands in the name; such groups get a
// tab, and the tab's label drops the word.
constexpr std::string_view kExpression = "表情";
// A cell's animation channel is this prefix followed by the cell's name; key lookups and the
// sliders' `realName` both build it that way.
constexpr std::string_view kChannel = "set_blendshape_value&";
constexpr float kRowHeight = 92.369995f;

/// One move of an expression slider, as the history takes it back. The moves of one drag make one step, from where
/// the drag began.
class FaceSliderCommit final : public Kuvo3::IOperCommit {
public:
    FaceSliderCommit(Ref<MorphComponent> morph, Ref<ControlPanelFaceMixView> view, std::string group, std::string name,
                     MorphComponent::Names cells, float before, float after)
        : morph(std::move(morph)),
          view(std::move(view)),
          group(std::move(group)),
          name(std::move(name)),
          cells(std::move(cells)),
          before(before),
          after(after) {}

    void Undo() override { Apply(before); }
    void Redo() override { Apply(after); }
    // Takes over the start of the earlier move when rig, group and slider are the same. If the
    // pending move went from 10 to 20 and this one from 20 to 35, this one becomes 10 to 35, so
    // one undo returns to 10. Any other commit is left as a step of its own.
    bool ContinueDrag(const IOperCommit& pending) override {
        const auto* earlier = dynamic_cast<const FaceSliderCommit*>(&pending);
        if (!earlier || earlier->morph != morph || earlier->group != group || earlier->name != name) return false;
        before = earlier->before;
        return true;
    }

private:
    // Empty `cells` picks the single-cell setter, as for sliders under "其它"; otherwise the value
    // goes to the slider's cells together. A hidden view is not updated, because `Show` draws its
    // sliders afresh.
    void Apply(float value) const {
        if (!morph) return;
        if (cells.empty()) {
            morph->SetShapeValue(group, name, value);
        } else {
            morph->SetShapeValue(group, name, cells, value);
        }
        if (view && view->GetObject().IsActiveInHierarchy()) view->UpdateData();
    }

    Ref<MorphComponent> morph;
    Ref<ControlPanelFaceMixView> view;
    std::string group, name;
    MorphComponent::Names cells;  ///< None for a single cell, which `name` names.
    float before, after;
};

// The argument types are part of each key and have to agree with the handler that `Listen` binds
// to it.
constexpr EventKey<float, std::any> kValue{ControlPanelFaceMixView::valueKey};
constexpr EventKey<std::string, float> kKeyButton{ControlPanelFaceMixView::keyBtnKey};
constexpr EventKey<bool, std::any> kKeyAll{ControlPanelFaceMixView::keyAllKey};
constexpr EventKey<bool, std::any> kResetAll{ControlPanelFaceMixView::resetAllKey};
constexpr EventKey<bool, std::string> kSelect{ControlPanelFaceMixView::selectBtnKey};

// Looked up anew on each call, so it follows a change of actor type. Callers compare an iterator
// from one call with `end()` from another, which holds only while both calls return the same map.
const OrderedMap<std::string, Kuvo3::DiyCf::Sliders>& Table() {
    return Kuvo3::DiyCf::GetSliderNames(World::Com<IKFKControlCom>()->GetCurActorType());
}

// Erases every occurrence of `word`. The search resumes where the last one was cut out, so `word`
// must not be empty: an empty match would never move on.
std::string WithoutWord(std::string text, std::string_view word) {
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at)) text.erase(at, word.size());
    return text;
}

Ref<GoEntity> SelectedEntity() { return Ring::Get().GetGoEntity<SelectedTarget>(); }

// Null without a selection as well as for an entity that has no animation; callers then go without
// key marks.
Ref<AnimCom> SelectedAnimation() {
    const Ref<GoEntity> entity = SelectedEntity();
    return entity ? entity->GetComponent<AnimCom>() : nullptr;
}

// Up to seven significant digits with trailing zeros dropped: 50.0 gives "50" and 0.25 gives
// "0.25".
std::string Number(float value) { return fmt::format("{:.7g}", value); }

}  // namespace

// The tab buttons post `eventKey`, and `Listen` hears `kKey`; the two must stay the same text or
// the tabs go dead.
ControlPanelFaceMixView::ControlPanelFaceMixView() { eventKey = std::string(kKey); }

// The corner grids and template buttons of other views are not part of this one: it registers its own listeners only.
void ControlPanelFaceMixView::OnCreate() { Listen(true); }

// The timeline's list is dropped only while it is still this view's own; a list that something
// else has put there since stays.
void ControlPanelFaceMixView::OnDestroy() {
    Listen(false);
    if (TimeLineController::showKeyNames() == selectList) TimeLineController::showKeyNames() = nullptr;
}

// One list serves both directions, so a listener added here is also removed on destruction.
void ControlPanelFaceMixView::Listen(bool on) {
    EventManager::Listen(on, EventKey<bool, std::any>{kKey}, this, &ControlPanelFaceMixView::OnBtnClick);
    EventManager::Listen(on, kValue, this, &ControlPanelFaceMixView::OnValueChange);
    EventManager::Listen(on, kKeyButton, this, &ControlPanelFaceMixView::OnKey);
    EventManager::Listen(on, kKeyAll, this, &ControlPanelFaceMixView::OnKeyAll);
    EventManager::Listen(on, kResetAll, this, &ControlPanelFaceMixView::OnResetAll);
    EventManager::Listen(on, kSelect, this, &ControlPanelFaceMixView::OnSliderSelectChange);
}

// Null while the control component has no current IK, or when that IK carries no morphs.
Ref<MorphComponent> ControlPanelFaceMixView::Morphs() const {
    const Ref<IKComponent> ik = World::Com<IKFKControlCom>()->curIk;
    return ik ? ik->mpr : nullptr;
}

// The marks are cleared before the rebuild because `AddSlider` reads `selectList` to set each
// toggle. The sliders are cleared here too, since `RefershTop` redraws them only if the new figure
// still has a tab for `subType`; otherwise the old ones would remain.
void ControlPanelFaceMixView::Show() {
    GetObject().SetActive(true);
    ClearKeysMask();
    ClearCenter();
    RefershTop();
}

void ControlPanelFaceMixView::Hide() {
    GetObject().SetActive(false);
    ClearKeysMask();
}

// Empties the list in place instead of replacing it, since the timeline holds the same one.
void ControlPanelFaceMixView::ClearKeysMask() {
    selectList->clear();
    UpdateShowKeys();
}

// The pointer is set again each time, in case another list has taken its place, and the refresh is
// posted after it so that the timeline reads the new marks.
void ControlPanelFaceMixView::UpdateShowKeys() {
    TimeLineController::showKeyNames() = selectList;
    EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
}

// The slider objects are destroyed before the map forgets them. `sliderNames` goes with them, so
// that a title cannot lead to the cells of a former tab.
void ControlPanelFaceMixView::ClearCenter() {
    for (const auto& [name, slider] : sliders) {
        if (slider) slider->GetObject().Destroy();
    }
    sliders.clear();
    sliderNames.clear();
}

// One cell that the rig supports is enough, so a two-sided slider still shows on a rig that has
// just one of its sides.
bool ControlPanelFaceMixView::CanShowCenter(const std::string& slider, const std::vector<std::string>& names) const {
    const Ref<MorphComponent> morph = Morphs();
    return morph && std::ranges::any_of(names, [&](const std::string& n) { return morph->HasSlider(slider, n); });
}

// "其它" needs no more than some shape data on the rig, even if its list later filters down to
// nothing. A table group needs at least one slider that can be shown, and a name missing from the
// table gives false.
bool ControlPanelFaceMixView::CanShowType(const std::string& group) const {
    const Ref<MorphComponent> morph = Morphs();
    if (!morph) return false;
    if (group == kOther) return !morph->shapeDatas.empty();
    const auto found = Table().find(group);
    return found != Table().end() && std::ranges::any_of(found->second, [&](const auto& entry) {
               return CanShowCenter(entry.first, entry.second);
           });
}

// Building the tab that matches `subType` also redraws the sliders. While `subType` is empty, as
// before the first choice, no tab matches and the sliders are left alone.
void ControlPanelFaceMixView::RefershTop() {
    std::vector<ButtonParams> tabs;
    const auto tab = [&](const std::string& group, std::string label) {
        ButtonParams parms;
        parms.name = std::move(label);
        parms.type = ButtonType::GroupToggle2;
        parms.beginState = group == subType ? ButtonState::Selected : ButtonState::UnSelected;
        parms.eventParms = group;
        parms.newEvent = eventKey;
        tabs.push_back(std::move(parms));
        if (group == subType) RefreshCenter(subType);
    };
    for (const auto& [group, list] : Table()) {
        // The label is shortened but the event carries the full group name, because `OnBtnClick`
        // stores it as the key for later table lookups.
        if (group.find(kExpression) != std::string::npos && CanShowType(group))
            tab(group, WithoutWord(group, kExpression));
    }
    if (CanShowType(std::string(kOther))) tab(std::string(kOther), std::string(kOther));

    std::vector<ButtonParams> second;
    for (const auto& [label, key] : {std::pair{"全部key", keyAllKey}, std::pair{"全部重置", resetAllKey}}) {
        ButtonParams parms;
        parms.name = label;
        parms.type = ButtonType::SingleButton;
        parms.beginState = ButtonState::Enable;
        parms.eventParms = std::string(label);
        parms.newEvent = std::string(key);
        second.push_back(std::move(parms));
    }
    if (driveButtons) driveButtons->RefeshButtons(tabs);
    if (driveButtons1) {
        driveButtons1->RefeshButtons(second);
        driveButtons1->DisableScroll();
    }
}

void ControlPanelFaceMixView::OnBtnClick(bool isOn, const std::any& group) {
    // A tab that turns off changes nothing; the one that turns on replaces the sliders.
    if (!isOn) return;
    subType = ParameterText(group);
    RefreshCenter(subType);
}

// Sums up several cells in one mark: a key at the current frame on any cell wins over keys
// elsewhere. With one cell keyed at another frame and its partner keyed here, the result is
// `CurrentKey`. Without an animation it is `None`.
ChannelBoxTips::Tips ControlPanelFaceMixView::GetKeyViews(const std::vector<std::string>& cells,
                                                          AnimCom* animCom) const {
    bool hasKeys = false, atFrame = false;
    if (animCom) {
        for (const std::string& cell : cells) {
            const auto [has, now] = animCom->GetKeyIsInAnimFrame(0, std::string(kChannel) + cell, nullptr);
            hasKeys |= has;
            atFrame |= has && now;
        }
    }
    if (hasKeys && atFrame) return ChannelBoxTips::Tips::CurrentKey;
    return hasKeys ? ChannelBoxTips::Tips::ChannelKey : ChannelBoxTips::Tips::None;
}

// `title` is the visible label and the key into `sliderNames`, by which the key button and the
// toggle find their cells. `parameter` returns with value events and has to equal the slider's key
// in `sliders`. The two differ under "其它", where the label is a translation and the parameter is
// the cell.
Ref<ControlPanelSlider> ControlPanelFaceMixView::AddSlider(const std::string& title, const std::string& parameter,
                                                           float value, int min, int max,
                                                           const std::vector<std::string>& cells, AnimCom* animCom) {
    ButtonParams parms;
    parms.name = title + "/" + Number(value);
    parms.eventParms = parameter;
    parms.newEvent = std::string(valueKey);
    const Ref<ControlPanelSlider> slider =
        ControlPanelSlider::Create(dirveContent->GetTransform(), parms, "", "", 0, min, max);
    slider->keyEvent = std::string(keyBtnKey);
    // A slider with one cell takes that cell's name, and one with several takes the parameter,
    // both here and in the channel name below.
    slider->GetObject().name = (cells.size() == 1 ? cells.front() : parameter);
    slider->realName = std::string(kChannel) + (cells.size() == 1 ? cells.front() : parameter);
    // Restores the toggle from the marked cells, which survive a change of tab; one marked cell is
    // enough.
    const bool selected =
        std::ranges::any_of(cells, [&](const std::string& c) { return std::ranges::count(*selectList, c) > 0; });
    slider->SetSelectEvt(selected, std::string(selectBtnKey));
    slider->SetBtnState(GetKeyViews(cells, animCom));
    sliderNames.insert_or_assign(title, cells);
    return slider;
}

// Clears first, so a missing rig leaves an empty list rather than the sliders of the previous
// group.
void ControlPanelFaceMixView::RefreshCenter(const std::string& group) {
    ClearCenter();
    const Ref<MorphComponent> morph = Morphs();
    if (!morph || !dirveContent) return;
    const Ref<AnimCom> animation = SelectedAnimation();
    if (group == kOther) {
        // The body's size shapes are the character editor's, not expressions: besides the labels of `hideCenters`, the
        // cells of the table's body group stay out of this list.
        const std::string body(Kuvo3::DiyCf::GetPName(pb::Body));
        // Cells that an expression group already covers are collected here as well, so they do not
        // appear a second time. Cells of the table's remaining groups are not collected and may
        // still be listed.
        std::vector<std::string> used;
        for (const auto& [name, list] : Table()) {
            if (name.find(kExpression) == std::string::npos && name != body) continue;
            for (const auto& [slider, cells] : list) used.insert(used.end(), cells.begin(), cells.end());
        }
        const Ref<Kuvo3::AssetsCom> assets = World::Com<Kuvo3::AssetsCom>();
        for (const std::string& cell : World::Com<IKFKControlCom>()->GetFaceShapes()) {
            if (std::ranges::count(used, cell) > 0 || sliders.contains(cell)) continue;
            // `hideCenters` holds labels, not cell names, so the cell is translated before the
            // comparison.
            const std::string label = assets->GetFaceTextTranslateByKey(cell, false);
            if (std::ranges::count(hideCenters, label) > 0) continue;
            sliders.emplace(cell, AddSlider(label, cell, World::Com<IKFKControlCom>()->GetShapeValue(cell), 0, 100,
                                            {cell}, animation.Get()));
        }
    }
    if (const auto found = Table().find(group); found != Table().end()) {
        for (const auto& [slider, cells] : found->second) {
            if (!CanShowCenter(slider, cells)) continue;
            // The range is asked of the rig for each slider, unlike the fixed 0 to 100 of the
            // single cells above.
            const std::array<int, 2> range = morph->GetShapeValueArea(slider, cells);
            // A two-sided slider keys both of its cells, so that either side comes back from its keys.
            sliders.insert_or_assign(slider, AddSlider(slider, slider, morph->GetShapeValue(slider, cells), range[0],
                                                       range[1], cells, animation.Get()));
        }
    }
    // The content's height follows the number of sliders and its width stays: ten rows of 92.37
    // make about 923.7. The rows are fitted after that.
    dirveContent->SetSizeDelta({dirveContent->SizeDelta().x, static_cast<float>(sliders.size()) * kRowHeight});
    FitRowsToWidth(dirveContent->GetTransform());
}

// In both branches the old value is read before the new one is set; read afterwards, it would
// equal the new value and undo would do nothing. A name that the current group lacks changes no
// shape and records no step.
void ControlPanelFaceMixView::OnValueChange(float value, const std::any& param) {
    const std::string name = ParameterText(param);
    if (const auto found = sliders.find(name); found != sliders.end()) found->second->SetValue(value);
    const Ref<MorphComponent> morph = Morphs();
    if (!morph) return;
    const auto record = [&](float before, MorphComponent::Names cells) {
        World::Com<Kuvo3::OperStackCom>()->AddWaitCommit(MakeShared<FaceSliderCommit>(
            morph, Ref<ControlPanelFaceMixView>(*this), subType, name, std::move(cells), before, value));
    };
    if (subType == kOther) {
        const float before = morph->GetShapeValue(name);
        morph->SetShapeValue(std::string(kOther), name, value);
        // No cells are passed, which tells the commit to use the single-cell setter on undo.
        record(before, {});
        return;
    }
    const auto group = Table().find(subType);
    if (group == Table().end()) return;
    if (const auto cells = group->second.find(name); cells != group->second.end()) {
        const float before = morph->GetShapeValue(name, cells->second);
        morph->SetShapeValue(subType, name, cells->second, value);
        record(before, cells->second);
    }
}

// Keys each cell with its own value from the rig, not with the number that the slider sends, as
// the two sides of one slider can differ. Nothing is keyed while the view is hidden or without a
// selected entity.
void ControlPanelFaceMixView::OnKey(const std::string& title, float) {
    const auto found = sliderNames.find(title);
    const Ref<MorphComponent> morph = Morphs();
    const Ref<GoEntity> entity = SelectedEntity();
    if (!GetObject().IsActiveInHierarchy() || found == sliderNames.end() || !morph || !entity) return;
    for (const std::string& cell : found->second) {
        const std::any values[] = {subType, cell, morph->GetShapeValue(cell)};
        AnimCom::AddExtraKey(0, entity->GetTransform(), nullptr, ANIM_CHANEL::set_blendshape_value, values);
    }
    EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
}

// Walks the rig's shape data rather than the sliders, so cells outside the current tab are keyed
// too, each under the current `subType`. `UpdateData` then renews the key marks.
void ControlPanelFaceMixView::OnKeyAll(bool, const std::any&) {
    const Ref<MorphComponent> morph = Morphs();
    const Ref<GoEntity> entity = SelectedEntity();
    if (!morph || !entity) return;
    for (const auto& [cell, nodes] : morph->shapeDatas) {
        const std::any values[] = {subType, cell, morph->GetShapeValue(cell)};
        AnimCom::AddExtraKey(0, entity->GetTransform(), nullptr, ANIM_CHANEL::set_blendshape_value, values);
    }
    EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
    UpdateData();
}

// Rebuilds through `RefershTop`, so the sliders of the current tab are created again with the
// rig's values after the reset.
void ControlPanelFaceMixView::OnResetAll(bool, const std::any&) {
    if (const Ref<MorphComponent> morph = Morphs()) morph->ResetDefault();
    RefershTop();
}

// The search before adding keeps a cell from being listed twice, so one removal is enough to
// unmark it. A two-sided slider marks or unmarks both cells.
void ControlPanelFaceMixView::OnSliderSelectChange(bool isOn, const std::string& title) {
    const auto found = sliderNames.find(title);
    if (found == sliderNames.end()) return;
    for (const std::string& cell : found->second) {
        const auto at = std::ranges::find(*selectList, cell);
        if (isOn && at == selectList->end()) selectList->push_back(cell);
        if (!isOn && at != selectList->end()) selectList->erase(at);
    }
    UpdateShowKeys();
}

// Updates the existing sliders in place and adds or removes none. Names found in the current table
// group read their listed cells; others, as under "其它", are taken as cell names themselves.
// Without an animation the key marks stay as they were.
void ControlPanelFaceMixView::UpdateData() {
    const Ref<AnimCom> animation = SelectedAnimation();
    const Ref<MorphComponent> morph = Morphs();
    if (!morph) return;
    const auto group = subType == kOther ? Table().end() : Table().find(subType);
    for (const auto& [name, slider] : sliders) {
        if (!slider) continue;
        std::vector<std::string> keyed{name};
        float value = 0;
        if (group != Table().end() && group->second.contains(name)) {
            keyed = group->second.at(name);
            value = morph->GetShapeValue(name, keyed);
        } else {
            value = morph->GetShapeValue(name);
        }
        if (animation) slider->SetBtnState(GetKeyViews(keyed, animation.Get()));
        slider->SetValue(value);
    }
}

}  // namespace KuvoLab
