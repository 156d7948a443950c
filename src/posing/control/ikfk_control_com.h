#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/vocabulary/actor_type.h"
#include "common/vocabulary/obj_type.h"
#include "core/world/com_singleton.h"
#include "messages/Operation.pb.h"
#include "messages/Resources.pb.h"

namespace KuvoLab {
class FKBone;
class FKComponet;
class IKComponent;
class IKCtrl;
class MorphComponent;
}  // namespace KuvoLab

namespace Kuvo3 {

class ArchiveActor;
class ObjTranInfo;

/// Lets the host and the posing panels reach the handles of one actor by name: "ik" and an `IKtype`, "fk" and a
/// `BonePath`, or "ikRoot".
///
/// That actor is the one which was selected at the last `Refresh`. Without one, and for a name or a slot that does not
/// exist, edits do nothing and queries come back empty.
class IKFKControlCom final : public ComSingleton<IKFKControlCom> {
public:
    using Names = std::vector<std::string>;
    using Entries = std::vector<Shared<ObjTranInfo>>;
    using BoneVisitor = std::function<void(const std::string& name, int depth, bool isLeaf)>;

    Ref<ArchiveActor> curActor;
    Ref<IKComponent> curIk;
    Ref<FKComponet> curFk;

    /// Takes the selected object as the current actor, or none when it is no actor. Without a selection, it stays.
    void Refresh();
    ActorType GetCurActorType() const;

    // ---- Names. Toe chains, guides, the chest and the tips are listed, but no operation takes their names.

    static bool IsIK(std::string_view name);
    static bool IsFK(std::string_view name);
    static bool IsIKFK(std::string_view name);
    Names GetCurActorIKFKNames() const;
    /// "ikRoot" gives the actor's object here, although selecting it takes the model.
    std::pair<Ref<Transform>, ObjType> GetTransformByName(std::string_view name) const;
    Ref<Transform> GetIkFkOptTran(std::string_view name) const { return GetTransformByName(name).first; }
    /// Walks the tree of bones, parents first.
    void GetBonesData(const BoneVisitor& cb) const;

    // ---- Selection

    /// Reads the names afresh from the selection.
    Names GetSelectedIKFKNames();
    void SwitchMultiSelect(bool isOn);
    void ClearSelect();
    /// Step from the last selected thing to the bone above it, or to the first visible one below.
    void FkSelectParent();
    void FkSelectChild();

    /// All five slots. A free one has the `ID` -1.
    std::vector<pb::IKFKQuickDisplay> GetQuickDisplayData() const;
    std::vector<pb::IKFKQuickSelect> GetIKFKQuickSelectData() const;

    // ---- Controls. Here `ikName` comes without "ik".

    /// `isPin` says whether it can be pinned at all.
    void IsPin(const std::string& ikName, bool& isPin, bool& isPinned) const;
    void Pin(const std::string& ikName, bool b);
    bool IsIKBlend(const std::string& ikName) const;
    std::vector<pb::IKPoseMixWeight> GetMixWeightData() const;

    /// The displayed groups of bone handles, a bit for each `FkShowType`.
    int GetFkShowState() const;
    void SetFkShowState(int v);

    /// Plays one pose on each actor, as one step of the history.
    void PlayPoseAndAddHistory(const Entries& trans, const std::vector<pb::Frame>& nFrame);
    /// Records poses that something else has already put on the actors as one step of the history: undo plays
    /// `oFrame` on each, redo `nFrame`.
    void AddPoseHistory(const Entries& trans, std::vector<pb::Frame> oFrame, std::vector<pb::Frame> nFrame);

    // ---- The face; see `MorphComponent`

    Names GetFaceShapes() const;
    Names GetFaceShapeListByType(const std::string& keytype) const;
    void SetShapeValue(const std::string& type, const std::string& cellName, float value);
    float GetShapeValue(const std::string& cellName) const;
    void UpdateActorBoneShow();

private:
    struct Pick;

    void OnCreate() override;
    void OnGetIKFKData(pb::GetIKFKData query);
    void OnIKFKOperation(const pb::IKFKOperation& request);
    void OperateOnActor(const pb::IKFKOperation& request);

    Ref<IKCtrl> FindControl(std::string_view name) const;
    Ref<FKBone> FindHandle(std::string_view name) const;
    Ref<MorphComponent> Morphs() const;
    Pick PickByName(std::string_view name) const;

    void OnIKFKSelection(const std::string& name, bool isSelect);
    void Deselect(Transform& target);
    void ClearHighlightsUnlessMultiple();
    void SelectBone(Ref<FKBone> handle);
    void OnIKFKDisplay(std::string_view name, bool isShow);
    void QuickSelection(const pb::IKFKQuickSelect& set);
    void SavePose(int index);
    void LoadPose(int index);

    Names curSelectdIKFK;  // In the order of their selection.
    bool oldIsMultiMode = false;
};

}  // namespace Kuvo3
