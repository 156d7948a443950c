#pragma once

#include <string>
#include <vector>

#include "core/world/com_singleton.h"

namespace Kuvo3 {

/// One painted part of a face: an entry of a face package's "config.json".
struct FaceInfo {
    std::string id;
    std::string name;  ///< Of its texture.
    std::string part;
    std::string path, rendererName;
    std::string materialName;  ///< Part of the name of the material that takes the texture.
    std::vector<std::string> blendShapeParameters;
    int matLayer = 0;
};

/// Lists the face parts that actors can take.
class FaceChangingCom final : public ComSingleton<FaceChangingCom> {
public:
    /// The parts in a package, which is loaded from `path` unless that is empty.
    std::vector<FaceInfo> GetFaceInfosByID(const std::string& faceId, const std::string& path);
};

}  // namespace Kuvo3
