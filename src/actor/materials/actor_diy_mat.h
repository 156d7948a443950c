#pragma once

#include <array>
#include <map>
#include <string>

#include "core/prelude.h"
#include "messages/Resources.pb.h"
#include "platform/math/color.h"

namespace platform {
class Material;
class RenderTarget;
class Texture;
}  // namespace platform

namespace Kuvo3 {

class ClothCom;

/// A material whose main texture is composed of tinted layers, so that it can be recoloured and painted over.
class ActorDiyMat {
public:
    static constexpr int kLayerCount = 10;
    template <class T>
    using PerLayer = std::array<T, kLayerCount>;

    /// With `addBase`, the material's own texture is layer 1, above a base made from it; otherwise it is layer 0.
    ActorDiyMat(Shared<Material> material, bool addBase);

    Shared<Material> mat;
    std::string matName;  ///< In lower case.
    bool isAddBase = false;
    Ref<ClothCom> clothCom;
    Shared<RenderTarget> blendRt;  ///< Empty until the first composition.

    PerLayer<Color> colors;
    PerLayer<bool> colorEnables{};
    PerLayer<float> intensitys;
    PerLayer<bool> enables;
    PerLayer<int> blendMode{};  ///< 0 is normal and 1 overlay.
    /// The face that each part shows; a part that shows none is not listed.
    std::map<pb::DiyActorParamPrefabType, std::string> faceIds;

    void SetColor(int index, Color c);
    void SetColorEnable(int index, bool c);
    void SetMapEnable(int index, bool c);
    void SetBlendMode(int index, int c);
    void SetIntensity(int index, float c);
    void SetTexture2D(int index, pb::DiyActorParamPrefabType dpt, const std::string& fId, Shared<Texture> c);
    void ClearTx(int index, pb::DiyActorParamPrefabType dpt);

    /// Gives back its render targets.
    void DestroyMatData();
};

}  // namespace Kuvo3
