/*
 * Keeps a worn piece in step with the body it hangs beside. `InitMatDic` has to run first: it
 * finds the meshes of the piece, links their blend shapes to the body's and fills `matDic`, on
 * which the colour and layer setters work. `SyncMat` comes after it, since it reads both
 * `clothInfo` and `matDic`, and pairs shoe materials with a skin material. From then on each
 * `Update` copies the skin's colours and composed texture to those pairs and the body's shape
 * weights to the piece.
 */
#include "actor/cloth/cloth_shape_sync.h"

#include "actor/asset/kuvo_actor.h"
#include "actor/cloth/shown_skins.h"
#include "actor/editing/edit_mode_com.h"
#include "actor/materials/actor_diy_mat.h"
#include "common/utils/names.h"
#include "platform/base/text.h"
#include "platform/graphics/render_target.h"

namespace Kuvo3 {

// ---- Blend shapes

void ClothShapeSync::LinkShapes() {
    // The body is looked for under the piece's parent, so the piece must be attached before this
    // runs. Inactive objects count, because an actor can be dressed while it is hidden.
    const Ref<KuvoActor> body = GetTransform().Parent()->GetComponentInChildren<KuvoActor>(Inactive::Include);
    for (const Ref<SkinnedMeshRenderer>& skin : ShownSkins(body->GetTransform())) {
        for (int index = 0; index < std::ssize(skin->mesh->blendShapes); ++index) {
            const std::string& name = skin->mesh->blendShapes[index].name;
            std::optional<ClothSyncInfo> link = GetClothInfo(name);
            if (!link) continue;
            // `GetClothInfo` fills only the piece's side of the link; the body's side is added
            // here. If two body meshes have a shape of the same name, the later one drives the
            // piece.
            link->targetSmr = skin;
            link->targetIndex = index;
            syncMap[name] = std::move(*link);
        }
    }
}

std::optional<ClothShapeSync::ClothSyncInfo> ClothShapeSync::GetClothInfo(std::string_view bsName) const {
    const std::string key = KuvoStringUtils::StripBeforeDot(bsName, '.');
    ClothSyncInfo link;
    for (const Ref<SkinnedMeshRenderer>& skin : clothSmr) {
        for (int index = 0; index < std::ssize(skin->mesh->blendShapes); ++index) {
            // Containment is enough, so one body shape can drive several shapes, even on one mesh:
            // a key "Fat" would also find "FatArm".
            if (!Contains(skin->mesh->blendShapes[index].name, key)) continue;
            // Both lists grow together, as `FollowShapes` reads them by the same index.
            link.setSmr.push_back(skin);
            link.setIndex.push_back(index);
        }
    }
    if (link.setSmr.empty()) return std::nullopt;
    return link;
}

void ClothShapeSync::FollowShapes() {
    for (const auto& [name, link] : syncMap) {
        if (!link.targetSmr) continue;
        const float weight = link.targetSmr->BlendShapeWeight(link.targetIndex);
        // The weight is passed on unscaled: 40 on the body becomes 40 on each linked shape.
        for (size_t i = 0; i < link.setSmr.size(); ++i) link.setSmr[i]->SetBlendShapeWeight(link.setIndex[i], weight);
    }
}

void ClothShapeSync::Update() {
    UpdateSyncMat();
    FollowShapes();
}

// ---- Materials

void ClothShapeSync::InitMatDic(const ClothInfo& cInfo) {
    // The order matters: `LinkShapes` searches `clothSmr`, and `FollowShapes` needs the links.
    // Calling it here gives the piece the body's shape before its first `Update`.
    clothInfo = cInfo;
    clothSmr = ShownSkins(GetTransform());
    LinkShapes();
    FollowShapes();
    for (const Ref<SkinnedMeshRenderer>& skin : clothSmr) {
        for (const Shared<Material>& material : skin->OwnMaterials()) {
            if (!material) continue;
            const auto layered = MakeShared<ActorDiyMat>(material, true);
            if (clothInfo.IsHair()) {
                // The hair's own colour moves into the layer, where `GetColor` looks for it, and
                // must be read before the material is set to white.
                layered->SetColor(clothMatIndex, material->MainColor());
                material->SetMainColor(kWhite);
            }
            layered->colorEnables[0] = layered->colorEnables[clothMatIndex] = true;
            // A material called "Hair Mat 01" gets the key "hairmat01", so texts to search for
            // must be in lower case and without blanks too.
            matDic[ReplaceAll(ToLower(material->name), " ", "")] = layered;
        }
    }
}

void ClothShapeSync::SyncMat(std::string_view mName, const Shared<ActorDiyMat>& m) {
    if (!m || !clothInfo.IsShoes()) return;
    for (const auto& [key, layered] : matDic) {
        if (Contains(key, mName)) matSyncDic.emplace_back(layered->mat, m);
    }
}

void ClothShapeSync::UpdateSyncMat() {
    for (const auto& [material, skin] : matSyncDic) {
        // Only changes are written, so that a still scene is not drawn again.
        for (const Name property : matSyncParm) {
            const Color color = skin->mat->GetColor(property);
            if (material->GetColor(property) != color) material->SetColor(property, color);
        }
        // A skin without a composed texture leaves the shoe its own.
        if (skin->blendRt && material->MainTexture() != skin->blendRt) material->SetMainTexture(skin->blendRt);
    }
}

void ClothShapeSync::SetColor(const std::string& matColorName, Color c) {
    for (const auto& [key, layered] : matDic) {
        // The base colour belongs to the piece's layer; other names are taken as properties of the
        // material itself.
        if (matColorName == EditModeCom::matBaseColorName) {
            layered->SetColor(clothMatIndex, c);
        } else {
            layered->mat->SetColor(Name(matColorName), c);
        }
    }
}

void ClothShapeSync::SetMapEnable(bool isOn) {
    for (const auto& [key, layered] : matDic) layered->SetMapEnable(clothMatIndex, isOn);
}

void ClothShapeSync::SetColorEnable(bool isOn) {
    for (const auto& [key, layered] : matDic) layered->SetColorEnable(clothMatIndex, isOn);
}

void ClothShapeSync::SetBlendMode(int b) {
    for (const auto& [key, layered] : matDic) layered->SetBlendMode(clothMatIndex, b);
}

void ClothShapeSync::SetIntensity(float b) {
    for (const auto& [key, layered] : matDic) layered->SetIntensity(clothMatIndex, b);
}

Color ClothShapeSync::GetColor(const std::string& mColorName) const {
    // The empty text leads to the first material whether or not it counts as a match, and to null
    // only when there are none.
    const Shared<ActorDiyMat> first = GetMatInfo({});
    if (!first) return kWhite;
    return mColorName == EditModeCom::matBaseColorName ? first->colors[clothMatIndex]
                                                       : first->mat->GetColor(Name(mColorName));
}

Shared<ActorDiyMat> ClothShapeSync::GetMatInfo(std::string_view matname) const {
    for (const auto& [key, layered] : matDic) {
        if (Contains(key, matname)) return layered;
    }
    // A name that matches nothing still yields a material, so a result does not prove that the
    // name was found.
    return matDic.empty() ? nullptr : matDic.front().second;
}

void ClothShapeSync::OnDestroy() {
    for (const auto& [key, layered] : matDic) layered->DestroyMatData();
}

}  // namespace Kuvo3
