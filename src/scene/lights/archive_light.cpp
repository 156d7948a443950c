/*
 * Ties a settings record of slider positions, `node_`, to an engine light with its flare, haze and
 * three models. `InitLight` has to run first, as it finds the light and the models that nearly
 * everything else uses. After that, changes mostly go into the record through `curNode`, and
 * `ApplyNode` turns the positions into engine values through channel ranges. A change of kind goes
 * through `UpdateLightType`, which also resets the stored haze, so its order against storing a
 * record matters. `Archive` and `Snapshot` pack the record into a node, and `Unpack` and `OnUndo`
 * bring it back.
 */
#include "scene/lights/archive_light.h"

#include "animation/curves/channel_table.h"
#include "core/bus/protocal_tools.h"
#include "platform/assets/resources.h"
#include "platform/base/engine_local.h"
#include "platform/canvas/rect_transform.h"
#include "platform/image/codecs.h"
#include "platform/image/resize.h"
#include "platform/post/lens_flare.h"
#include "platform/post/volumetric_light.h"
#include "platform/rendering/light.h"
#include "scene/lights/light_com.h"
#include "scene/lights/light_resources.h"
#include "viewport/gizmo/model_subline_com.h"

namespace Kuvo3 {
namespace {

using namespace ProtocalTools;

/// The slider of a channel that keys animate, as the channel's row gives its range.
ChannelRange SliderOf(ANIM_CHANEL chanel) {
    // The constants below call this during static initialisation, where an exception ends the
    // program. A row that has lost its range thus shows at once and not at some later edit.
    const std::optional<ChannelRange>& range = ChannelRowOf(chanel).range;
    if (!range) throw Error("{} has no range", ChanelName(chanel));
    return *range;
}

// The range slider is one of fall-off, and runs the other way: its row says so.
const ChannelRange kRange = SliderOf(ANIM_CHANEL::light_range);
const ChannelRange kInnerSpotAngle = SliderOf(ANIM_CHANEL::light_inner_angle);
const ChannelRange kShadowStrength = SliderOf(ANIM_CHANEL::light_shadow_strength);
const ChannelRange kIntensity = SliderOf(ANIM_CHANEL::light_intensity);

// What differs from one kind of light to another. The haze ranges turn slider positions into
// engine values, while `startingFalloff` is itself a slider position.
struct Kind {
    std::string_view namePrefix;
    bool directional;
    ChannelRange hazeBrightness, hazeFalloff;
    float startingFalloff;
};

/// Throws for a number that is no kind of light.
const Kind& KindOf(pb::KVLightType type) {
    static constexpr Kind kKinds[] = {
        {"spot_", false, {0, 2.5f}, {0, 30}, 0},
        {"dir_", true, {}, {}, 80},
        {"point_", false, {0, 5}, {0, 100}, 80},
    };
    if (!pb::KVLightType_IsValid(type)) throw Error("{} is no kind of light", static_cast<int>(type));
    // The number of the kind is the index, so the rows have to keep the order of `KVLightType`.
    // The check above keeps the index inside the table.
    return kKinds[type];
}

void SetStartingHaze(pb::KVLightVolumetic& haze, pb::KVLightType type) {
    haze.set_intensity(50);
    haze.set_falloff(KindOf(type).startingFalloff);
}

Shared<Texture> ReadCookie(const std::string& path) {
    constexpr int kSquareSize = 256;
    try {
        Image image = LoadTexturePicture(path);
        // A square picture keeps its size; one of 300 by 200 is stretched to 256 by 256.
        if (image.width != image.height) image = Resize(image, kSquareSize, kSquareSize);
        return MakeShared<Texture2D>(std::move(image), PixelFormat::Srgb8, MipMaps::Generate);
    } catch (const Error& failure) {
        LogWarning("The light gets no cookie: {}", failure.what());
        return nullptr;
    }
}

// `EngineLocal` is asked by type, so this empty type gives the light ids a dictionary of their
// own.
struct LightIds : IdIndexDic {};

/// A name that the light's kind and id give it, rather than one that the user gave.
bool IsKindsName(std::string_view name) {
    for (const std::string_view prefix : {"spot_", "dir_", "point_"}) {
        // A bare prefix has to be skipped here, since `all_of` is true for an empty rest. So
        // "spot_12" is a kind's name, while "spot_" and "spot_key" count as the user's.
        if (!name.starts_with(prefix) || name.size() == prefix.size()) continue;
        if (std::ranges::all_of(name.substr(prefix.size()), [](char c) { return c >= '0' && c <= '9'; })) return true;
    }
    return false;
}

}  // namespace

IdIndexDic& ArchiveLight::indexDic() { return EngineLocal<LightIds>(); }

Shared<Texture> ArchiveLight::GetCookieTexture(const std::string& path) {
    auto& cookies = World::Com<LightCom>()->cookieTextureDic;
    if (cookies.contains(path)) {
        Shared<Texture>& known = cookies[path];
        // A key without a texture stands for a built-in cookie that has not been loaded yet, so it
        // is loaded on first use.
        if (!known) known = Resources::Load<Texture>("LightCookie/" + path);
        return known;
    }
    const Shared<Texture> picture = ReadCookie(path);
    // A failed read is not stored, so the next call tries the file again. An empty entry would
    // pass for a built-in cookie still to be loaded.
    if (picture) cookies[path] = picture;
    return picture;
}

ArchiveLight::ArchiveLight() { nodeType = pb::NodeType::Light; }

void ArchiveLight::InitLight(pb::KVLightType type, int lightId) {
    Transform& lamp = GetTransform().Child(0);
    thisLight = lamp.GetComponent<Light>();
    point_model = lamp.Find("point_model")->GetObject();
    spot_model = lamp.Find("spot_model")->GetObject();
    directional_model = lamp.Find("directional_model")->GetObject();
    lightIndex = lightId;
    GetObject().name.clear();  // It is named after its kind and id, not after the template.
    // Kind, id and the cleared name have to be in place before this, which builds the new name
    // from them. It also has to precede `curNode`, whose first call reads the kind and its
    // starting haze off the light.
    ShowKind(type);

    pb::LightNode& node = curNode();
    // These are slider positions, not engine values; `ApplyNode` converts them. A directional
    // light keeps what was read from the template.
    if (type == pb::Spot) {
        node.set_intensity(20);
        node.set_spotangle(30);
        node.set_innerspotangle(20);
        GetTransform().SetLocalPosition({-2.94f, 3.33f, 0});
        GetTransform().SetLocalEulerAngles({45, 90, 90});
    } else if (type == pb::Point) {
        node.set_range(70);
        node.set_shadows(pb::LightNode::None);
    }
    ApplyNode();

    if (!tranInfo) tranInfo = CreateTranInfo();
    tranInfo->set_isuniformscale(true);
}

// ---- Settings

pb::LightNode& ArchiveLight::curNode() {
    // The first call reads the light, so `thisLight` has to be set by then. Later calls return the
    // same record, and callers change it in place.
    if (!node_) node_ = GetLightData();
    node_->set_object(index);
    // A rename reaches the object; the record, which a scene file keeps, follows it.
    node_->set_name(GetName());
    return *node_;
}

pb::LightNode ArchiveLight::GetLightData() const {
    const Light& light = *thisLight;
    pb::LightNode node;
    node.set_lightindex(lightIndex);
    node.set_name(GetName());
    node.set_object(index);
    node.set_ltype(GetKVLightType());
    node.set_active(light.IsEnabled());
    *node.mutable_color() = Color32ToColor256(light.color);
    // Directional lights have an intensity scale of their own, so the kind goes into the
    // conversion here and in `ApplyNode`; the two have to agree, or a saved light would come back
    // brighter or dimmer.
    node.set_intensity(kIntensity.PositionOf(light.intensity, KindOf(GetKVLightType()).directional));
    node.set_range(kRange.PositionOf(light.range));
    node.set_spotangle(kOuterAngleSlider.PositionOf(light.spotAngle));
    node.set_innerspotangle(kInnerSpotAngle.PositionOf(light.innerSpotAngle));
    node.set_cookiesize(kCookieSizeSlider.PositionOf(light.cookieSize));
    node.set_shadows(static_cast<pb::LightNode::KVLightShadows>(light.shadows));
    node.set_shadowstrength(kShadowStrength.PositionOf(light.shadowStrength));
    node.set_cullingmask(static_cast<int>(light.cullingMask));
    // The engine light holds none of the values from here on, so a new record starts with these.
    node.set_isshowrangesubline(true);
    node.set_isshowrangesublinefillcolor(true);
    node.mutable_lensflare()->set_intensity(1);
    node.mutable_lensflare()->set_scale(1);
    SetStartingHaze(*node.mutable_volumetic(), GetKVLightType());
    return node;
}

void ArchiveLight::UpdateLightNode(const pb::LightNode& node) {
    KindOf(node.ltype());  // Refused before anything has changed.
    // A copy, because some fields are overruled. The id stays this light's own, even when the
    // settings were stored by another light.
    pb::LightNode taken = node;
    taken.set_lightindex(lightIndex);
    taken.set_hideshadows(false);
    // A sender may leave out flare or haze; the current ones then stay instead of being emptied.
    if (!taken.has_lensflare()) *taken.mutable_lensflare() = curNode().lensflare();
    if (!taken.has_volumetic()) *taken.mutable_volumetic() = curNode().volumetic();

    // The name in `taken` does not last: the next `curNode` call puts the object's name back, so
    // this method renames nothing by itself. If the kind changes to spot or point,
    // `UpdateLightType` also replaces the haze just stored with the starting one. `ApplyNode`
    // comes last, because it converts the intensity by the kind that the light has by then.
    curNode() = std::move(taken);
    UpdateLightType(curNode().ltype());
    ApplyNode();
}

void ArchiveLight::ApplyNode() {
    const pb::LightNode& node = curNode();
    Light& light = *thisLight;
    light.color = Color256ToColor(node.color());
    light.cullingMask = static_cast<LayerMask>(node.cullingmask());
    light.intensity = kIntensity.ValueAt(node.intensity(), KindOf(GetKVLightType()).directional);
    light.range = kRange.ValueAt(node.range());
    light.spotAngle = kOuterAngleSlider.ValueAt(node.spotangle());
    light.innerSpotAngle = kInnerSpotAngle.ValueAt(node.innerspotangle());
    light.shadows = static_cast<LightShadows>(node.shadows());
    light.shadowStrength = kShadowStrength.ValueAt(node.shadowstrength());
    light.cookieSize = kCookieSizeSlider.ValueAt(node.cookiesize());
    // Switching the cookie off keeps its path in the record, so it can be switched on again
    // without being chosen anew.
    light.cookie = node.coolieactive() && !node.cookiepath().empty() ? GetCookieTexture(node.cookiepath()) : nullptr;
    light.SetEnabled(node.active());
    // The rings are sized from the spot angles, which may just have changed.
    if (isAlignView) UpdateAlignViewTags();
}

void ArchiveLight::HideShadows() {
    thisLight->shadows = LightShadows::None;
    // Without a record there is nothing to correct: the first `curNode` call will read the shadows
    // off the light, where they are already off.
    if (node_) node_->set_shadows(pb::LightNode::None);
}

// ---- Kinds

pb::KVLightType ArchiveLight::GetKVLightType() const { return static_cast<pb::KVLightType>(thisLight->type); }

void ArchiveLight::UpdateLightType(pb::KVLightType type) {
    // Compared before `ShowKind`, which overwrites the light's type.
    const bool isNewKind = type != GetKVLightType();
    ShowKind(type);
    if (!isNewKind) return;
    ResetLightVolumetic();
    // The haze component is not created here; the new values wait in the record until haze is
    // first used.
    if (volumetricLight) UpdateLightVolumetic();
}

void ArchiveLight::ShowKind(pb::KVLightType type) {
    // A name that the user gave survives a change of kind. With id 3, "spot_3" becomes "point_3",
    // while "Lamp" stays "Lamp".
    if (IsKindsName(GetName()) || GetName().empty()) {
        GetObject().name = fmt::format("{}{}", KindOf(type).namePrefix, lightIndex);
    }
    // A plain cast, here and in `GetKVLightType`, so both enums have to number the kinds alike.
    thisLight->type = static_cast<LightType>(type);
    point_model->SetActive(type == pb::Point);
    spot_model->SetActive(type == pb::Spot);
    directional_model->SetActive(type == pb::Directional);
}

void ArchiveLight::OnReplace(pb::KVLightType lType) {
    UpdateLightType(lType);
    curNode().set_ltype(lType);
    // The same slider position is another intensity for another kind, and a reload would show that.
    thisLight->intensity = kIntensity.ValueAt(curNode().intensity(), KindOf(lType).directional);
}

void ArchiveLight::SetIsAlignView(bool flag) {
    isAlignView = flag;
    UpdateAlignViewTags();
}

void ArchiveLight::UpdateAlignViewTags() {
    for (const Ref<SceneObject>& model : {point_model, spot_model, directional_model}) {
        model->GetTransform().Find("AlignViewTag")->GetObject().SetActive(isAlignView);
    }
    // The rings are sized on the spot model alone, as a share of the tag's width: at a width of
    // 600, a spot angle of 90 degrees gives a ring 300 wide.
    Transform& tag = *spot_model->GetTransform().Find("AlignViewTag");
    const float width = tag.GetComponent<RectTransform>()->Size().x;
    for (const auto& [ring, angle] :
         {std::pair{"MinCircle", thisLight->innerSpotAngle}, std::pair{"MaxCircle", thisLight->spotAngle}}) {
        tag.Find(ring)->GetComponent<RectTransform>()->SetSize(Vec2{width, width} * (angle / 180));
    }
}

// ---- Flare and haze

void ArchiveLight::EditLightLensFlare(const pb::KVLightLensFlare& lensFlare) {
    if (!lensFlareComponent) lensFlareComponent = thisLight->GetObject().AddComponent<LensFlare>();
    lensFlareComponent->intensity = lensFlare.intensity();
    lensFlareComponent->scale = lensFlare.scale();
    lensFlareComponent->SetEnabled(lensFlare.islenflareon());
    // For an unknown type the flare keeps the data it had, while the other settings still apply.
    if (pb::KVLightLensFlare::LensFlareType_IsValid(lensFlare.type())) {
        lensFlareComponent->data =
            Resources::Load<LensFlareData>(LensFlareFolder(lensFlare.type()) + lensFlare.lensflaretexturename());
    }
    *curNode().mutable_lensflare() = lensFlare;
}

void ArchiveLight::EditLightVolumetic(const pb::KVLightVolumetic& volumetic) {
    *curNode().mutable_volumetic() = volumetic;
    UpdateLightVolumetic();
}

void ArchiveLight::UpdateLightVolumetic() {
    const pb::KVLightVolumetic& haze = curNode().volumetic();
    if (!volumetricLight) volumetricLight = thisLight->GetObject().AddComponent<VolumetricLight>();
    volumetricLight->SetEnabled(haze.isvolumeticon());
    volumetricLight->shadows = haze.isshadowon();
    // The directional row of `KindOf` has empty haze ranges, so brightness and fall-off are left
    // alone; only the switch and the shadows apply to that kind.
    if (GetKVLightType() == pb::Directional) return;
    volumetricLight->brightness = KindOf(GetKVLightType()).hazeBrightness.ValueAt(haze.intensity());
    volumetricLight->rangeFalloff = KindOf(GetKVLightType()).hazeFalloff.ValueAt(haze.falloff());
}

void ArchiveLight::ResetLightVolumetic() {
    // A light that turns directional keeps its stored haze, since its brightness and fall-off are
    // not applied anyway.
    if (GetKVLightType() != pb::Directional) SetStartingHaze(*curNode().mutable_volumetic(), GetKVLightType());
}

// ---- Nodes and undo

pb::ArchiveNode ArchiveLight::Archive() { return WithLight(ArchiveBase::Archive()); }

pb::ArchiveNode ArchiveLight::Snapshot() { return WithLight(ArchiveBase::Snapshot()); }

pb::ArchiveNode ArchiveLight::WithLight(pb::ArchiveNode node) {
    pb::LightExt ext;
    *ext.mutable_node() = curNode();
    ext.set_ltype(GetKVLightType());
    node.set_type(pb::NodeType::Light);
    *node.mutable_root() = ArchiveLocalTransform(GetTransform());
    node.mutable_ext()->PackFrom(ext);
    return node;
}

void ArchiveLight::Unpack(const pb::ArchiveNode& node) {
    ArchiveBase::Unpack(node);
    InitOriginAnim();
    Log("读取到灯光 : {} ==> {}", node.name(), GetName());
    // The transform is restored before the settings are checked, so a light whose settings are
    // unusable still stands in its place.
    SetLocalTransform(node.root(), GetTransform());
    OnScaleChange();

    pb::LightExt ext;
    // The kind is checked here because `KindOf` would throw on a bad one; this way the light is
    // logged and keeps its present settings.
    if (!node.ext().UnpackTo(&ext) || !ext.has_node() || !pb::KVLightType_IsValid(ext.node().ltype())) {
        return LogError("The node of light \"{}\" has no usable settings", GetName());
    }
    pb::LightNode& stored = *ext.mutable_node();
    // A mask of 0 is taken as not stored, for with it the light would reach no layer at all.
    if (stored.cullingmask() == 0) stored.set_cullingmask(static_cast<int>(thisLight->cullingMask));
    // The name that the user gave comes back; a kind's own name is made anew from this light's kind and id.
    if (!stored.name().empty() && !IsKindsName(stored.name())) GetObject().name = stored.name();
    // The kind goes first, so that its starting haze does not replace the stored one.
    UpdateLightType(stored.ltype());
    // The light already has the stored kind, so this call sees no change of kind and the stored
    // haze survives.
    UpdateLightNode(stored);
    // `UpdateLightNode` only stores flare and haze, so they are applied here. A component is not
    // created for an effect that is off, but one that exists has to be updated even then, or an
    // undo could not switch it off.
    if (lensFlareComponent || curNode().lensflare().islenflareon()) EditLightLensFlare(curNode().lensflare());
    if (volumetricLight || curNode().volumetic().isvolumeticon()) UpdateLightVolumetic();
}

void ArchiveLight::OnUndo(pb::Command::Method optKey, const pb::ArchiveNode& node, const Any& data) {
    // Undoing a move restores the transform alone and leaves the light's settings untouched.
    if (optKey == pb::Command::UpdateTran) {
        SetLocalTransform(node.root(), GetTransform());
        OnScaleChange();
    } else if (optKey == pb::Command::EditLightNode) {
        UpdateLightNode(Kuvo3::Unpack<pb::EditLightNode>(data).node());
    } else {
        Unpack(node);
    }
}

// ---- The scale gizmo

void ArchiveLight::OnArchiveSelect() {
    ModelSublineCom& gizmo = *World::Com<ModelSublineCom>();
    // Both handlers added here are removed in `OnArchiveUnSelect`; a third would need its removal
    // there too, or the light would go on answering the gizmo after it is deselected.
    gizmo.onInOptByScale.Add(this, &ArchiveLight::OnInOptByScale);
    gizmo.onInOptAmount.Add(this, &ArchiveLight::OnInputByAmount);
}

void ArchiveLight::OnArchiveUnSelect() {
    ModelSublineCom& gizmo = *World::Com<ModelSublineCom>();
    gizmo.onInOptByScale.Remove(this, &ArchiveLight::OnInOptByScale);
    gizmo.onInOptAmount.Remove(this, &ArchiveLight::OnInputByAmount);
}

void ArchiveLight::OnInOptByScale(Ref<Transform>, Vec3) { OnScaleChange(); }

void ArchiveLight::OnScaleChange() {
    for (const Ref<SceneObject>& model : {point_model, spot_model, directional_model}) {
        // The models get the inverse of the holder's scale, so that the two cancel out: a holder
        // scaled by 2 gives them 0.5. Hidden models are included, so that a later change of kind
        // shows one at the right size.
        model->GetTransform().SetLocalScale(SafeReciprocal(GetTransform().WorldScale()));
    }
}

void ArchiveLight::OnInputByAmount(Ref<Transform> scaled, float amount) {
    // Selected beside the object that the gizmo scales, it follows that scale and keeps its reach.
    if (scaled.Get() != &GetTransform() || GetKVLightType() != pb::Point) return;
    // The slider measures fall-off, so growing lowers it: from 70, an amount of 2 gives 50 and a
    // longer reach. An amount of -5 would give 120 and is held at 100. The record is changed first
    // and the light set from it, so the two stay in step.
    curNode().set_range(Clamp(curNode().range() - 10 * amount, 0, 100));
    thisLight->range = kRange.ValueAt(curNode().range());
}

}  // namespace Kuvo3
