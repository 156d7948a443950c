#pragma once

#include "common/vocabulary/obj_type.h"
#include "core/world/com_singleton.h"
#include "messages/Operation.pb.h"
#include "messages/Resources.pb.h"
#include "platform/base/ordered_map.h"

namespace Kuvo3 {

class ObjTranInfo;

/// Keeps the selection.
class ObjSelectCom final : public ComSingleton<ObjSelectCom> {
public:
    pb::SetSelectionMode::SelectionMode selectMode = pb::SetSelectionMode::Single;
    pb::SetSelectionMode::SelectionMode ikFkSelectMode = pb::SetSelectionMode::Single;  ///< For bones and controls.
    std::vector<Shared<ObjTranInfo>> selectTranList;  ///< In order of selection; the gizmo is on the last.
    std::unordered_map<Ref<Transform>, Shared<ObjTranInfo>> objDic;  ///< The one entry of all that was ever selected.

    /// Empties the list. The gizmo, the tags and the host are not told.
    void ClearSelectEntitys();
    /// The same, but for its last entry.
    void ClearSelectIgnoreLast();
    /// Replaces the selection, as a lasso does.
    void SelectList(const OrderedMap<Ref<Transform>, ObjType>& list);
    void RemoveSelect(Transform& tran);
    /// Measures the entries and the pivot afresh.
    void ResetRootPos();
    /// These two put the gizmo on the last entry and tell the host which kinds are selected.
    void AddSelectEntitys(const std::vector<Shared<ObjTranInfo>>& infos);
    void ClearAndAddSelectEntitys(const std::vector<Shared<ObjTranInfo>>& infos);
    /// Tells the host which objects are selected.
    void SendOnSelectChangeBy3D();
    /// Has the bounding boxes follow the selection and the preferences.
    void UpdateOBB();
    /// Whether that kind may be selected now.
    bool CanSelectObjType(ObjType ot) const;
    /// Frames objects in the camera of that name, or in the current one when it is empty.
    void UpdateBoxSelect(pb::UpdateBoxShow::ShowType sType, const std::string& cName, int index);
    /// Selects what was picked: an object, a bone, a handle or a part. `list` holds the gizmo modes that it refuses.
    void OnOptSelect(Transform& tran, ObjType type, std::vector<pb::SublineOptMode> list = {}, bool updatePos = true,
                     bool is3DSelected = false);
    /// With `includeParent`, also true for an ancestor of something selected.
    bool IsSelect(const Transform& tran, bool includeParent) const;
    /// The short node of each selected object, once.
    std::vector<pb::ArchiveNode> GetCurSelectList() const;
    /// Empty when nothing is selected.
    Shared<ObjTranInfo> GetLastTranInfo() const { return selectTranList.empty() ? nullptr : selectTranList.back(); }
    /// Empty when it is not selected.
    Shared<ObjTranInfo> GetTransformInfo(const Transform& tran) const;
};

}  // namespace Kuvo3
