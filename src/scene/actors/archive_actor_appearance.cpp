// An actor's layered materials and face parts. Hair and clothes are passed on to its `ClothCom`.

#include "actor/asset/kuvo_asset.h"
#include "actor/cloth/cloth_com.h"
#include "actor/cloth/cloth_shape_sync.h"
#include "actor/editing/diy_cf.h"
#include "actor/editing/edit_mode_com.h"
#include "actor/face/face_changing_com.h"
#include "actor/materials/actor_diy_mat.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/resources/res_com.h"
#include "messages/ordered_map.h"
#include "platform/graphics/material.h"
#include "platform/image/codecs.h"
#include "platform/rendering/renderer.h"
#include "scene/actors/archive_actor.h"
#include "scene/assets/assets_com.h"

namespace Kuvo3 {
namespace {

using Part = ArchiveActor::Part;
using MaterialSlot = ArchiveActor::MaterialSlot;

constexpr int kOwnLayer = 1;  // Of skin, hair and clothes: the material's own texture, above the base layer.
constexpr int kNormalBlend = 0, kOverlayBlend = 1;

// Eye suffixes and material name are in lower case because they are matched against the normalised
// names in `matDic`. The button texts below hold a line break and must equal the names in `DiyCf`
// exactly, since they are compared as whole strings.
constexpr std::string_view kLeftEye = "_l", kRightEye = "_r", kEyeMaterial = "eyelris";
constexpr std::string_view kBothEyesButton = "Both\nEye", kLeftEyeButton = "L\nEye", kRightEyeButton = "R\nEye";

// Material names and the names in face records both go through this, so one can be searched for in
// the other. "Eyelris _L" becomes "eyelris_l".
std::string Normalised(std::string_view materialName) { return ReplaceAll(ToLower(materialName), " ", ""); }
std::string FacePackageId(const std::string& actorId) { return "facial_" + actorId; }

bool IsSkin(Part part) { return part == pb::Body || part == pb::FaceSkin; }
bool IsColouredPerEye(Part part) { return part == pb::FaceIrises || part == pb::FaceEyeHighlights; }
bool IsSkinGarment(Part part) { return std::ranges::count(ArchiveActor::clothsSkin, part) > 0; }
int BlendMode(bool isOverlay) { return isOverlay ? kOverlayBlend : kNormalBlend; }

// Takes the default actor type whatever the actor is. `GetMatInfo` asks for the actor's own type
// instead, because there the table supplies the material's name.
const std::vector<DiyCf::ColorBtnStruct>& ButtonsOf(Part part) { return DiyCf::GetColors(part, ActorType::Default); }

Color LayerColor(const MaterialSlot& slot) { return slot ? At(slot.material->colors, slot.layer) : kWhite; }

void SetLayerColor(const MaterialSlot& slot, Color color) {
    if (slot) slot.material->SetColor(slot.layer, color);
}

// `read` is a pointer to one of the actor's getters, and its return type becomes the map's value
// type: bool for the switches, float for the intensity.
template <class Read>
auto ForEachPart(const ArchiveActor& actor, Part group, Read read) {
    ArchiveActor::PerPart<std::invoke_result_t<Read, const ArchiveActor&, Part>> values;
    for (const Part part : DiyCf::GetDppts(group)) values[part] = (actor.*read)(part);
    return values;
}

/// How a part's layer is laid over those below it.
struct Blending {
    bool isOverlay, isColorOn;
    float intensity;

    // Reads all three values at once, so they stay those of the source part while other parts are
    // being written.
    Blending(const ArchiveActor& actor, Part part)
        : isOverlay(actor.GetMapIsOverlay(part)),
          isColorOn(actor.GetColorEnable(part)),
          intensity(actor.GetIntensity(part)) {}

    void ApplyTo(ArchiveActor& actor, Part part) const {
        actor.SetMapIsOverlay(part, isOverlay);
        actor.SetIntensity(part, intensity);
        actor.SetColorEnable(part, isColorOn);
    }

