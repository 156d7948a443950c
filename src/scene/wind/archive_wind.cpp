/*
 * Builds the wind's two models in code and links saved wind settings to a wind zone. Loading goes
 * through `InitWind`, which fixes the zone's shape and shows the matching model, then through
 * `UpdateWindInfo`, which stores the settings in `wInfo` and passes them to the zone. While the
 * wind is selected, gizmo events change the radius in `wInfo` or cancel the object's scale on the
 * models. `Archive` writes `wInfo` back, with the kind taken from the zone.
 */
#include "scene/wind/archive_wind.h"

#include "common/utils/value_mapping.h"
#include "core/bus/protocal_tools.h"
#include "core/layers.h"
#include "platform/assets/resources.h"
#include "platform/cloth/wind_zone.h"
#include "platform/geometry/primitives.h"
#include "platform/physics/collider.h"
#include "scene/archive/archive_nodes.h"
#include "scene/locators/markers.h"
#include "viewport/gizmo/model_subline_com.h"

namespace Kuvo3 {
namespace {

constexpr float kAreaModelScale = 0.1f;
constexpr float kMaxRadius = 10;
constexpr float kRadiusPerAmount = 10;
constexpr Color kWindColor{0.45f, 0.85f, 1, 1};

void AddArrow(SceneObject& model, Vec3 from, Vec3 to, float thickness) {
    const Vec3 direction = Normalize(to - from);
    const float headLength = thickness * 7;
    // The shaft ends where the head begins. From 0.8 to 2.5 with a thickness of 0.1, the head is
    // 0.7 long, the neck lies at 1.8 and the shaft is 1 long, centred at 1.3. The ends must lie
    // more than seven thicknesses apart, or the neck falls behind the start.
    const Vec3 neck = to - direction * headLength;
    const Quat rotation = Quat::FromTo(kUp, direction);
    AddMarkerShape(model, "shaft", MakeCylinderMesh(thickness, Distance(from, neck), 12), kWindColor)
        .GetTransform()
        .SetLocal({(from + neck) / 2, rotation});
    AddMarkerShape(model, "head", MakeConeMesh(thickness * 3, headLength, 16), kWindColor)
        .GetTransform()
        .SetLocal({neck, rotation});
}

SceneObject& AddModel(SceneObject& root, std::string name) {
    SceneObject& model = *SceneObject::Create(std::move(name), root.GetTransform());
    model.SetLayer(root.Layer());
    return model;
}

void BuildWind(SceneObject& root) {
    root.SetLayer(Layer::kLocator);

    // `InitWind` finds both models by these names, so the two places must change together.
    SceneObject& area = AddModel(root, "Area");
    area.GetTransform().SetLocalScale(kOne * kAreaModelScale);
    // Reaches the tips of the arrows, at 2.5; the model's scale brings that down to 0.25.
    area.AddComponent<SphereCollider>()->SetRadius(2.5f);
    AddMarkerShape(area, "core", MakeSphereMesh(0.5f, 16), kWindColor);
    for (const Vec3 axis : {kRight, kUp, kForward, -kRight, -kUp, -kForward}) {
        AddArrow(area, axis * 0.8f, axis * 2.5f, 0.1f);
    }

    SceneObject& directional = AddModel(root, "Directional");
    directional.AddComponent<BoxCollider>()->SetSize({0.35f, 0.12f, 0.6f});
    // Lies along the model's forward axis, so the angles set in `UpdateWindInfo` turn it to the
    // wind's direction.
    AddArrow(directional, {0, 0, -0.3f}, {0, 0, 0.3f}, 0.018f);
    for (const float side : {-0.13f, 0.13f}) AddArrow(directional, {side, 0, -0.24f}, {side, 0, 0.14f}, 0.012f);
}

}  // namespace

void RegisterWindTemplate() { Resources::RegisterTemplate("kuvo3/wind/wind_prefab", BuildWind); }

ArchiveWind::ArchiveWind() { nodeType = pb::Wind; }

void ArchiveWind::OnStart() { SetIsUniformScale(true); }

pb::ArchiveNode ArchiveWind::Archive() {
    pb::ArchiveNode node = ArchiveBase::Archive();
    node.set_type(pb::Wind);
    node.set_name(GetName());
    *node.mutable_root() = ProtocalTools::ArchiveLocalTransform(GetTransform());
    // An edit may have named another kind, which the zone did not take and must not take at the next load either.
    pb::WindInfo stored = wInfo;
    // Without a zone, the kind in `wInfo` is written as it stands.
    if (windComponent) {
        stored.set_wtype(windComponent->shape == Wind::Shape::Radial ? pb::WindInfo::Area : pb::WindInfo::Global);
    }
    node.mutable_ext()->PackFrom(stored);
    return node;
}

void ArchiveWind::Unpack(const pb::ArchiveNode& node) {
    ArchiveBase::Unpack(node);
    InitOriginAnim();
    // Without settings it is a global wind that is switched off.
    InitWind(ExtensionOf<pb::WindInfo>(node).value_or(wInfo));
    // Has to follow `InitWind`, which names the object after its kind. A node without a name keeps
    // that default.
    if (!node.name().empty()) GetObject().name = node.name();
    Log("读取到风 : {} ==> {}", node.name(), GetName());
    ProtocalTools::SetLocalTransform(node.root(), GetTransform());
    // Reads the world scale, so the saved transform must be in place first.
    OnScaleChange();
}

void ArchiveWind::InitWind(const pb::WindInfo& info) {
    // Any kind other than `Area` is treated as a global wind.
    const bool isArea = info.wtype() == pb::WindInfo::Area;
    area_model = GetTransform().Child(0).Find("Area");
    directional_model = GetTransform().Child(0).Find("Directional");
    area_model->GetObject().SetActive(isArea);
    directional_model->GetObject().SetActive(!isArea);

    // Reuses the zone on a repeated call, so the object never gets a second one here.
    windComponent = GetObject().GetOrAddComponent<WindZone>();
    windComponent->shape = isArea ? Wind::Shape::Radial : Wind::Shape::Directional;
    GetObject().name = isArea ? "区域风" : "全局风";
    UpdateWindInfo(info);
}

void ArchiveWind::UpdateWindInfo(const pb::WindInfo& info) {
    Log("{}", info.ydir());
    wInfo = info;
    // Needs `InitWind` to have run, for the zone here and for the two models below.
    WindZone& zone = *windComponent;
    zone.SetEnabled(info.ison());
    zone.strength = static_cast<float>(info.intensity());
    zone.turbulence = KuvoUtils::ToLerp(info.turbulence(), 0, 1);
    zone.angleX = KuvoUtils::ToLerp(info.xdir(), -180, 180);
    zone.angleY = KuvoUtils::ToLerp(info.ydir(), -180, 180);
    UpdateArea();
    // The hidden model is turned too, so both always agree with the zone.
    for (const Ref<Transform>& model : {area_model, directional_model}) {
        model->SetLocalEulerAngles({zone.angleX, zone.angleY, 0});
    }
}

void ArchiveWind::UpdateArea() {
    // Goes by the shape of the zone and not by the kind in `wInfo`, which an edit may have
    // changed.
    if (windComponent && windComponent->shape == Wind::Shape::Radial) {
        windComponent->radius = KuvoUtils::ToLerp(wInfo.arearadius(), 0, kMaxRadius);
    }
}

void ArchiveWind::OnArchiveSelect() {
    // Clears earlier registrations, so that selecting twice does not make each event arrive twice.
    OnArchiveUnSelect();
    World::Com<ModelSublineCom>()->onInOptByScale.Add(this, &ArchiveWind::OnInOptByScale);
    World::Com<ModelSublineCom>()->onInOptAmount.Add(this, &ArchiveWind::OnInputByAmount);
}

void ArchiveWind::OnArchiveUnSelect() {
    World::Com<ModelSublineCom>()->onInOptByScale.RemoveAll(this);
    World::Com<ModelSublineCom>()->onInOptAmount.RemoveAll(this);
}

void ArchiveWind::OnScaleChange() {
    // `InitWind` sets the models before the zone, so this test covers them as well.
    if (!windComponent) return;
    // With the object scaled to 2, the directional model gets 0.5 and the area model 0.05, which
    // come to 1 and 0.1 in the world.
    const Vec3 undo = SafeReciprocal(GetTransform().WorldScale());
    directional_model->SetLocalScale(undo);
    area_model->SetLocalScale(undo * kAreaModelScale);
}

void ArchiveWind::OnInOptByScale(Ref<Transform> scaled, Vec3) {
    // The event also tells of other objects, so the transform is compared first.
    if (scaled.Get() == &GetTransform()) OnScaleChange();
}

void ArchiveWind::OnInputByAmount(Ref<Transform> scaled, float amount) {
    if (scaled.Get() != &GetTransform() || wInfo.wtype() != pb::WindInfo::Area) return;
    // An amount of 0.5 adds 5, and a radius setting of 98 stops at 100. It is written to `wInfo`,
    // from which `UpdateArea` sets the zone's radius and `Archive` saves it.
    wInfo.set_arearadius(Clamp(wInfo.arearadius() + amount * kRadiusPerAmount, 0, 100));
    UpdateArea();
}

}  // namespace Kuvo3
