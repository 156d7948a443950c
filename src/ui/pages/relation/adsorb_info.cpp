// The attach page: the selected object holds on to one actor bone at a time. Targets are picked in the view, or, for
// a prop that names its attach points, taken in turn from the scene's actors.

#include "common/timers/global_time_com.h"
#include "core/events/model_event.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "scene/actors/archive_actor.h"
#include "scene/archive/archive_base.h"
#include "scene/props/archive_prop.h"
#include "ui/pages/relation/relation_pages.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/composites/text_widgets.h"
#include "viewport/selection/obj_tran_info.h"

namespace KuvoLab {

using namespace PageRows;
using namespace PageRows::Kinds;
using enum ButtonState;

// The flag `true` marks this page's constraint as an attachment: new copies are created that way,
// and a picked target becomes the only one with weight. The rows are drawn two below the relation
// menu.
BMRelationAdsorbInfo::BMRelationAdsorbInfo()
    : ConstraintEditor(pb::CstParent, true, "SendConstraintMsg", pb::BindObject::StartBindAdsorb,
                       {.rowBelowMenu = 2,
                        .subEvtKey = subEvtKey,
                        .inputKey = inputKey,
                        .prefix = "吸附",
                        .pick = "指定吸附",
                        .toggle = "开关",
                        .keyType = SingleToggle,
                        .keyLooks = false}) {
    EventManager::AddEventListener(Clicks(evtKey), this, &BMRelationAdsorbInfo::OnRootBtnClick);
    EventManager::AddEventListener(Clicks(subEvtKey), this, &BMRelationAdsorbInfo::OnSubBtnClick);
    EventManager::AddEventListener(Clicks(changeEvtKey), this, &BMRelationAdsorbInfo::OnChangeSlider);
    EventManager::AddEventListener(Values(inputKey), this, &BMRelationAdsorbInfo::OnInputChange);
    EventManager::AddEventListener(MODEL_EVENT::OnUndoFinish, this, &BMRelationAdsorbInfo::OnUndoFinish);
    // A weight changed elsewhere takes the same path as an undo: the copy is read again and the
    // buttons are updated in place.
    EventManager::AddEventListener(MODEL_EVENT::Anim_Relation_Constraint_Weight_Change, this,
                                   &BMRelationAdsorbInfo::OnWeightChange);
}

// Empty when there is no object, when it is no prop, or when the prop names no points.
// UpdateUIShow then disables "自动吸附", and AutoBindNext does nothing.
std::vector<std::string> BMRelationAdsorbInfo::BindingPoints() const {
    const Ref<ArchiveProp> prop = curTartget ? curTartget->GetComponent<ArchiveProp>() : nullptr;
    return prop ? prop->bindingList : std::vector<std::string>{};
}

// Draws one of three states. Without sources a target can be picked; with sources that are
// attachments the editing buttons are live; with sources of an ordinary constraint of the same
// type, picking is disabled as well, so that the two kinds do not mix.
void BMRelationAdsorbInfo::UpdateUIShow() {
    ReadNode();
    const int row = Row();
    const bool targets = cstNode && cstNode->sliders_size() > 0;
    const bool attached = targets && cstNode->isadsorb();
    const int current = cstNode ? cstNode->cursliderindex() : 0;
    // The stored index is checked before use because it can lie outside the list: RemoveSource
    // leaves -1 after the last source is gone.
    const bool currentExists = attached && current >= 0 && current < cstNode->sliders_size();
    const std::string name = currentExists ? cstNode->sliders(current).cstname() : "";

    ButtonParams bind = Labelled("指定吸附", SingleToggle, targets && !attached ? Disable : UnSelected, subEvtKey);
    bind.refreshID = "吸附_指定吸附";
    ButtonParams release = Labelled("解除", SingleToggle, attached ? UnSelected : Disable, subEvtKey);
    release.refreshID = "吸附_解除";
    ButtonParams toggle = Labelled("开关", SingleToggle, attached ? OnOff(cstNode->ison()) : Disable, subEvtKey);
    toggle.refreshID = "吸附_开关";
    // A switched-off attachment shows 0, whatever weight its source holds.
    const std::string weightText =
        currentExists && cstNode->ison() ? Decimal(cstNode->sliders(current).value()) : std::string("0");
    // The parameter carries the index of the current source. "吸附_权重值&1" makes OnInputChange edit
    // source 1, while the refresh id has no index because a single weight is shown.
    ButtonParams weight = Button(weightText, ValueButton,
                                 !targets   ? Enable
                                 : attached ? Input
                                            : Disable,
                                 inputKey, "吸附_权重值&" + std::to_string(cstNode ? current : 0));
    weight.refreshID = "吸附_权重值";
    ButtonParams key = Button("key", SingleToggle, attached ? Enable : Disable, subEvtKey,
                              "key&" + std::to_string(cstNode ? current : 0));
    ButtonParams change = Labelled("切换对象", SingleToggle, attached ? UnSelected : Disable, subEvtKey);
    change.refreshID = "吸附_切换对象";
    // The button reports "编辑" and not its label, and that is the word the routes of OnSubBtnClick
    // look for.
    ButtonParams offset =
        Button("吸附偏移", SingleToggle, targets ? OnOff(cstNode->isedit()) : Disable, subEvtKey, std::string("编辑"));
    offset.refreshID = "吸附_吸附偏移";
    ButtonParams autoAttach =
        Labelled("自动吸附", SingleButton, BindingPoints().empty() ? Disable : UnSelected, subEvtKey);
    autoAttach.refreshID = "吸附_自动吸附";

    const ButtonParams triple[] = {toggle, weight, key};
    Refresh(row,
            Combines{BindingButton::Create(row, bind, release, name), TripleButton::Create("吸附权重", row, triple),
                     ManyButton::Create(std::vector{change, offset, autoAttach}, row)});

    // AutoBindNext picks its figures from this list, so it is rebuilt with each drawing and not
    // added to. The position in the sequence, autoBindIndex, is left alone.
    binUsers.clear();
    Ring::Get().Execute<ArchiveActor>([this](ArchiveActor& actor) { binUsers.push_back(actor.index); });
}

void BMRelationAdsorbInfo::OnSubBtnClick(bool on, const std::any& parameter) {
    using Page = BMRelationAdsorbInfo;
    // Each route gets the page, the switch state and the number behind the "&". "key&2" runs the
    // "key" route with index 2, and a word without a route does nothing.
    static constexpr LabelRoute<Page, bool, int> kRoutes[] = {
        {"解除", [](Page& page, bool, int) { page.Release(page.cstNode ? page.cstNode->cursliderindex() : -1); }},
        {"切换对象",
         [](Page& page, bool on, int) {
             const int row = page.Row();
             // The old row of choices goes first: switching off stops there, and switching on
             // builds it anew from the present sources.
             Remove(row + 1);
             if (!on || !page.cstNode) return;
             std::vector<ButtonParams> choices;
             for (int i = 0; i < page.cstNode->sliders_size(); ++i) {
                 // Labels count from 1 but the parameter from 0: "位置1" reports 0, which
                 // OnChangeSlider uses as the source index.
                 choices.push_back(Button("位置" + std::to_string(i + 1), GroupToggle,
                                          OnOff(i == page.cstNode->cursliderindex()), changeEvtKey, i));
             }
             Refresh(row + 1, std::move(choices));
         }},
        {"指定吸附",
         [](Page& page, bool on, int) {
             // Switching the button off needs no step here, since the pick was already ended
             // before the route was looked up.
             if (!on) return;
             Remove(page.Row() + 1);
             page.BeginPick();
         }},
        {"开关", [](Page& page, bool on, int) { page.SetActive(on); }},
        {"编辑",
         [](Page& page, bool on, int) {
             // Creates the copy when there is none, so that the next line has something to write
             // to.
             page.CheckNullNode(true);
             page.cstNode->set_isedit(on);
             page.Send(pb::EditConstraintNode::SetIsEdit, 0, on, true);
             if (on) page.SyncBoundle();
         }},
        {"key", [](Page& page, bool, int index) { page.KeyWeight(index, page.KeyedTransforms()); }},
        {"自动吸附", [](Page& page, bool, int) { page.AutoBindNext(); }},
    };
    const std::string text = Text(parameter);
    TappedFeedback(text);
    // Any tap on these rows ends a pick in progress, before its own action runs; "指定吸附" then
    // starts a new one.
    find.End();
    const auto [word, index] = WordAndIndex(text);
    if (const auto* route = FindRoute(kRoutes, word)) route->run(*this, on, index);
}

void BMRelationAdsorbInfo::AutoBindNext() {
    // Each tap takes the next pair of a figure and a binding point, figure by figure.
    const std::vector<std::string> points = BindingPoints();
    if (points.empty() || binUsers.empty()) return;
    const int p = static_cast<int>(points.size());
    const int u = static_cast<int>(binUsers.size());
    // Starts over after the last pair, and also when the lists have become shorter than the
    // position reached. With 2 points and 3 figures there are 6 pairs, so 6 becomes 0.
    if (autoBindIndex >= p * u) autoBindIndex = 0;
    // With 2 points, position 3 gives figure 3 / 2 = 1 and point 3 % 2 = 1; position 4 moves on to
    // figure 2, point 0.
    const int slot = autoBindIndex / p;
    const int point = autoBindIndex % p;
    Log("进行自动绑定 {}  {}  {}", slot, point, autoBindIndex);
    pb::BindObject made;
    made.set_bindindex(binUsers[slot]);
    made.set_bindname(points[point]);
    made.set_bindpath(points[point]);
    OnAutoBindConstraint(made);
    ++autoBindIndex;
}

void BMRelationAdsorbInfo::OnChangeSlider(bool on, const std::any& parameter) {
    // The button of the group that goes off reports too, and is ignored here.
    if (!on || !cstNode) return;
    const int index = Number(parameter);
    // An undo can replace the copy while the row of choices is still open, so an index from that
    // row may no longer exist.
    if (index < 0 || index >= cstNode->sliders_size()) return;
    MakeCurrent(index);
    // MakeCurrent has already put the weights into the copy that travels with this command. No
    // redraw is requested.
    Send(pb::EditConstraintNode::ChangeSlider, static_cast<float>(index), false, false);
}

// Replaces whatever the object held by one source. The removal is queued at once with an emptied
// list, and the addition follows on a timer, so the two go out as separate commands in that order.
void BMRelationAdsorbInfo::OnAutoBindConstraint(const pb::BindObject& result) {
    CheckNullNode(true);
    if (cstNode->sliders_size() > 0) {
        cstNode->clear_sliders();
        Send(pb::EditConstraintNode::RemoveSlider, 0, false, true);
    }
    // PickedSource leaves the offset unset; the next line makes the field present with default
    // values.
    pb::ConstraintSlider source = PickedSource(result);
    *source.mutable_posoffset() = pb::Position{};
    cstNode->set_isadsorb(true);
    *cstNode->add_sliders() = source;
    MakeCurrent(cstNode->sliders_size() - 1);
    // Timers due together run newest first, so this goes out before the refresh of the removal re-reads the copy.
    const pb::ConstraintNode made = *cstNode;
    // Taken by value because the result belongs to the caller and is gone by the time the timer
    // runs. In AutoBindNext it is a local.
    const int bindIndex = result.bindindex();
    GlobalTimeCom::RunOnce(std::string("SelectTargetObjectCoundown2"), 50, [this, made, bindIndex] {
        // Puts the new source back in case the copy was read again in the meantime, since Send
        // passes on whatever cstNode holds.
        cstNode = made;
        Send(pb::EditConstraintNode::AddSlider, static_cast<float>(bindIndex), false, true);
        SyncBoundle();
    });
}

// Selects the same object again after an edit. The entity is remembered now, so a selection change
// during the wait does not alter which one is taken; the 100 lies beyond the 50 of the redraw that
// Send schedules.
void BMRelationAdsorbInfo::SyncBoundle() {
    const Ref<GoEntity> target = SelectedTargetEntity();
    if (!target) return;
    GlobalTimeCom::RunOnce(std::string("SelectTargetObjectCoundown"), 100, [this, target] {
        SelectAgain(target);
        find.End();
    });
}

// Updates the drawn buttons by id after OnUndoFinish has read the copy again, without rebuilding
// the row. The ids must match those given in UpdateUIShow, and the states follow the same
// distinction between no sources, attached and otherwise constrained.
void BMRelationAdsorbInfo::RefreshRows() {
    const int row = Row();
    const bool targets = cstNode && cstNode->sliders_size() > 0;
    const bool attached = targets && cstNode->isadsorb();
    const int current = cstNode ? cstNode->cursliderindex() : 0;
    const bool currentExists = attached && current >= 0 && current < cstNode->sliders_size();
    RefreshById(row, "吸附_指定吸附", StateOnly(targets && !attached ? Disable : UnSelected));
    // An empty label clears the target's name once nothing is attached any more.
    RefreshById(row, "吸附_指定吸附text", LabelOnly(currentExists ? cstNode->sliders(current).cstname() : ""));
    RefreshById(row, "吸附_解除", StateOnly(attached ? UnSelected : Disable));
    RefreshById(row, "吸附_开关", StateOnly(attached ? OnOff(cstNode->ison()) : Disable));
    // Text and state go in one update, since both can change with an undo: losing the last source
    // turns the field from Input to Enable and its text to 0.
    ButtonParams weight;
    weight.name = currentExists && cstNode->ison() ? Whole(cstNode->sliders(current).value()) : std::string("0");
    weight.beginState = !targets ? Enable : attached ? Input : Disable;
    RefreshById(row, "吸附_权重值", weight);
    RefreshById(row, "吸附_切换对象", StateOnly(attached ? UnSelected : Disable));
    RefreshById(row, "吸附_吸附偏移", StateOnly(attached ? OnOff(cstNode->isedit()) : Disable));
}

}  // namespace KuvoLab
