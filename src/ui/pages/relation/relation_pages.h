#pragma once

#include <any>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/prelude.h"
#include "messages/Common.pb.h"
#include "messages/Operation.pb.h"
#include "ui/pages/page_rows.h"
#include "ui/pages/page_selection.h"

namespace Kuvo3 {
class ArchiveBase;
class GoEntity;
class ObjTranInfo;
}  // namespace Kuvo3

namespace KuvoLab {

// The relation pages of the bottom bar: hierarchy, parents, attachments, constraints, aims and paths. Each builds its
// rows and listens to its own keys from its constructor, and lives as long as the editor. Main thread only.
//
// The pages that pick an object in the view each own a pick (`PageRows::FindMode`): a result that names nothing that
// exists any more, or the object being edited, binds nothing; the page says so and the pick ends.

/// The hierarchy, the parent and the choice of a constraint kind, below the relation row.
class BottomMenuRelationInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_BottomMenuRelationInfo";
    static constexpr std::string_view layerKey = "MAIN_UI_BOTTOM_EVENT_BottomMenuRelationInfo_layerKey";
    static constexpr std::string_view parentKey = "MAIN_UI_BOTTOM_EVENT_BottomMenuRelationInfo_parentKey";
    static constexpr std::string_view targetKey = "MAIN_UI_BOTTOM_EVENT_BottomMenuRelationInfo_targetKey";
    static constexpr std::string_view flollowKey = "MAIN_UI_BOTTOM_EVENT_BottomMenuRelationInfo_flollowKey";
    /// The row that holds the relation row; its sub-rows lie in the three rows below.
    static int& optIndex();

    BottomMenuRelationInfo();

    void OnBtnClick(bool on, const std::any& parameter);
    void OnLayerChildBtnClick(bool on, const std::any& parameter);
    void OnParentChildBtnClick(bool on, const std::any& parameter);
    void OnUndoFinish(const pb::Command::Method& method);

    PageRows::FindMode find{pb::BindObject::StartBindEntity, 1};

private:
    void OnLayerBtnClick(bool on);
    void OnParentBtnClick(bool on);
    void OnConstraintBtnClick(bool on);
    void OnFind3DTargetToBindParent(const pb::BindObject& result);
    void OnUnBindParent();
    void ShowParentRow(ButtonState bind, ButtonState release, const std::string& text);
    void OnUnused(bool, const std::any&) {}
};

/// What the attach, constraint and aim pages share: the constrained object and bone, the page's copy of the stored
/// constraint, the flow from a target picked in the view to a source, the weight rows, and the commands that edit it.
class ConstraintEditor {
public:
    /// The archive of the constrained object, the selection entry it was taken from, and its bound transform: a
    /// bone's humanoid name or an IK control's kind, empty for the object itself.
    Ref<Kuvo3::ArchiveBase> curTartget;
    Shared<Kuvo3::ObjTranInfo> curSelectObj;
    std::string targetBoneName;
    pb::CstBindTranType bindTranType = pb::ArchiveBase;
    /// The page copy of the constraint: the stored one, a new one, or none.
    std::optional<pb::ConstraintNode> cstNode;

    /// The curve name under which a weight's key is kept; -1 for the total weight.
    static std::string GetKeyName(pb::ConstraintType type, int index, const std::string& bone,
                                  pb::CstBindTranType bind);
    /// The archive that a selection entry's constraint belongs to: a constraint object stands for its parent's.
    static Ref<Kuvo3::ArchiveBase> Constrained(const Kuvo3::ObjTranInfo& entry);

    virtual ~ConstraintEditor() = default;

    /// Takes a typed or dragged weight into the page copy and sends it; the button's parameter names the weight.
    void OnInputChange(const int& value, const std::any& parameter);
    /// The page's own button: says what was tapped, ends a pick, and shows the page's rows or hides them.
    void OnRootBtnClick(bool on, const std::any& parameter);
    /// The buttons of the weight rows: the pick, a source's release, the switch, and the keys of the weights.
    void OnWeightRowClick(bool on, const std::any& parameter);
    /// Reads the stored constraint again after an undone or redone edit of a constraint, and refreshes the rows.
    void OnUndoFinish(const pb::Command::Method& method);
    /// The same after a weight changed by its keys.
    void OnWeightChange();

