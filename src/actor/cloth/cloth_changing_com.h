#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "actor/cloth/cloth_info.h"
#include "core/world/com_singleton.h"
#include "messages/Resources.pb.h"

namespace Kuvo3 {

class ArchiveActor;
class ClothCom;

/// Lists the clothes in an actor's package, "cloth_" and its asset id, and dresses actors by their scene index. An
/// index that is no actor's changes nothing.
class ClothChangingCom final : public ComSingleton<ClothChangingCom> {
public:
    std::map<std::string, std::vector<ClothInfo>> clothInfoDic;  ///< The packages that have been read, by id.
    bool downLoading = false;                                    ///< A listing is waiting for the library.

    /// The pieces in a package, which is loaded from `path` if need be and if there is one. Empty without the package;
    /// throws for one without a readable "config.json".
    std::vector<ClothInfo> GetClothInfosByID(const std::string& id, const std::string& path = {});

    /// Fetches the actor's package and lists the pieces for the part named `par`. `cb` is not called when the fetch
    /// fails, or while another listing is waiting.
    void GetCentent(const ArchiveActor& actor, const std::string& par, std::function<void(std::vector<DiyPreData>)> cb);

    /// Does nothing for an unknown id, or while the package is not loaded.
    void ChangeCloth(int objIndex, const std::string& clothId);
    /// See `ClothCom::ResetCloths`.
    void ResetCloth(int objIndex, const std::vector<std::string>& clothIds, pb::DiyActorParamPrefabType dpp);
    void RemoveClothByType(int objIndex, const std::string& clothType);
    /// "none" for a bare part.
    std::string GetCurClothIdByType(int objIndex, const std::string& clothType) const;

private:
    /// The actor's `ClothCom`, with the pieces of its package as soon as that is loaded.
    ClothCom& WardrobeOf(ArchiveActor& actor);
};

}  // namespace Kuvo3
