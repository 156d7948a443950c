// Skin that lies under a piece would break through it in every bend, so it is cut out of the body's texture.

#include "actor/asset/kuvo_asset.h"
#include "actor/cloth/cloth_com.h"
#include "actor/cloth/cloth_shape_sync.h"
#include "common/utils/textures.h"
#include "platform/base/text.h"
#include "platform/graphics/gpu.h"
#include "platform/rendering/renderer.h"

namespace Kuvo3 {

void ClothCom::MaskedMesh::Capture() {
    const Shared<Texture> source = mat->MainTexture();
    // A material that already shows `srcBasicTex` is left alone: copying it again would bake the
    // current masks into the unmasked original, and they could never be taken out.
    if (!source || source == srcBasicTex) return;
    // Dragging a colour composes the skin twenty times a second, so the targets are kept while they fit.
    if (!originBasicTex || originBasicTex->Size() != source->Size()) {
        originBasicTex = RenderTarget::Take({.size = source->Size(), .format = PixelFormat::Float});
        srcBasicTex = KuvoUtils::CreatRenderTexture(source->Width(), source->Height());
    }
    Gpu::Blit(source, originBasicTex);
    // `srcBasicTex` is not filled here, so a merge has to follow, as `UpdateAllMask` and
    // `MaskWornPieces` see to.
    mat->SetMainTexture(srcBasicTex);
}

void ClothCom::SetupAlphaMask(const std::string& rendererName) {
    if (maskedMeshes_.contains(rendererName)) return;
    const Ref<SkinnedMeshRenderer> skin = GetTargetSkin(rendererName);
    if (!skin || skin->materials.empty() || !skin->materials[0] || !skin->materials[0]->MainTexture()) {
        return LogError("SetupAlphaMask  :{} has no mesh \"{}\" with a texture", GetName(), rendererName);
    }
    MaskedMesh mesh{skin->OwnMaterial(), nullptr, nullptr};
    mesh.Capture();
    maskedMeshes_[rendererName] = std::move(mesh);
}

void ClothCom::MaskWornPieces() {
    try {
        // Pieces that are fitted to the same mesh share one entry, since `SetupAlphaMask` returns
        // early for a name it already holds. The set-up comes first because the merge only visits
        // the meshes in `maskedMeshes_`.
        for (const auto& [part, piece] : cloths) SetupAlphaMask(piece->clothInfo.rendererName);
        ResetAllAlphaMask();
    } catch (const std::exception& failure) {
        LogError("SetupAlphaMask  :{}", failure.what());
    }
}

void ClothCom::ResetAllAlphaMask() {
    for (const auto& [name, mesh] : maskedMeshes_) {
        // Merging only takes skin away, so each round starts from the unmasked copy. Without this,
        // a piece that was taken off would leave its hole in the body.
        ResetBasicTex(name);
        for (const auto& [part, piece] : cloths) {
            if (piece->clothInfo.rendererName != name) continue;
            Log("更新遮罩:{}  {}", name, piece->clothInfo.ToString());
            // Caught per piece, so that one failing mask does not cost the others theirs.
            try {
                ResetAlphaMask(piece->clothInfo, mesh.srcBasicTex);
            } catch (const std::exception& failure) {
                LogError("ResetAlphaMask E  : {}", failure.what());
            }
        }
    }
}

void ClothCom::UpdateAllMask() {
    // Meshes whose texture has not changed pass through `Capture` untouched. The new textures must
    // be copied before the merge, which starts from those copies.
    for (auto mesh = maskedMeshes_.begin(); mesh != maskedMeshes_.end(); ++mesh) mesh.value().Capture();
    ResetAllAlphaMask();
}

void ClothCom::ResetBasicTex(const std::string& name) {
    const auto mesh = maskedMeshes_.find(name);
    if (mesh != maskedMeshes_.end()) Gpu::Blit(mesh->second.originBasicTex, mesh->second.srcBasicTex);
}

void ClothCom::ResetAlphaMask(const ClothInfo& info, const Shared<RenderTarget>& dst) const {
    if (!maskedMeshes_.contains(info.rendererName)) return;
    // The name comes before the part, so a piece's own mask wins over one that is shared by its
    // part.
    const Shared<Texture> mask = GetMaskTexture2D({info.name, info.part});
    if (!mask) return;
    Log("更新Mask合图： rendererName:{}  part:{} name:{}", info.rendererName, info.part, info.name);
    // `dst` is read and written, which lets masks add up: the second piece on a mesh is cut out of
    // what the first one left.
    DoRT(mask, dst, dst);
}

Shared<Texture> ClothCom::GetMaskTexture2D(const std::vector<std::string>& arr) const {
    if (!kuvoAsset) return nullptr;
    for (const std::string& name : arr) {
        // For the names "a" and "b" the order is a_mask.jpg, a_mask.png, b_mask.jpg, b_mask.png.
        for (const char* ending : {"_mask.jpg", "_mask.png"}) {
            if (const auto mask = kuvoAsset->bundle->Load<Texture2D>(name + ending)) return mask;
        }
    }
    return nullptr;
}

void ClothCom::DoRT(const Shared<Texture>& mask, const Shared<Texture>& basicTex, const Shared<RenderTarget>& dst) {
    KuvoUtils::MergeAlpha(mask, basicTex, dst);
}

}  // namespace Kuvo3