    /// The pick of a source in the view.
    PageRows::FindMode find;

protected:
    /// What tells one page's rows from another's.
    struct Look {
        int rowBelowMenu;            ///< The page's first row, counted from the relation row.
        std::string_view subEvtKey;  ///< The key of the rows' buttons, and of the typed weights.
        std::string_view inputKey;
        std::string_view prefix;  ///< Of the rows' refresh ids: "目标", "约束", "吸附".
        std::string_view pick;    ///< The label of the button that picks a source.
        std::string_view toggle;  ///< The label of the switch.
        ButtonType keyType;       ///< The kind of a source's key button.
        bool keyLooks;            ///< Whether the key buttons show a key at the current frame.
    };

    /// Its edits are of constraints of that type, marked as attachments or not; its picks begin with `pick`; a
    /// refresh after an edit waits on the timer named `refreshTimer`.
    ConstraintEditor(pb::ConstraintType type, bool isAdsorb, std::string refreshTimer, pb::BindObject::OperType pick,
                     const Look& look);

    int Row() const;
    /// Takes the constrained object from the selection; false when nothing is selected.
    virtual bool TakeSelection();
    /// Builds the page's rows from the page copy, read again first: the pick, the switch and the total weight, and a
    /// row for each source.
    virtual void UpdateUIShow();
    /// Refreshes the rows' labels and states from the page copy.
    virtual void RefreshRows();
    /// Where a weight's key goes: the selected object.
    virtual std::vector<Ref<Transform>> KeyedTransforms() const;
    /// Selects the constrained object again once a bind has run, so that its handles show the constraint.
    virtual void SyncBoundle() = 0;

    /// Starts a pick whose result becomes a source.
    void BeginPick();
    /// The target flow: a picked object that may be bound becomes the last source and is sent; one that may not says
    /// why and shows the rows again.
    void OnPicked(const pb::BindObject& result);
    /// Drops the source at that index and sends the removal; nothing for an index that names none.
    void Release(int index);
    /// Switches the constraint on or off, making the page copy when there is none.
    void SetActive(bool on);
    /// Makes one source the current one, at full weight, and the others none.
    void MakeCurrent(int current);

    /// Reads the stored constraint at the page's address into the page copy.
    void ReadNode();
    /// Makes a new page copy when there is none.
    void CheckNullNode(bool isAdsorb);
    /// Sends one edit for each selected object, or for the constrained object alone when nothing is selected.
    void SendConstraintMsg(pb::EditConstraintNode::OperType operType, float optValue, bool optBool, bool isAdsorb);
    /// Sends one edit and, with `refresh`, a moment later refreshes the overview and the channel box and rebuilds the
    /// page's own rows.
    void Send(pb::EditConstraintNode::OperType operType, float optValue, bool optBool, bool refresh);
    /// Rebuilds the rows under the page's button; with `on` false, or nothing selected, only removes them.
    void OnConstraintChildBtnClick(bool on);
    /// Keys a weight at the current frame on the given transforms; false, with the feedback, without a selection.
    bool KeyWeight(int index, const std::vector<Ref<Transform>>& on);
    /// The looks of a weight's key button, read from the transform that the keys go on.
    const ButtonViews* KeyViews(int index) const;

    /// The word and the index of a parameter such as "key&2"; index 0 without one.
    static std::pair<std::string, int> WordAndIndex(const std::string& parameter);
    /// A source at full weight on the object and bone of a pick.
    static pb::ConstraintSlider PickedSource(const pb::BindObject& picked);
    /// Takes the constrained object and its bound transform from a selection entry: an IK control binds its kind, an
    /// FK handle its bone, anything else the object itself.
    void TakeEntry(const Shared<Kuvo3::ObjTranInfo>& entry);
    /// Adds the picked object as the last source, first emptying a copy that was the other of attachment and
    /// constraint; the new source becomes the current one.
    void AddSource(const pb::BindObject& picked, bool isAdsorb);
    /// Drops the source at that index; false when there is none.
    bool RemoveSource(int index);
    /// Sets the total weight (index -1) or one source's weight in the copy; the edit to send, none for an index that
    /// names no source.
    std::optional<pb::EditConstraintNode::OperType> SetWeight(int index, int value);
    /// Shows the stored weights, and the states of the switch and the release, under the refresh ids of a page's
    /// prefix.
    void RefreshWeights(int row, std::string_view prefix);

    pb::ConstraintType type_;

private:
    bool isAdsorb_;
    std::string refreshTimer_;
    Look look_;
};