    // A worn piece takes the numeric blend mode, while the actor's own setter takes the flag and
    // converts it itself.
    void ApplyTo(ClothShapeSync& piece) const {
        piece.SetBlendMode(BlendMode(isOverlay));
        piece.SetIntensity(intensity);
        piece.SetColorEnable(isColorOn);
    }
};

/// Decoded once for all the actors that show the same picture.
Shared<Texture> PackedTexture(std::string textureId, const std::string& file) {
    // The hash of the picture's bytes becomes part of the key, so a changed picture under the same
    // prefab, mesh and material name gets its own entry instead of the old texture. With a hash of
    // 0x1f, "a_b_c" becomes "a_b_c_1f".
    textureId += fmt::format("_{:x}", std::hash<std::string>()(file));
    ResCom& resources = *World::Com<ResCom>();
    if (const Shared<Texture> known = resources.GetDIYCommonRT(textureId)) return known;
    const auto texture = MakeShared<Texture2D>(DecodeTexturePicture(AsBytes(file), textureId));
    resources.AddDIYCommonRT(textureId, texture);
    return texture;
}

}  // namespace

// ---- Finding materials

void ArchiveActor::InitMatDic(const pb::TexturePack* pack) {
    // Only the list is rebuilt. `matDic` keeps its entries, so on a repeated call a name that is
    // already there keeps its `ActorDiyMat` and whatever was set on it.
    matList.clear();
    for (const Ref<SkinnedMeshRenderer>& renderer : GetComponentsInChildren<SkinnedMeshRenderer>(Inactive::Include)) {
        // What is attached to the actor has its own materials.
        if (renderer->GetComponentInParent<ArchiveBase>(Inactive::Include).Get() != this) continue;
        const bool isWorn = static_cast<bool>(renderer->GetComponentInParent<ClothShapeSync>(Inactive::Include));
        const std::string& holderName = renderer->GetTransform().Parent()->GetName();

        for (int slot = 0; slot < std::ssize(renderer->materials); ++slot) {
            if (!renderer->materials[slot] || !renderer->materials[slot]->MainTexture()) continue;
            const std::string name = renderer->materials[slot]->name;
            // The pack's key is the name of the mesh's parent object, an underscore and the
            // material's name as it stands, not normalised: parent "Top" and material "Body 1"
            // give "Top_Body 1".
            const auto* packed = pack ? MapFind(pack->texmap(), holderName + "_" + name) : nullptr;
            // A worn piece matters here only when the pack has a picture for it. The actor's own
            // materials are registered either way, so that they can be customised later.
            if (isWorn && !packed) continue;

            const Shared<Material> material = renderer->OwnMaterial(slot);
            const std::string key = Normalised(name);
            // Meshes whose materials share a normalised name share one `ActorDiyMat`, built on the
            // material of the first such mesh. The packed picture below is set on each mesh's own
            // material instead.
            if (!matDic.contains(key)) matDic[key] = MakeShared<ActorDiyMat>(material, IsAddBase(key));
            matList.push_back(matDic[key]);
            if (!packed) continue;
            const std::string textureId = fmt::format("{}_{}_{}", prefab, renderer->GetName(), name);
            Guarded([&] { material->SetMainTexture(PackedTexture(textureId, packed->value().data())); });
        }
    }
}

// The test is for a part of the name in lower case, so pass a normalised name: "body_01" gets a
// base layer, "hair_01" does not.
bool ArchiveActor::IsAddBase(std::string_view name) { return Contains(name, "body") || Contains(name, "face"); }

// The getters and setters here find their layer through this. Hair and clothes ask the `ClothCom`
// and ignore `ext`; skin takes the material name from its first colour button; any other part
// takes name and layer from its face record. `InitMatDic` and, for the face parts, `CheckFaceInit`
// must therefore have run before.
MaterialSlot ArchiveActor::GetMatInfo(Part part, std::string_view ext) const {
    if (DiyCf::IsHairOrCloth(part)) return {clothCom ? clothCom->GetMatInfo(part) : nullptr, kOwnLayer};

    std::string key;
    int layer = kOwnLayer;
    if (IsSkin(part)) {
        const auto& buttons = DiyCf::GetColors(part, GetActorType());
        if (buttons.empty()) return {};
        key = buttons.front().matName;
    } else {
        const Shared<FaceInfo> face = GetFaceInfo(part);
        if (!face) return {};
        key = face->materialName;
        layer = face->matLayer;
    }
    // The layer of a face part comes from package data, and callers index the material's per-layer
    // arrays with it unchecked. This test is what keeps them within range.
    if (layer < 0 || layer >= ActorDiyMat::kLayerCount) {
        LogError("The part {} names the layer {}, which no material has", DiyCf::GetPName(part), layer);
        return {};
    }

    key += ext;
    // The first material whose name contains the key wins. With "eyelris" and no `ext`, that is
    // whichever eye comes first in the map; with "_r" appended, "eyelris_l" no longer matches.
    for (const auto& [name, material] : matDic) {
        if (Contains(name, key)) return {material, layer};
    }
    LogError("未找到对应的材质{}", key);
    return {};
}

std::string ArchiveActor::GetMaterColorName(Part part, std::string_view button) {
    std::string property;
    // The loop does not stop at a match, so if two buttons had the same name the later one would
    // count.
    for (const DiyCf::ColorBtnStruct& each : ButtonsOf(part)) {
        if (each.name == button) property = each.colorName;
    }
    return property;
}

Ref<ClothCom> ArchiveActor::AddClothCom() {
    clothCom = GetObject().AddComponent<ClothCom>();
    // Only materials already in `matDic` receive the reference, so `InitMatDic` has to come before
    // this call.
    for (const auto& [name, material] : matDic) material->clothCom = clothCom;
    return clothCom;
}

// ---- Reading

Color ArchiveActor::GetMatColor(Part part, std::string_view button) const {
    if (DiyCf::IsHairOrCloth(part)) {
        return clothCom ? clothCom->GetMatColor(part, GetMaterColorName(part, button)) : kWhite;
    }
    if (IsColouredPerEye(part)) {
        // The button for both eyes shows the left one: with a red left eye and a blue right eye it
        // reads red.
        if (button == kBothEyesButton || button == kLeftEyeButton) return LayerColor(GetMatInfo(part, kLeftEye));
        return button == kRightEyeButton ? LayerColor(GetMatInfo(part, kRightEye)) : kWhite;
    }
    const MaterialSlot slot = GetMatInfo(part);
    if (slot && IsSkin(part)) {
        const std::string property = GetMaterColorName(part, button);
        // Skin has colours besides its base colour, and those are properties of the material
        // itself rather than of a layer. Only the base colour falls through to the layer below.
        // `SetMatColor` splits them the same way, and the two must stay in step.
        if (property != EditModeCom::matBaseColorName) return slot.material->mat->GetColor(Name(property));
    }
    // The button plays no part here, which is why callers may pass an empty name for the garments
    // painted on the skin.
    return LayerColor(slot);
}

bool ArchiveActor::GetColorEnable(Part part) const {
    // For an eye part this reads just the first eye found, which is enough as long as both are
    // changed together through `ChangeSlot`.
    const MaterialSlot slot = GetMatInfo(part);
    return slot && slot.material->colorEnables[slot.layer];
}

bool ArchiveActor::GetMapEnable(Part part) const {
    const MaterialSlot slot = GetMatInfo(part);
    return slot && slot.material->enables[slot.layer];
}

bool ArchiveActor::GetMapIsOverlay(Part part) const {
    const MaterialSlot slot = GetMatInfo(part);
    return slot && slot.material->blendMode[slot.layer] == kOverlayBlend;
}

float ArchiveActor::GetIntensity(Part part) const {
    const MaterialSlot slot = GetMatInfo(part);
    return slot ? slot.material->intensitys[slot.layer] : 1;
}

std::vector<pb::DiyActorParamColor> ArchiveActor::GetChangeColors(Part group) const {
    std::vector<pb::DiyActorParamColor> colors;
    for (const Part part : DiyCf::GetDppts(group)) {
        for (const DiyCf::ColorBtnStruct& button : ButtonsOf(part)) {
            pb::DiyActorParamColor& color = colors.emplace_back();
            color.set_ptype(part);
            color.set_cname(button.name);
            *color.mutable_color() = ProtocalTools::Color32ToColor256(GetMatColor(part, button.name));
            // The switch belongs to the part, not the button, so a part with three buttons yields
            // three entries with the same value here. A part without buttons yields none.
            color.set_ison(GetColorEnable(part));
        }
    }
    return colors;
}

ArchiveActor::PerPart<bool> ArchiveActor::GetMapEnables(Part group) const {
    return ForEachPart(*this, group, &ArchiveActor::GetMapEnable);
}

ArchiveActor::PerPart<bool> ArchiveActor::GetMapsIsOverlay(Part group) const {
    return ForEachPart(*this, group, &ArchiveActor::GetMapIsOverlay);
}

ArchiveActor::PerPart<float> ArchiveActor::GetIntensitys(Part group) const {
    return ForEachPart(*this, group, &ArchiveActor::GetIntensity);
}

// ---- Changing

template <class Change>
void ArchiveActor::ChangeSlot(Part part, const Change& change) {
    // `change` may run twice, once for each eye, so it must not use up what it captures. The
    // material found decides whether there is a twin: "eyelris_l" leads to a second lookup with
    // "_r", and a material that is not an eye's stops after the first change.
    const MaterialSlot slot = GetMatInfo(part);
    if (!slot) return;
    change(*slot.material, slot.layer);

    const std::string& name = slot.material->matName;
    if (!Contains(name, kEyeMaterial) || !(Contains(name, kLeftEye) || Contains(name, kRightEye))) return;
    const MaterialSlot twin = GetMatInfo(part, Contains(name, kLeftEye) ? kRightEye : kLeftEye);
    if (twin) change(*twin.material, twin.layer);
}

void ArchiveActor::SetMatColor(Part part, std::string_view button, Color color) {
    // This comes before the parts are told apart, so it also holds for hair, clothes and skin: a
    // colour set before `CheckFaceInit` has found records is dropped.
    if (faceInfoDic.empty()) return;
    if (DiyCf::IsHairOrCloth(part)) {
        if (clothCom) clothCom->SetHairColor(part, GetMaterColorName(part, button), color, /*isAllHair=*/false);
        return;
    }
    if (IsColouredPerEye(part)) {
        // The button for both eyes passes this test and the next, a single eye's button passes one
        // of them, and an unknown button changes nothing.
        if (button == kBothEyesButton || button == kLeftEyeButton) SetLayerColor(GetMatInfo(part, kLeftEye), color);
        if (button == kBothEyesButton || button == kRightEyeButton) SetLayerColor(GetMatInfo(part, kRightEye), color);
        return;
    }
    const MaterialSlot slot = GetMatInfo(part);
    if (slot && IsSkin(part)) {
        const std::string property = GetMaterColorName(part, button);
        if (property != EditModeCom::matBaseColorName) return slot.material->mat->SetColor(Name(property), color);
    }
    SetLayerColor(slot, color);
}

void ArchiveActor::SetColorEnable(Part part, bool isOn) {
    // Hair and clothes are handed over by part, so the `ClothCom` applies the change, and without
    // one nothing happens. Other parts go through `ChangeSlot`, which takes care of the second
    // eye. The three setters below divide the work alike.
    if (!DiyCf::IsHairOrCloth(part)) {
        ChangeSlot(part, [&](ActorDiyMat& material, int layer) { material.SetColorEnable(layer, isOn); });
    } else if (clothCom) {
        clothCom->SetColorEnable(part, isOn);
    }
}

void ArchiveActor::SetMapEnable(Part part, bool isOn) {
    if (!DiyCf::IsHairOrCloth(part)) {
        ChangeSlot(part, [&](ActorDiyMat& material, int layer) { material.SetMapEnable(layer, isOn); });
    } else if (clothCom) {
        clothCom->SetMapEnable(part, isOn);
    }
}

void ArchiveActor::SetMapIsOverlay(Part part, bool isOverlay) {
    if (!DiyCf::IsHairOrCloth(part)) {
        ChangeSlot(part, [&](ActorDiyMat& material, int layer) { material.SetBlendMode(layer, BlendMode(isOverlay)); });
    } else if (clothCom) {
        clothCom->SetBlendMode(part, BlendMode(isOverlay));
    }
}

void ArchiveActor::SetIntensity(Part part, float intensity) {
    if (!DiyCf::IsHairOrCloth(part)) {
        ChangeSlot(part, [&](ActorDiyMat& material, int layer) { material.SetIntensity(layer, intensity); });
    } else if (clothCom) {
        clothCom->SetIntensity(part, intensity);
    }
}

// ---- Making parts look alike

void ArchiveActor::UniformColor(Part part) {
    if (DiyCf::IsHairOrCloth(part)) {
        // Shoes are not spread to other pieces. The check for a `ClothCom` is needed because
        // `UniformWornPieces` uses it without testing.
        if (clothCom && part != pb::OutfitShoes) UniformWornPieces(part);
    } else if (IsSkin(part)) {
        UniformSkin(part);
    } else if (IsSkinGarment(part)) {
        UniformSkinGarments(part);
    }
}

void ArchiveActor::UniformWornPieces(Part part) {
    const Blending blending(*this, part);
    const auto& buttons = ButtonsOf(part);
    const std::vector<Ref<ClothShapeSync>> pieces = clothCom->GetClothInfos(part);
    for (const Ref<ClothShapeSync>& piece : pieces) {
        for (const DiyCf::ColorBtnStruct& button : buttons) {
            piece->SetColor(GetMaterColorName(part, button.name), GetMatColor(part, button.name));
        }
        blending.ApplyTo(*piece);
    }
    // Hair ends here; only clothes carry their look on to the garments painted on the skin.
    if (!DiyCf::IsCloth(part)) return;

    // A painted garment has a single colour, so it gets that of the first button: with red first
    // and blue second, all three turn red. Without a worn piece or a button to read from, they
    // turn black.
    const Color color = pieces.empty() || buttons.empty() ? kBlack : GetMatColor(part, buttons.front().name);
    for (const Part garment : clothsSkin) {
        SetMatColor(garment, "", color);
        blending.ApplyTo(*this, garment);
    }
}

void ArchiveActor::UniformSkin(Part part) {
    const Part other = part == pb::Body ? pb::FaceSkin : pb::Body;
    for (const DiyCf::ColorBtnStruct& button : ButtonsOf(part)) {
        // Each colour goes by the button's name, which `SetMatColor` looks up among the other
        // part's buttons, so both parts need buttons of the same names for the colours to arrive.
        SetMatColor(other, button.name, GetMatColor(part, button.name));
    }
    Blending(*this, part).ApplyTo(*this, other);
}

void ArchiveActor::UniformSkinGarments(Part part) {
    const Blending blending(*this, part);
    const Color color = GetMatColor(part, "");
    for (const Part garment : clothsSkin) {
        if (garment == part) continue;
        SetMatColor(garment, "", color);
        blending.ApplyTo(*this, garment);
    }
    // The painted garments are already alike at this point, even for an actor that wears nothing.
    if (!clothCom) return;

    const auto& buttons = ButtonsOf(part);
    for (const Ref<ClothShapeSync>& piece : clothCom->GetClothInfos(pb::OutfitSets)) {
        // The garment's one colour goes to the property behind its first button. Without buttons
        // there is no property to name, so the pieces take over just the blending.
        if (!buttons.empty()) piece->SetColor(GetMaterColorName(part, buttons.front().name), color);
        blending.ApplyTo(*piece);
    }
}

// ---- Faces

void ArchiveActor::CheckFaceInit(const std::string& actorId) {
    if (faceIsInit) return;
    for (FaceInfo face : World::Com<FaceChangingCom>()->GetFaceInfosByID(FacePackageId(actorId), "")) {
        // `GetMatInfo` searches the normalised names in `matDic` for this one, so a capital or a
        // blank left in it would keep the part from being found. `face` is a copy, so the record
        // it came from stays as it was.
        face.materialName = Normalised(face.materialName);
        faceInfoDic.emplace(face.id, MakeShared<FaceInfo>(face));
    }
    // Set even when no records came back, so later calls do not ask again.
    faceIsInit = true;
}

Shared<FaceInfo> ArchiveActor::GetFaceInfo(Part part) const {
    for (const auto& [faceId, face] : faceInfoDic) {
        // Records name their part as text, hence the comparison with `GetPName`. The first match
        // stands for the part as a whole: `GetMatInfo` takes material and layer from it, whichever
        // face is to be shown.
        if (face->part == DiyCf::GetPName(part)) return face;
    }
    return nullptr;
}

std::optional<std::string> ArchiveActor::GetCurFaceId(Part part) const {
    const MaterialSlot slot = GetMatInfo(part);
    // Face ids are kept by part within a material, so a material can be found and still have none
    // for this part; `at` needs the check.
    if (!slot || !slot.material->faceIds.contains(part)) return std::nullopt;
    return slot.material->faceIds.at(part);
}

ArchiveActor::PerPart<std::string> ArchiveActor::GetCurFaceIds(Part group) const {
    PerPart<std::string> faceIds;
    for (const Part part : DiyCf::GetDppts(group)) {
        if (const auto faceId = GetCurFaceId(part)) faceIds[part] = *faceId;
    }
    return faceIds;
}

void ArchiveActor::ChangeFace(const std::string& faceId) {
    const Shared<KuvoAsset> package = World::Com<AssetsCom>()->GetAsset(FacePackageId(id));
    if (!package || !faceInfoDic.contains(faceId)) return;
    const FaceInfo& face = *faceInfoDic.at(faceId);

    Shared<Texture2D> texture = package->bundle->Load<Texture2D>(face.name + ".png");
    if (!texture) texture = package->bundle->Load<Texture2D>(face.name + ".dds");
    if (!texture) return EventManager::Tips("材质or贴图资源为空：" + face.name);

    const Part part = DiyCf::GetPType(face.part);
    // The layer comes from the part's first record through `GetMatInfo`, not from `face` itself.
    // An eye's texture is set on both eyes.
    ChangeSlot(part, [&](ActorDiyMat& material, int layer) { material.SetTexture2D(layer, part, faceId, texture); });
}

void ArchiveActor::ClearFace(Part part) {
    ChangeSlot(part, [&](ActorDiyMat& material, int layer) { material.ClearTx(layer, part); });
}

void ArchiveActor::ResetFace(const std::vector<std::string>& faceIds, Part group) {
    Log("重置表情{}", Join(faceIds, ","));
    const std::vector<Part> parts = DiyCf::GetDppts(group);
    // Clearing a part that shows no face would switch off the skin's own texture.
    for (const auto& [part, shown] : GetCurFaceIds(group)) ClearFace(part);
    // Ids that are unknown or belong to another group are skipped, so a list for the whole face
    // can be passed with a smaller group. The rest are applied in order, so of two faces for one
    // part the later is set last.
    for (const std::string& faceId : faceIds) {
        const auto face = faceInfoDic.find(faceId);
        if (face != faceInfoDic.end() && std::ranges::count(parts, DiyCf::GetPType(face->second->part)) > 0) {
            ChangeFace(faceId);
        }
    }
}

}  // namespace Kuvo3
