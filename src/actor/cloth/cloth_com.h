#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "actor/cloth/cloth_info.h"
#include "core/prelude.h"
#include "messages/Resources.pb.h"
#include "platform/base/ordered_map.h"
#include "platform/math/color.h"

namespace platform {
class Material;
class RenderTarget;
class SkinnedMeshRenderer;
class Texture;
}  // namespace platform

namespace KuvoLab {
class IKComponent;
}

namespace Kuvo3 {

class ActorDiyMat;
class ClothShapeSync;
class KuvoAsset;

/// The clothes and the hair that an actor wears, on the actor's own object. Each part of the body holds at most one
/// piece, which hangs under that object, follows the body's bones and blend shapes, and hides the skin below it.
///
/// An actor can be dressed wherever and however it stands, and while it is hidden.
class ClothCom final : public Component {
public:
    using Part = pb::DiyActorParamPrefabType;

    OrderedMap<std::string, Ref<ClothShapeSync>> cloths;  ///< The worn pieces by the names of their parts.
    Shared<KuvoAsset> kuvoAsset;                          ///< The actor's cloth package,
    OrderedMap<std::string, ClothInfo> clothConfig;       ///< and its pieces by id.
    std::optional<pb::Frame> lastPose;                    ///< That of the piece that was put on last.

    void Init(Shared<KuvoAsset> asset, const std::vector<ClothInfo>& cf);

    // ---- Dressing

    /// Puts on a piece of the package if its part is one of `finds`. The masks follow 100 ms after the last such call.
    /// Throws, and changes nothing, when the package lacks its model.
    void WearCloth(const std::string& id, std::span<const Part> finds);
    /// The same for any part; with `resetMask` the masks follow at once.
    void WearCloth(const ClothInfo& info, bool resetMask);
    /// `cloth` is modelled around the origin, on the body at rest, or in `pose` where it has one. The actor keeps that
    /// pose.
    void WearCloth(const ClothInfo& info, SceneObject& cloth, std::optional<pb::Frame> pose, bool resetMask);

    /// Takes off the parts that `dpp` stands for, and puts on those of the pieces `dic` that belong to them.
    void ResetCloths(const std::vector<std::string>& dic, Part dpp);
    void ClearCloth(Part dpp);
    void RemoveClothByType(const std::string& type);
    void RemoveAllCloth();

    /// Fits the bones of the hair to the shape of the body, as `BonesTools::ScaleDic` remembers it.
    void ResetHairBone();

    /// The bones of `cloth`, with those of `skin` in the places of their namesakes.
    static std::vector<Ref<Transform>> MapBones(const SkinnedMeshRenderer& skin, const SkinnedMeshRenderer& cloth);
    /// The first skinned mesh of that name that is shown whenever the actor is.
    Ref<SkinnedMeshRenderer> GetTargetSkin(const std::string& rendererName) const;

    // ---- What is worn

    Ref<ClothShapeSync> GetCloth(Part dpt) const;
    /// For each part that `pType` stands for, the id of its piece if it has one.
    OrderedMap<Part, std::optional<std::string>> GetCurCloths(Part pType) const;
    /// "none" for a bare part.
    std::string GetCurClothIdByType(const std::string& type) const;
    /// All the hair that is worn, or all the clothes but the shoes, whichever `dpt` is a part of.
    std::vector<Ref<ClothShapeSync>> GetClothInfos(Part dpt) const;

    // ---- The materials of the piece on a part. A bare part has none, reads as white, and ignores changes.

    Shared<ActorDiyMat> GetMatInfo(Part dpt) const;
    Color GetMatColor(Part dpt, const std::string& mColorName) const;
    void SetHairColor(Part dpt, const std::string& matColorName, Color c, bool isAllHair);
    void SetMapEnable(Part dpt, bool isOn);
    void SetColorEnable(Part dpt, bool isOn);
    void SetBlendMode(Part dpt, int b);
    void SetIntensity(Part dpt, float b);

    // ---- Masks. A body mesh that is set up shows a copy of its texture, transparent wherever a piece covers it.

    /// Logs an error for a mesh that is missing or has no texture. The copy is blank until the next merge.
    void SetupAlphaMask(const std::string& rendererName);
    /// Gives each mesh that is set up the masks of the pieces now worn.
    void ResetAllAlphaMask();
    /// To be called when a material has been given another main texture, which becomes the one that is masked.
    void UpdateAllMask();
    /// Shows the mesh without masks.
    void ResetBasicTex(const std::string& name);

    /// Adds the mask of one piece, if it has one, to `dst`.
    void ResetAlphaMask(const ClothInfo& info, const Shared<RenderTarget>& dst) const;
    /// The first mask that the package has for one of the names.
    Shared<Texture> GetMaskTexture2D(const std::vector<std::string>& arr) const;
    /// Writes `basicTex` to `dst`, which may be the same, transparent where the mask is black.
    static void DoRT(const Shared<Texture>& mask, const Shared<Texture>& basicTex, const Shared<RenderTarget>& dst);

private:
    struct MaskedMesh {
        Shared<Material> mat;
        Shared<RenderTarget> originBasicTex;  // Without masks.
        Shared<RenderTarget> srcBasicTex;     // What the material shows.

        /// Copies the material's texture, and takes its place.
        void Capture();
    };

    Ref<ClothShapeSync> Worn(const std::string& part) const;
    /// False when the part was bare. The masks stay as they are.
    bool TakeOff(const std::string& part);
    void Fit(SceneObject& cloth, Ref<SkinnedMeshRenderer> skin, IKComponent& ik);
    void LinkShoesToSkin(ClothShapeSync& shoes) const;
    void MaskWornPieces();
    /// The reference skeleton for the piece: its own, or else the last one that the package has for its part.
    std::optional<pb::ArchiveNode> FindBoneRecord(const ClothInfo& worn) const;

    OrderedMap<std::string, MaskedMesh> maskedMeshes_;  // By renderer name.
};

}  // namespace Kuvo3