/// Attaches the selected object to actor bones, one at a time: a parent constraint marked as an attachment.
class BMRelationAdsorbInfo : public ConstraintEditor {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_BMRelationAdsorbInfo";
    static constexpr std::string_view inputKey = "MAIN_UI_BOTTOM_EVENT_BMRelationAdsorbInfo_Input";
    static constexpr std::string_view subEvtKey = "MAIN_UI_BOTTOM_EVENT_BMRelationAdsorbInfo_subEvtKey";
    static constexpr std::string_view changeEvtKey = "MAIN_UI_BOTTOM_EVENT_BMRelationAdsorbInfo_changeEvtKey";

    /// The entity indices of the scene's actors, in scene order, as of the last row build.
    std::vector<int> binUsers;
    int autoBindIndex = 0;

    BMRelationAdsorbInfo();

    void OnSubBtnClick(bool on, const std::any& parameter);
    void OnChangeSlider(bool on, const std::any& parameter);

private:
    void UpdateUIShow() override;
    void RefreshRows() override;
    void OnAutoBindConstraint(const pb::BindObject& result);
    /// Attaches the object to the next binding point of the next figure, going round them all tap by tap.
    void AutoBindNext();
    void SyncBoundle() override;
    /// The binding points of the attached object when it is a prop; empty otherwise.
    std::vector<std::string> BindingPoints() const;
};

/// Edits a position, rotation, scale or parent constraint of the selected object, bone or IK control.
class BMRelationConstraintInfo : public ConstraintEditor {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_BMRelationConstraint_BtnClick";
    static constexpr std::string_view inputKey = "MAIN_UI_BOTTOM_EVENT_BMRelationConstraint_Input";
    static constexpr std::string_view subEvtKey = "MAIN_UI_BOTTOM_EVENT_BMRelationConstraint_subEvtKey";

    /// The label of the kind last chosen.
    std::string cstType;

    BMRelationConstraintInfo();

    /// The kind of a label; none for a label that names no kind.
    static std::optional<pb::ConstraintType> KindOf(std::string_view label);

    void OnBtnClick(bool on, const std::any& parameter);
    void OnUpdateKeyUI();

private:
    /// A constraint's weights are keyed on every selected object, as its edits go to each.
    std::vector<Ref<Transform>> KeyedTransforms() const override;
    void SyncBoundle() override;
};

/// The aim constraint of the selected object or FK bone.
class BMRelationAimInfo : public ConstraintEditor {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_BMRelationAimInfo_BtnClick";
    static constexpr std::string_view inputKey = "MAIN_UI_BOTTOM_EVENT_BMRelationAimInfo_Input";
    static constexpr std::string_view subEvtKey = "MAIN_UI_BOTTOM_EVENT_BMRelationAimInfo_subEvtKey";

    BMRelationAimInfo();

    /// Follows a change of the selected bone without rebuilding the row.
    void OnCameraSelectType();

private:
    /// Takes the aiming object and bone from the first selection entry: an FK handle aims its bone.
    bool TakeSelection() override;
    void SyncBoundle() override;
};

/// Binds the selected object to a motion path: position, weight, facing axis, keys and release.
class BMRelationPathInfo {
public:
    static constexpr std::string_view evtKey = "MAIN_UI_BOTTOM_EVENT_BMRelationPathInfo";
    static constexpr std::string_view subEvtKey = "MAIN_UI_BOTTOM_EVENT_BMRelationPathInfo_subEvtKey";
    static constexpr std::string_view changeEvtKey = "MAIN_UI_BOTTOM_EVENT_BMRelationPathInfo_changeEvtKey";
    static constexpr std::string_view valueKey = "MAIN_UI_BOTTOM_EVENT_BMRelationPathInfo_valueKey";
    static constexpr std::string_view selectPathKey = "MAIN_UI_BOTTOM_EVENT_BMRelationPathInfo_selectPathKey";

    Ref<Kuvo3::ArchiveBase> curAb;
    /// The page copy of the object's binding; none while it is not bound.
    std::optional<pb::PathAnimData> binData;

    BMRelationPathInfo();

    void OnRootBtnClick(bool on, const std::any& parameter);
    void OnSubBtnClick(bool on, const std::any& parameter);
    void OnValueChange(const int& value, const std::any& parameter);
    void OnChangeAxisBtnClick(bool on, const std::any& parameter);
    void OnSelectPath(bool on, const std::any& parameter);

private:
    void OnFindPath();
    void OnFind3DTargetToBindParent(int pathIndex);
    void OnUnBindParent();
    void SendMsg(pb::OperPath::OperType operType);
    /// Takes the object's pose as the one that releasing returns it to.
    void RecordOrigin();
    /// Keys the position along the path, or the weight, on the selected object.
    void KeyPath(bool weight);
};

}  // namespace KuvoLab
