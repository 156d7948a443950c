#pragma once

#include <array>
#include <map>
#include <memory>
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

/// A material whose main texture is composed of tinted layers, so that it can be recoloured and painted over. Make it
/// with `MakeShared`, on a material that no other actor uses.
///
/// The changes of 50 ms are composed together. One that was made outside the edit mode only stores them, because a
/// saved character shows the textures that were packed with it.
class ActorDiyMat : public std::enable_shared_from_this<ActorDiyMat> {
public:
    using Part = pb::DiyActorParamPrefabType;

    static constexpr int kLayerCount = 10;
    template <class T>
    using PerLayer = std::array<T, kLayerCount>;

    /// With `addBase`, the material's own texture is layer 1, above a white base of the same outline that shows through
    /// as its intensity falls. Otherwise it is layer 0.
    ActorDiyMat(Shared<Material> material, bool addBase);

    Shared<Material> mat;
    std::string matName;  ///< In lower case.
    bool isAddBase = false;
    bool isPrefab = false;         ///< It never composes.
    bool isSeting = false;         ///< A composition is due.
    Ref<ClothCom> clothCom;        ///< Its masks are cut again after each composition.
    Shared<RenderTarget> blendRt;  ///< Empty until the first one.

    // The layers, from the bottom. Change them with the setters.
    PerLayer<Shared<Texture>> texs;
    PerLayer<bool> enables;
    PerLayer<Color> colors;
    PerLayer<bool> colorEnables{};
    PerLayer<int> blendMode{};  ///< The colour multiplies the texture with 0, and covers it with 1.
    PerLayer<float> intensitys;
    PerLayer<Part> dppTypes{};
    /// The face that each part shows; a part that shows none is not listed.
    std::map<Part, std::string> faceIds;

    /// The layer that a setter means by `index`: the base cannot be reached, and 0 stands for the layer above it.
    int CheckBaseIndex(int index) const { return isAddBase && index == 0 ? 1 : index; }

    // An index that is no layer is logged and skipped.
    void SetColor(int index, Color c);
    void SetColorEnable(int index, bool c);
    void SetMapEnable(int index, bool c);
    void SetBlendMode(int index, int c);
    void SetIntensity(int index, float c);
    /// Also switches the layer on. Does nothing without a texture.
    void SetTexture2D(int index, Part dpt, const std::string& fId, Shared<Texture> c);
    /// Empties the layer, or in the case of 0 and 1 switches it off.
    void ClearTx(int index, Part dpt);

    /// No layer has a texture and is switched on.
    bool allHide() const;
    bool Equals(const ActorDiyMat& other) const;

    /// `blendRt`, made on first use in the size of the material's own texture. Empty when that had none.
    Shared<RenderTarget> GetMainRT();
    /// Gives back its render targets, and composes no more.
    void DestroyMatData();

private:
    bool ToLayer(int& index) const;
    template <class T>
    void Change(PerLayer<T>& values, int index, T value);
    void UpdateSet();
    void Compose();
    void DrawLayer(int layer, bool isFirst);

    Shared<Texture> ownTexture_;
    uint64_t tiemrKey = 0;
};

}  // namespace Kuvo3
