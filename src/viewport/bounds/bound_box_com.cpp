/*
 * Builds a line-box template and shares its instances out among the selected objects.
 * InitBoundBoxShow decides which boxes stay, go or are added, and takes new ones from GetBoundBox,
 * which reuses a free box before it instantiates another. A box's isUser flag tells used from
 * free. RegisterBoundsResources has to run before the first box is instantiated, as it ties
 * kBoxTemplate to BuildBox.
 */
#include "viewport/bounds/bound_box_com.h"

#include <algorithm>

#include "core/layers.h"
#include "core/preferences/preference_setting_com.h"
#include "core/world/ring.h"
#include "platform/assets/resources.h"
#include "platform/geometry/primitives.h"
#include "platform/rendering/renderer.h"
#include "viewport/bounds/bound_box.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3 {
namespace {

constexpr std::string_view kBoxTemplate = "kuvo3/box/boxprefabs";
constexpr Color kBoxColor{0.25f, 0.75f, 1, 1};

// The test names the exceptions, so a new ObjType gets a box unless it is added here.
bool HasBox(ObjType type) {
    return type != ObjType::IK && type != ObjType::FK && type != ObjType::Camera && type != ObjType::Light;
}

/// The twelve edges of a unit box centred on its origin.
Shared<Mesh> MakeBoxEdges() {
    const auto mesh = MakeShared<Mesh>();
    // Bits 0, 1 and 2 of a corner's number choose its side on x, y and z: corner 5, binary 101,
    // lies at (0.5, -0.5, 0.5).
    for (int corner = 0; corner < 8; ++corner) {
        mesh->positions.push_back(
            Vec3{corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f, corner & 4 ? 0.5f : -0.5f});
        mesh->colors.push_back(kBoxColor);
    }
    SubMesh edges{.topology = Topology::Lines};
    for (uint32_t corner = 0; corner < 8; ++corner) {
        for (const uint32_t axis : {1u, 2u, 4u}) {
            // An edge joins corners that differ in one bit and is added from the one where that
            // bit is clear, so none comes twice: corner 0 gives 0-1, 0-2 and 0-4, corner 7 none.
            if (!(corner & axis)) edges.indices.insert(edges.indices.end(), {corner, corner | axis});
        }
    }
    mesh->subMeshes = {std::move(edges)};
    return mesh;
}

void BuildBox(SceneObject& root) {
    // A box is an aid for the person at work, as the gizmo is: pictures of the page leave it out.
    root.SetLayer(Layer::kGizmo);
    MeshRenderer& renderer = *root.AddComponent<MeshRenderer>();
    renderer.mesh = MakeBoxEdges();
    renderer.materials = {MakeShared<Material>("Kuvo/VertexColor")};
    renderer.castShadows = renderer.receiveShadows = false;
    root.AddComponent<BoundBox>();
}

}  // namespace

void BoundBoxCom::InitBoundBoxShow(const std::vector<Shared<ObjTranInfo>>& list) {
    tList.clear();
    for (const Shared<ObjTranInfo>& info : list) {
        if (info && info->transform && HasBox(info->objType)) tList.push_back(info->transform);
    }
    const bool isOBB = PreferenceSettingCom::Values().isOBB;
    Ring::Get().Execute<BoundBox>([&](BoundBox& box) {
        if (!box.isUser) return;
        const auto listed = std::ranges::find(tList, box.target);
        // A box already on a listed target stays as it is, and its target leaves tList, so that
        // only targets without a box remain for the loop below. With the preference off, every
        // used box is hidden.
        if (listed == tList.end() || !isOBB) {
            box.SetHide();
        } else {
            tList.erase(listed);
        }
    });
    if (!isOBB) return;
    // The loop runs over a copy, so a change to tList while a box is shown cannot upset it.
    for (const Ref<Transform>& target : std::vector(tList)) GetBoundBox()->SetShow(target);
}

void BoundBoxCom::DrawTargetBounds() {
    if (!PreferenceSettingCom::Values().isOBB) return;
    Ring::Get().Execute<BoundBox>([](BoundBox& box) {
        if (box.isUser) box.DrawTargetBounds();
    });
}

void BoundBoxCom::KeepInStep() {
    if (!PreferenceSettingCom::Values().isOBB) return;
    Ring::Get().Execute<BoundBox>([](BoundBox& box) {
        if (box.isUser) box.KeepInStep();
    });
}

Ref<BoundBox> BoundBoxCom::GetBoundBox() {
    Ref<BoundBox> free;
    Ring::Get().Execute<BoundBox>([&](BoundBox& box) {
        // Until its isUser is set, the same free box can be handed out again.
        if (!box.isUser) free = box;
    });
    if (free) return free;
    const Ref<SceneObject> object = Resources::Instantiate(kBoxTemplate);
    Ring::Get().AddGoEntity(object);
    return object->GetComponent<BoundBox>();
}

void RegisterBoundsResources() { Resources::RegisterTemplate(kBoxTemplate, BuildBox); }

}  // namespace Kuvo3
