/*
 * Composes up to ten layers into one render target and makes that the main texture of a material.
 * The setters store a change and call UpdateSet, which schedules one delayed Compose however many
 * changes arrive before it runs. Compose then walks the layers from the bottom, and DrawLayer
 * tints each visible one and merges it over those already drawn. A material marked isPrefab keeps
 * its layer values up to date but leaves its texture alone.
 */
#include "actor/materials/actor_diy_mat.h"

#include "actor/cloth/cloth_com.h"
#include "actor/editing/edit_mode_com.h"
#include "common/timers/global_time_com.h"
#include "common/utils/textures.h"
#include "core/resources/res_com.h"
#include "platform/base/engine_local.h"
#include "platform/base/text.h"
#include "platform/graphics/gpu.h"
#include "platform/graphics/material.h"

namespace Kuvo3 {
namespace {

constexpr int kComposeDelay_ms = 50;
// Compared with the squared distance over all four channels, so a change of about 0.00001 in one
// channel is the limit. One step of an 8-bit colour, 1/255, squares to about 0.000015 and counts
// as a change.
constexpr float kSameColor = 1e-10f;
constexpr int kFirstRemovableLayer = 2;

/// These lie on top of what is below them. Everything else is painted into it.
constexpr ActorDiyMat::Part bodys[] = {pb::OutfitInnerTop,   pb::OutfitInnerBottom, pb::OutfitSocks,
                                       pb::FaceEyeliner,     pb::FaceEyelashes,     pb::FaceEyelids,
                                       pb::FaceEyeHighlights};
constexpr int kLayOnTop = 0, kPaintInto = 2;

// The source of the number in each material's timer key, which keeps two materials from sharing
// one timer.
struct TimerKeys {
    uint64_t last = 0;
};

Shared<RenderTarget> TargetLike(const Texture& texture) {
    const Shared<RenderTarget> target = KuvoUtils::CreatRenderTexture(texture.Width(), texture.Height());
    target->wrap = texture.wrap;
    return target;
}

}  // namespace

ActorDiyMat::ActorDiyMat(Shared<Material> material, bool addBase)
    : mat(std::move(material)),
      matName(ToLower(mat->name)),
      isAddBase(addBase),
      isPrefab(!World::Com<EditModeCom>()->isEditActor),
      ownTexture_(mat->MainTexture()),
      tiemrKey(++EngineLocal<TimerKeys>().last) {
    // These come before the check for a texture, so that a material without one still has neutral
    // layers that the setters can change.
    colors.fill(kWhite);
    intensitys.fill(1);
    enables.fill(true);
    if (!ownTexture_) {
        LogError("ActorDiyMat tex is Null {}", mat->name);
        return;
    }
    // With a base, index 0 becomes 1 here, which leaves layer 0 free for the base made below.
    texs[CheckBaseIndex(0)] = ownTexture_;
    // The base is as large as the texture, and of no use to a material that never composes.
    if (!addBase || isPrefab) return;
    const Shared<RenderTarget> base = TargetLike(*ownTexture_);
    KuvoUtils::MergeAlphaCovertColor(ownTexture_, colors[0], base);
    texs[0] = base;
}

void ActorDiyMat::DestroyMatData() {
    // Without a base, layer 0 is the material's own texture and not a target made here, so it
    // stays.
    if (isAddBase) texs[0] = nullptr;
    blendRt = nullptr;
    // A composition that is still due finds this set and stops, so it cannot make a new target.
    isPrefab = true;
}

// ---- The layers

bool ActorDiyMat::ToLayer(int& index) const {
    index = CheckBaseIndex(index);
    if (index >= 0 && index < kLayerCount) return true;
    LogError("The material \"{}\" has no layer {}", mat->name, index);
    return false;
}

template <class T>
void ActorDiyMat::Change(PerLayer<T>& values, int index, T value) {
    // The new value is stored before the comparison decides about composing, so setting an equal
    // value costs no composition.
    if (ToLayer(index) && std::exchange(values[index], value) != value) UpdateSet();
}

void ActorDiyMat::SetColorEnable(int index, bool c) { Change(colorEnables, index, c); }
void ActorDiyMat::SetBlendMode(int index, int c) { Change(blendMode, index, c); }
void ActorDiyMat::SetIntensity(int index, float c) { Change(intensitys, index, c); }

void ActorDiyMat::SetColor(int index, Color c) {
    if (!ToLayer(index)) return;
    const Vec4 difference = colors[index].RGBA() - c.RGBA();
    if (Dot(difference, difference) < kSameColor) return;
    colors[index] = c;
    UpdateSet();
}

void ActorDiyMat::SetMapEnable(int index, bool c) {
    if (!ToLayer(index)) return;
    enables[index] = c;
    UpdateSet();
}

void ActorDiyMat::SetTexture2D(int index, Part dpt, const std::string& fId, Shared<Texture> c) {
    if (!c || !ToLayer(index)) return;
    texs[index] = std::move(c);
    enables[index] = true;
    dppTypes[index] = dpt;
    faceIds[dpt] = fId;
    UpdateSet();
}

void ActorDiyMat::ClearTx(int index, Part dpt) {
    if (!ToLayer(index) || !texs[index]) return;
    // The lowest layers keep their texture and their entry in faceIds, so SetMapEnable can bring
    // them back.
    if (index < kFirstRemovableLayer) {
        enables[index] = false;
    } else {
        texs[index] = nullptr;
        faceIds.erase(dpt);
    }
    UpdateSet();
}

bool ActorDiyMat::allHide() const {
    for (int layer = 0; layer < kLayerCount; ++layer) {
        if (texs[layer] && enables[layer]) return false;
    }
    return true;
}

// Compares what decides the picture, including the parts, since they choose how a layer is merged.
// The material and faceIds are left out.
bool ActorDiyMat::Equals(const ActorDiyMat& other) const {
    const auto layersOf = [](const ActorDiyMat& m) {
        return std::tie(m.colors, m.colorEnables, m.intensitys, m.texs, m.enables, m.blendMode, m.dppTypes);
    };
    return layersOf(*this) == layersOf(other);
}

// ---- Composing

void ActorDiyMat::UpdateSet() {
    // While the flag is set, further changes need no timer, because Compose reads the layers only
    // when it runs.
    if (isPrefab || std::exchange(isSeting, true)) return;
    GlobalTimeCom::RunOnce(fmt::format("ArchiveActor UpdateSet{}", tiemrKey), kComposeDelay_ms,
                           [weak = weak_from_this()] {
                               // The weak pointer lets the material be destroyed while the timer
                               // waits.
                               if (const auto self = weak.lock()) self->Compose();
                           });
}

Shared<RenderTarget> ActorDiyMat::GetMainRT() {
    if (blendRt) return blendRt;
    if (!ownTexture_) {
        LogError("GetMainRT tex is Null {}", mat->name);
        return nullptr;
    }
    blendRt = TargetLike(*ownTexture_);
    blendRt->name = mat->name + "_" + ownTexture_->name;
    return blendRt;
}

void ActorDiyMat::Compose() {
    isSeting = false;
    if (isPrefab) return;
    // A base cannot be switched off through the setters, so only a material without one can end up
    // with nothing to draw.
    if (!isAddBase && allHide()) return mat->SetMainTexture(World::Com<ResCom>()->GetTransNullTex());

    bool isFirst = true;
    for (int layer = 0; layer < kLayerCount; ++layer) {
        if (!texs[layer] || !enables[layer]) continue;
        if (!GetMainRT()) return;
        DrawLayer(layer, std::exchange(isFirst, false));
    }
    if (!blendRt) return;
    mat->SetMainTexture(blendRt);
    if (clothCom) clothCom->UpdateAllMask();
}

void ActorDiyMat::DrawLayer(int layer, bool isFirst) {
    Shared<Texture> picture = texs[layer];
    if (colorEnables[layer]) {
        // Tinting goes into a separate target, so the layer keeps its plain texture for the next
        // colour.
        const Shared<RenderTarget> tinted = TargetLike(*picture);
        KuvoUtils::DoColor(picture, colors[layer], tinted, blendMode[layer]);
        picture = tinted;
    }
    const bool isOnTop = std::ranges::count(bodys, dppTypes[layer]) > 0;
    Log("Blend Is Body = {}{}", pb::DiyActorParamPrefabType_Name(dppTypes[layer]), isOnTop ? "True" : "False");
    // The lowest visible layer is copied over the previous composition, which clears it. Its
    // intensity therefore has no effect.
    if (isFirst) return Gpu::Blit(picture, blendRt);
    KuvoUtils::MergeTex(picture, blendRt, intensitys[layer], isOnTop ? kLayOnTop : kPaintInto);
}

}  // namespace Kuvo3
