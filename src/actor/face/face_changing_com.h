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

/// One row of a face package's "config.json": a texture that is laid onto one of the actor's materials.
struct FaceInfo {
    std::string id;
    std::string name;  ///< Of the texture, without its extension.
    std::string part;  ///< A display name of `DiyCf`.
    std::string path;
    std::string rendererName;
    std::string materialName;                       ///< Part of the name of the material that takes the texture.
    std::vector<std::string> blendShapeParameters;  ///< The sliders that the editor offers with it.
    int matLayer = 0;

    std::string ToString() const;
};

/// Lists the face parts in an actor's package, "facial_" and its asset id, and changes them by the actor's scene index.
/// An index that is no actor's changes nothing.
class FaceChangingCom final : public ComSingleton<FaceChangingCom> {
public:
    std::map<std::string, std::vector<FaceInfo>> faceInfoDic;  ///< The packages that have been read, by id.
    bool downLoading = false;                                  ///< A listing is waiting for the library.

    /// The rows of a package, which is loaded from `path` if need be and if there is one. Empty without the package;
    /// throws for one without a readable "config.json".
    std::vector<FaceInfo> GetFaceInfosByID(const std::string& faceId, const std::string& path = {});

    /// Fetches the actor's package and lists the rows for the part named `par`. `cb` is not called when the fetch
    /// fails, or while another listing is waiting.
    void GetCentent(const ArchiveActor& actor, const std::string& par, std::function<void(std::vector<DiyPreData>)> cb);

    void ChangeFace(int objIndex, const std::string& faceId);
    void ClearFace(int objIndex, pb::DiyActorParamPrefabType dpt);
    /// "none" for a part that shows none.
    std::string GetCurFaceIdByType(int objIndex, const std::string& faceType) const;
};

}  // namespace Kuvo3
