/*
 * Keeps the settings of the ambient light in `ambNode` and carries them over to the sky materials,
 * the environment and the pipeline's shadow distance. A loaded scene comes in through `Unpack` and
 * `SetAmbNode`, which apply everything; an edit comes in through `OnEditAmbientLight`, which
 * applies the one setting that it names and records a commit for undo. Both paths end in
 * `RefreshLighting`, which relights the scene and then copies what the sky really shows back into
 * `ambNode`. The record therefore has to be set before the sky, and the sky before the refresh.
 */
#include "scene/lights/archive_ambient.h"

#include "common/utils/value_mapping.h"
#include "core/bus/protocal_tools.h"
#include "core/undo/commits.h"
#include "core/undo/oper_stack_com.h"
#include "platform/assets/resources.h"
#include "platform/graphics/file_kinds.h"
#include "platform/rendering/environment.h"
#include "platform/rendering/pipeline.h"
#include "scene/assets/assets_com.h"

namespace Kuvo3 {
namespace {

using namespace ProtocalTools;
using KuvoUtils::ToLerp;
using Edit = pb::EditAmbientLight;

constexpr float kMaxExposure = 3.45f;

// The code counts on repeated loads giving the same material: `SetFillColor` tints it through one
// call, and `UpdateAmbShow` shows it through another.
Shared<Material> FillSky() { return Resources::Load<Material>("kuvo3/skybox/solidColorSk"); }

Shared<Material> PictureSky(bool isHighRange) {
    return Resources::Load<Material>(isHighRange ? "kuvo3/skybox/PictureHdrSk" : "kuvo3/skybox/PictureTexSk");
}

Shared<Material> SkyForPicture(const std::string& path) { return PictureSky(path.find(".hdr") != std::string::npos); }

/// The slider position of a value from 0 to `max`. Where `stored` gives that very value, it is kept free of rounding.
float ReadBack(float value, float max, float stored) {
    // A rotation of 90 with a `max` of 360 and a stored position of 25 gives back exactly 25. Were
    // it worked out anew at each refresh, a setting that nobody touched could drift.
    return ToLerp(stored, 0, max) == value ? Clamp(stored, 0, 100) : KuvoUtils::ToOneHundred(value, 0, max);
}

}  // namespace

ArchiveAmbient::ArchiveAmbient() {
    nodeType = pb::NodeType::Ambient;
    isHideInOverview = true;
}

pb::ArchiveNode ArchiveAmbient::Archive() {
    pb::ArchiveNode node = ArchiveBase::Archive();
    node.set_type(pb::NodeType::Ambient);
    node.set_name(GetName());
    node.mutable_ext()->PackFrom(ambNode);
    return node;
}

void ArchiveAmbient::Unpack(const pb::ArchiveNode& node) {
    ArchiveBase::Unpack(node);
    InitOriginAnim();
    GetObject().name = node.name();
    pb::AmbientLightNode stored;
    // The settings held so far stay in force then, though the name has already been taken over.
    if (!node.ext().UnpackTo(&stored)) return LogError("The node of the ambient light has no settings");
    SetAmbNode(stored);
}

// ---- The sky

void ArchiveAmbient::SetAmbNode(const pb::AmbientLightNode& node) {
    ambNode = node;
    if (IsOff()) {
        World::Com<AssetsCom>()->AddDefaultSkybox(KuvoSceneProfile::SkyBoxType::None);
    } else {
        // Colour and picture go onto their materials, which works before these are shown. Exposure
        // and angle go onto the environment's current sky, so `UpdateAmbShow` has to come before
        // them, or they would land on the previous sky.
        if (ambNode.has_fillcolor()) SetFillColor(ambNode.fillcolor());
        LoadPicture();
        UpdateAmbShow();
        SetHDRScale(ambNode.hdrscale());
        SetHDRAngle(ambNode.hdrangle());
    }
    Pipeline::Get().shadowDistance = ambNode.maxshadowdis();
    RefreshLighting();
}

void ArchiveAmbient::UpdateAmbShow() {
    AssetsCom& assets = *World::Com<AssetsCom>();
    switch (ambNode.ambtype()) {
        case pb::AmbientLightNode::HDR: return assets.TryToAddOuterSkyBox(ambNode.hdrname());
        case pb::AmbientLightNode::FillColor: return assets.AddSkyBox(FillSky());
        case pb::AmbientLightNode::Picture: return assets.AddSkyBox(SkyForPicture(ambNode.picturepath()));
        default: return;
    }
}

bool ArchiveAmbient::LoadPicture() {
    // Both skies are cleared, as the earlier picture may have been of the other range. This
    // happens before any return, so a hidden or unreadable picture leaves no old one behind.
    for (const bool isHighRange : {false, true}) PictureSky(isHighRange)->SetMainTexture(nullptr);
    if (ambNode.picturepath().empty() || !ambNode.isshowpicture()) return false;
    try {
        SkyForPicture(ambNode.picturepath())->SetMainTexture(ReadTexture(ambNode.picturepath()));
        return true;
    } catch (const Error& failure) {
        LogWarning("The sky gets no picture: {}", failure.what());
        return false;
    }
}

void ArchiveAmbient::SetHDRScale(float scale) {
    const Shared<Material>& sky = Environment::Get().sky;
    if (IsOff() || !sky) return;
    ambNode.set_hdrscale(scale);
    sky->SetFloat("_Exposure", ToLerp(scale, 0, kMaxExposure));
}

void ArchiveAmbient::SetHDRAngle(float angle) {
    const Shared<Material>& sky = Environment::Get().sky;
    if (IsOff() || !sky) return;
    ambNode.set_hdrangle(angle);
    // A picture is turned by shifting its texture sideways, any other sky by degrees: position 25
    // is an offset of 0.25 or a rotation of 90.
    if (IsPicture()) {
        sky->SetTextureOffset("_MainTex", {ToLerp(angle, 0, 1), sky->GetTextureOffset("_MainTex").y});
    } else {
        sky->SetFloat("_Rotation", ToLerp(angle, 0, 360));
    }
}

void ArchiveAmbient::SetFillColor(const pb::Color256& color) {
    if (IsOff()) return;
    *ambNode.mutable_fillcolor() = color;
    FillSky()->SetColor("_Tint", Color256ToColor(color));
}

void ArchiveAmbient::UpdateHdrSetting() {
    const Shared<Material>& sky = Environment::Get().sky;
    if (!sky) return;
    ambNode.set_hdrname(sky->name);
    // A sky whose material lacks the property leaves the stored slider position as it was.
    if (sky->Has("_Exposure")) {
        ambNode.set_hdrscale(ReadBack(sky->GetFloat("_Exposure"), kMaxExposure, ambNode.hdrscale()));
    }
    if (IsPicture()) {
        ambNode.set_hdrangle(ReadBack(sky->GetTextureOffset("_MainTex").x, 1, ambNode.hdrangle()));
    } else if (sky->Has("_Rotation")) {
        ambNode.set_hdrangle(ReadBack(sky->GetFloat("_Rotation"), 360, ambNode.hdrangle()));
    }
}

void ArchiveAmbient::RefreshLighting() {
    Environment::Get().RefreshLighting();
    UpdateHdrSetting();
}

// ---- Edits

void ArchiveAmbient::OnEditAmbientLight(const pb::EditAmbientLight& edit) {
    // `present` is the edit with the settings from before it, so it serves both as the answer to a
    // query and as the undo side of the commit. It has to be filled before `OnEditAmbientLight2`
    // overwrites `ambNode`.
    Edit present = edit;
    *present.mutable_node() = ambNode;
    if (edit.opertype() == Edit::GetData) return SendProtocal(pb::Command::EditAmbientLight, present);

    OnEditAmbientLight2(edit);
    // The commit may outlive this object, so it holds a `Ref` and does nothing once that is empty.
    const auto apply = [self = Ref(this)](const Any& data, const OptionalNode&) {
        if (self) self->OnEditAmbientLightHistory(data);
    };
    World::Com<OperStackCom>()->AddCommit(MakeShared<OpCommit>(pb::Command::EditAmbientLight, apply, Pack(present),
                                                               std::nullopt, Pack(edit), std::nullopt));
}

void ArchiveAmbient::OnEditAmbientLight2(const pb::EditAmbientLight& edit) {
    if (!edit.has_node()) throw Error("EditAmbientLight has no node");
    // The record is replaced whole although one setting is applied, so an edit has to carry all
    // the others too. It comes before `ApplyEdit`, which reads its values and the type from
    // `ambNode`.
    ambNode = edit.node();
    ApplyEdit(edit.opertype());
    RefreshLighting();
}

void ArchiveAmbient::OnEditAmbientLightHistory(const Any& data) { OnEditAmbientLight2(Kuvo3::Unpack<Edit>(data)); }

void ArchiveAmbient::ApplyEdit(pb::EditAmbientLight::OperType operType) {
    AssetsCom& assets = *World::Com<AssetsCom>();
    switch (operType) {
        // Exposure and angle are not applied to the new sky here. The refresh that follows reads
        // that sky's own values into the settings instead.
        case Edit::SetAmbType:
            return IsOff() ? assets.AddDefaultSkybox(KuvoSceneProfile::SkyBoxType::None) : UpdateAmbShow();
        case Edit::SetHdrName:
            if (!IsOff()) assets.TryToAddOuterSkyBox(ambNode.hdrname());
            return;
        case Edit::SetScale: return SetHDRScale(ambNode.hdrscale());
        case Edit::SetAngle: return SetHDRAngle(ambNode.hdrangle());
        case Edit::SetFillColor: return SetFillColor(ambNode.fillcolor());
        case Edit::SetPicturePath:
        case Edit::SetIsShowPicture:
            // When the picture is hidden or cannot be read, `LoadPicture` has already taken the
            // old one off, and the sky itself stays up.
            if (LoadPicture()) UpdateAmbShow();
            return;
        case Edit::SetMaxShadowDis: Pipeline::Get().shadowDistance = ambNode.maxshadowdis(); return;
        default: return;
    }
}

}  // namespace Kuvo3
