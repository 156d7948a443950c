// The relation page: up and down the object hierarchy, a parent picked in the view, and the choice of a constraint
// kind.

#include "common/timers/global_time_com.h"
#include "core/events/model_event.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "platform/base/engine_local.h"
#include "posing/constraints/constraint_com.h"
#include "scene/archive/archive_base.h"
#include "ui/editor_keys.h"
#include "ui/pages/relation/relation_pages.h"
#include "ui/widgets/composites/text_widgets.h"
#include "viewport/selection/obj_tran_info.h"

namespace KuvoLab {

using namespace PageRows;
using namespace PageRows::Kinds;
using enum ButtonState;

namespace {

// The hierarchy, parent and constraint rows all use this one row, which is why their handlers
// clear it before building their own. With `optIndex()` at 1 it is row 2.
int SubRow() { return BottomMenuRelationInfo::optIndex() + 1; }

/// The archives on the transform and above it, and on it and below it, its own counted in both.
int ArchivesAbove(const Transform& transform) {
    int count = 0;
    // `Ref` needs a non-const transform, hence the cast; the walk only reads. Transforms without
    // an archive are passed over but not counted: an archive under a plain transform under another
    // archive gives 2.
    for (Ref<Transform> at(const_cast<Transform&>(transform)); at; at = at->Parent()) {
        if (at->GetComponent<ArchiveBase>()) ++count;
    }
    return count;
}

int ArchivesBelow(const Transform& transform) {
    // Inactive children are included, so an object whose children are all hidden still counts as
    // having some.
    return static_cast<int>(transform.GetComponentsInChildren<ArchiveBase>(Inactive::Include).size());
}

}  // namespace

// Each key has one handler, so a button's key decides which row's logic it reaches, and the
// handler tells the buttons of a row apart by label.
BottomMenuRelationInfo::BottomMenuRelationInfo() {
    EventManager::AddEventListener(Clicks(evtKey), this, &BottomMenuRelationInfo::OnBtnClick);
    EventManager::AddEventListener(Clicks(layerKey), this, &BottomMenuRelationInfo::OnLayerChildBtnClick);
    EventManager::AddEventListener(Clicks(parentKey), this, &BottomMenuRelationInfo::OnParentChildBtnClick);
    EventManager::AddEventListener(Clicks(targetKey), this, &BottomMenuRelationInfo::OnUnused);
    EventManager::AddEventListener(Clicks(flollowKey), this, &BottomMenuRelationInfo::OnUnused);
    EventManager::AddEventListener(MODEL_EVENT::OnUndoFinish, this, &BottomMenuRelationInfo::OnUndoFinish);
    // A pick that found nothing leaves the bind button on: the row is shown again as the object stands.
    find.onMissed = [this] { OnParentBtnClick(true); };
}

void BottomMenuRelationInfo::OnBtnClick(bool on, const std::any& parameter) {
    const std::string label = Text(parameter);
    TappedFeedback(label);
    // Whichever button is tapped, a parent pick still waiting is ended, so a later tap in the view
    // cannot bind a parent after the user has moved on.
    find.End();
    if (label == "层级") return OnLayerBtnClick(on);
    if (label == "父子") return OnParentBtnClick(on);
    if (label == "约束") return OnConstraintBtnClick(on);
    if (label == "跟随") Remove(SubRow());
}

// ---- The hierarchy

void BottomMenuRelationInfo::OnLayerBtnClick(bool on) {
    Remove(SubRow());
    if (!on) return;
    const Ref<GoEntity> target = SelectedTargetEntity();
    if (!target) return Feedback(std::string(kNothingSelected));
    const Transform& transform = target->GetTransform();
    // The object's own archive is in the count, so 1 means there is nothing above it. An object
    // with one parent gives 2, which enables the button. The same holds for the children below.
    ButtonParams up =
        Labelled("上一层级", SingleButton, ArchivesAbove(transform) >= 2 ? UnSelected : Disable, layerKey);
    up.refreshID = "层级_上一层级";
    ButtonParams down =
        Labelled("全部子级", SingleButton, ArchivesBelow(transform) >= 2 ? UnSelected : Disable, layerKey);
    down.refreshID = "层级_全部子级";
    Refresh(SubRow(), std::vector{up, down});
}

// Steps the selection through the hierarchy and then redraws the row for whatever is selected
// afterwards.
void BottomMenuRelationInfo::OnLayerChildBtnClick(bool, const std::any& parameter) {
    find.End();
    const Ref<GoEntity> target = SelectedTargetEntity();
    if (!target) return;
    const std::string label = Text(parameter);
    if (label == "上一层级") {
        const Ref<ArchiveBase> above = ArchiveAbove(target->GetTransform());
        // At the top of the hierarchy there is no archive to go up to, so the selection and the
        // row stay as they are.
        if (!above) return;
        SelectAgain(above->GetComponent<GoEntity>());
    } else if (label == "全部子级") {
        SelectAgain(target);
    } else {
        return;
    }
    // The row is built again because its states belong to the selected object: after stepping up
    // to the topmost object, "上一层级" has to be disabled.
    OnLayerBtnClick(true);
    // The overview is told a little later, from a named timer, rather than in the middle of the
    // selection change.
    GlobalTimeCom::RunOnce(std::string("OVER_VIEW_UPDATE_SELECT_OnCameraBtnClick"), 50,
                           [] { EventManager::Post(UIEvent::OVER_VIEW_UPDATE_SELECT); });
}

// ---- The parent

void BottomMenuRelationInfo::ShowParentRow(ButtonState bind, ButtonState release, const std::string& text) {
    // `text` is the parent's id, or empty without a parent. The refresh ids set here are the ones
    // `OnUndoFinish` uses, so the two places have to change together.
    ButtonParams bindButton = Labelled("指定父亲", SingleToggle, bind, parentKey);
    bindButton.refreshID = "子父_指定父亲";
    ButtonParams releaseButton = Labelled("解除", SingleToggle, release, parentKey);
    releaseButton.refreshID = "子父_解除";
    Refresh(SubRow(), Combines{BindingButton::Create(SubRow(), bindButton, releaseButton, text)});
}

// Draws the row from the scene as it stands. Failed and refused picks also come here, which puts
// the bind button back to the true state.
void BottomMenuRelationInfo::OnParentBtnClick(bool on) {
    Remove(SubRow());
    if (!on) return;
    const Shared<ObjTranInfo> first = FirstSelection();
    if (!first) return Feedback(std::string(kNothingSelected));
    // Only the first selected object decides what is shown. Its parent is the nearest archive
    // above it, so plain transforms in between are skipped.
    const Ref<ArchiveBase> parent = ArchiveAbove(first->archiveBase->GetTransform());
    // A lit bind button means that the object has a parent. Without one there is nothing to
    // release, so the release button is disabled.
    if (parent) return ShowParentRow(Selected, UnSelected, parent->id);
    ShowParentRow(UnSelected, Disable, "");
}

void BottomMenuRelationInfo::OnParentChildBtnClick(bool on, const std::any& parameter) {
    if (!parameter.has_value() || (Text(parameter).empty())) return;
    const std::string label = Text(parameter);
    if (label == "指定父亲") {
        // Switched off, the pick is called off: the next tap in the view selects again, and binds nothing.
        if (on) {
            // The pick ends in one of two ways: a result arrives in `OnFind3DTargetToBindParent`,
            // or `find.onMissed` from the constructor redraws the row.
            find.Begin([this](const pb::BindObject& result) { OnFind3DTargetToBindParent(result); });
        } else {
            find.End();
        }
    } else if (label == "解除") {
        OnUnBindParent();
    }
}

void BottomMenuRelationInfo::OnFind3DTargetToBindParent(const pb::BindObject& result) {
    // The pick is ended before the result is judged, so a refused object ends it as well and a new
    // pick needs a new tap on the button.
    find.End();
    const Shared<ObjTranInfo> first = FirstSelection();
    // With nothing selected, `MayBind` is handed a null archive. A refusal sends no command and
    // only redraws the row, as the tap had already lit the bind button.
    if (!MayBind(result, first ? first->archiveBase : nullptr)) return OnParentBtnClick(true);
    pb::EditCurSelectNodes edit;
    edit.set_opertype(pb::EditCurSelectNodes::BindParent);
    // The command's value field is a float, so the parent's index is converted for it.
    edit.set_optvalue(static_cast<float>(result.bindindex()));
    Queue(pb::Command::EditCurSelectNodes, edit);
    // The row is filled from the pick's own result and not read from the scene, so it does not
    // depend on the queued command having run yet.
    ShowParentRow(Selected, UnSelected, result.bindid());
    EventManager::Post(UIEvent::OVER_VIEW_REFRESH);
}

// The command names no object; like the binding, it is an edit of the currently selected nodes.
void BottomMenuRelationInfo::OnUnBindParent() {
    pb::EditCurSelectNodes edit;
    edit.set_opertype(pb::EditCurSelectNodes::UnParent);
    Queue(pb::Command::EditCurSelectNodes, edit);
    ShowParentRow(UnSelected, UnSelected, "");
    EventManager::Post(UIEvent::OVER_VIEW_REFRESH);
}

// ---- Constraint kinds

void BottomMenuRelationInfo::OnConstraintBtnClick(bool on) {
    Remove(SubRow());
    if (!on) return;
    std::vector<ButtonParams> row;
    for (const char* kind : {"父子约束", "位移约束", "旋转约束", "缩放约束"}) {
        // The buttons carry the constraint page's key, so a tap goes to
        // `BMRelationConstraintInfo::OnBtnClick`, which looks the label up in its table. That
        // page's rows start one row below this one.
        row.push_back(Labelled(kind, GroupToggle, UnSelected, BMRelationConstraintInfo::evtKey));
    }
    Refresh(SubRow(), std::move(row));
}

void BottomMenuRelationInfo::OnUndoFinish(const pb::Command::Method& method) {
    // Binding and releasing a parent both travel as `EditCurSelectNodes`, so undoing any other
    // command cannot have changed these rows through this page's edits.
    if (method != pb::Command::EditCurSelectNodes) return;
    const Ref<GoEntity> target = SelectedTargetEntity();
    if (!target) return;
    const Transform& transform = target->GetTransform();
    const bool hasParent = static_cast<bool>(transform.Parent());
    const Ref<ArchiveBase> above = ArchiveAbove(transform);
    // The ids of both the hierarchy row and the parent row are refreshed, although they share one
    // row and at most one of them is on show. The limit of 2 is the one `OnLayerBtnClick` uses, so
    // both give the same state.
    RefreshById(SubRow(), "层级_上一层级", StateOnly(ArchivesAbove(transform) >= 2 ? UnSelected : Disable));
    RefreshById(SubRow(), "层级_全部子级", StateOnly(ArchivesBelow(transform) >= 2 ? UnSelected : Disable));
    RefreshById(SubRow(), "子父_指定父亲", StateOnly(hasParent ? Selected : UnSelected));
    RefreshById(SubRow(), "子父_解除", StateOnly(hasParent ? UnSelected : Disable));
    RefreshById(SubRow(), "子父_指定父亲text", LabelOnly(above ? above->id : ""));
}

namespace {

/// What `BottomMenuRelationInfo` keeps for the whole editor, one per engine: the next engine in the process starts from
/// these values.
struct BottomMenuRelationInfoState {
    // Starting at 1 puts the sub-rows at row 2 until someone writes another value through
    // `optIndex()`.
    int optIndex = 1;
};

}  // namespace

// Returns a reference, so callers can move the relation row by assigning to it. The pages add
// their offsets at each call and follow the new value the next time they build a row.
int& BottomMenuRelationInfo::optIndex() { return EngineLocal<BottomMenuRelationInfoState>().optIndex; }

}  // namespace KuvoLab
