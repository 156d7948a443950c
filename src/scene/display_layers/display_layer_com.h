#pragma once

#include <map>
#include <string>
#include <vector>

#include "common/vocabulary/obj_type.h"
#include "core/world/com_singleton.h"
#include "messages/Operation.pb.h"
#include "platform/base/ordered_map.h"

namespace Kuvo3 {

class ArchiveBase;
class ObjTranInfo;

/// Keeps the display layers: numbered sets of objects and handles that are shown, locked and drawn as one.
///
/// The members are entries of the selection, known by identity, and each is in at most one layer. Layers are neither
/// saved nor undone, and no number is given out twice. An operation on a layer that does not exist does nothing.
class DisplayLayerCom final : public ComSingleton<DisplayLayerCom> {
public:
    using Border = pb::DisplayLayerInfos::DispalyLayerBorderType;

    /// All layers, by ascending number.
    std::vector<pb::DisplayLayerInfos> GetData() const;

    bool IsInDisplayLayer(const ObjTranInfo& entry) const { return LayerOf(entry) != nullptr; }
    bool IsHideInDisplayLayer(const ObjTranInfo& entry) const;
    bool IsLockInDisplayLayer(const ObjTranInfo& entry) const;
    /// Whether a hidden layer has switched the object off.
    bool Hides(const ArchiveBase& object) const;
    /// Whether a locked layer holds the object itself (not one of its handles).
    bool Locks(const ArchiveBase& object) const;

    /// Forgets all layers, and leaves their members hidden, locked and drawn as they are.
    void Clear();

    /// These two carry the memberships over a rebuilding of the scene, by entity index and path.
    void SaveLayerDatas();
    void LoadLayerDatas();

private:
    struct Membership {
        Shared<ObjTranInfo> entry;
        int layerID = 0;
    };
    struct DisplayLayerChildInfo {
        int index = 0;  // The layer's.
        int objIndex = 0;
        ObjType type = ObjType::None;
        std::string pathName;
    };

    void OnCreate() override;
    void OnDisplayLayerOperation(pb::DisplayLayerOperation request);

    int CreateEmptyLayer();
    void AddSelected(int layerID);
    void RemoveSelected(int layerID);
    void ChooseSelected(int layerID, bool isMulti);
    void ClearLayer(int layerID);
    void DeleteLayer(int layerID);

    void LockOrUnlockObjects(bool isLock, int layerID);
    void ShowOrHideObjects(bool isShow, int layerID);
    void ChangeObjectsBorder(Border type, int layerID);

    /// Drops the memberships of all that has been destroyed, and returns the layer's remaining members.
    std::vector<Shared<ObjTranInfo>> MembersOf(int layerID);
    const pb::DisplayLayerInfos* LayerOf(const ObjTranInfo& entry) const;

    int lastIndex = 1;  // The number of the next layer.
    std::map<int, pb::DisplayLayerInfos> layerDic;
    OrderedMap<const ObjTranInfo*, Membership> childsLayerDic;  // Each value keeps its key alive.
    std::vector<DisplayLayerChildInfo> infos;
};

}  // namespace Kuvo3
