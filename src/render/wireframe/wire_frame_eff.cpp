/*
 * Builds wireframe companions for the renderers below a target and afterwards switches lines and
 * original renderers separately. `Init` makes one shared line material and runs every fitting
 * renderer through `MakeCompanions` and `MakeCompanion`, which copies the mesh, colours its
 * corners and hangs a twin under the source. `objs` holds the twins and `origins` their sources;
 * the two switches walk these lists and remember the last look, so that `TakeInNewRenderers` can
 * give it to late arrivals. Skinned twins use their source's bones, so `LateUpdate` has only blend
 * shape weights to carry over.
 */
#include "render/wireframe/wire_frame_eff.h"

#include <algorithm>

#include "actor/rig/fk/fk_bone.h"
#include "platform/assets/resources.h"
#include "platform/geometry/mesh.h"
#include "platform/graphics/material.h"
#include "platform/rendering/renderer.h"
#include "platform/scene/fields.h"
#include "scene/actors/archive_actor.h"

namespace Kuvo3 {
namespace {

// Lines on a figure are drawn thinner: its meshes are much denser than a prop's.
constexpr float kPropThickness = 0.86f, kActorThickness = 0.34f;

// The lines are made once, so an object that is hidden at the time is given them all the same; what is hidden inside
// it, such as the handles of a rig, is not, and neither is a renderer that is switched off.
bool ShowsWith(const Renderer& renderer, const Transform& target) {
    if (!renderer.IsEnabled()) return false;
    // The walk stops below the target, so the target's own active flag is not asked.
    for (const Transform* node = &renderer.GetTransform(); node && node != &target; node = node->Parent().Get()) {
        if (!node->GetObject().IsActive()) return false;
    }
    return true;
}

}  // namespace

void WireFrameEff::Init(SceneObject& targetObject, bool eff, bool matActive) {
    target = targetObject;
    if (!wf) {
        // A copy, so that setting the thickness leaves the loaded material alone. The thickness is
        // chosen once, by the first target; a later `Init` keeps it.
        wf = MakeShared<Material>(*Resources::Load<Material>(kMaterial));
        wf->SetFloat("_Wireframe_Thickness", target->GetComponent<ArchiveActor>() ? kActorThickness : kPropThickness);
    }
    objs.clear();
    shapeTwins_.clear();
    linesShown_ = eff;
    // Without `matActive` the object's renderers are left as they are, and so is the remembered
    // look.
    if (matActive) ownShown_ = true;
    MakeCompanions([](const Renderer&) { return true; }, eff, matActive);
}

// Does nothing before the first `Init` or once the target is gone. Dead references are dropped
// first, so that the lists compared against hold only living objects.
void WireFrameEff::TakeInNewRenderers() {
    if (!target || !wf) return;
    std::erase_if(objs, [](const Ref<SceneObject>& copy) { return !copy; });
    std::erase_if(origins, [](const Ref<Renderer>& own) { return !own; });
    std::erase_if(shapeTwins_, [](const ShapeTwin& pair) { return !pair.source || !pair.twin; });
    const auto isNew = [this](const Renderer& renderer) {
        const auto isThis = [&renderer](const Ref<Renderer>& own) { return own.Get() == &renderer; };
        // A companion is itself a renderer below the target; without this test it would be given a
        // companion of its own.
        const auto carries = [&renderer](const Ref<SceneObject>& copy) { return copy.Get() == &renderer.GetObject(); };
        return std::ranges::none_of(origins, isThis) && std::ranges::none_of(objs, carries);
    };
    // `MakeCompanion` appends to `origins`, so the new ones start at the old size: with 5 known
    // and 2 added, the loop below switches entries 5 and 6. It must be read after the dead ones
    // are erased.
    const size_t known = origins.size();
    MakeCompanions(isNew, linesShown_, false);
    for (size_t added = known; added < origins.size(); ++added) origins[added]->SetEnabled(ownShown_);
}

void WireFrameEff::MakeCompanions(const std::function<bool(const Renderer&)>& wanted, bool eff, bool matActive) {
    // Collected first: the companions are renderers below the target too.
    const Transform& root = target->GetTransform();
    const auto skinned = target->GetComponentsInChildren<SkinnedMeshRenderer>(Inactive::Include);
    const auto plain = target->GetComponentsInChildren<MeshRenderer>(Inactive::Include);
    for (const Ref<SkinnedMeshRenderer>& renderer : skinned) {
        // `MakeCompanion` dereferences the mesh, so a renderer without one is passed over here.
        if (ShowsWith(*renderer, root) && renderer->mesh && wanted(*renderer)) {
            MakeCompanion(*renderer, renderer->mesh, eff, matActive);
        }
    }
    for (const Ref<MeshRenderer>& renderer : plain) {
        if (ShowsWith(*renderer, root) && renderer->mesh && !renderer->GetComponent<FKBone>() && wanted(*renderer)) {
            MakeCompanion(*renderer, renderer->mesh, eff, matActive);
        }
    }
}

void WireFrameEff::MakeCompanion(Renderer& source, const Shared<Mesh>& shared, bool eff, bool matActive) {
    origins.emplace_back(source);
    // The corner colours go on a copy: materials that tint by vertex colour would show them on the object itself, and
    // on every other object drawn from the same mesh.
    const Shared<Mesh> mesh = MakeShared<Mesh>(*shared);
    // Done on the copy before any twin takes it; the list has one colour per position.
    mesh->colors = _SortedColoring(*mesh);

    // The companion sits on its source, so it stays in place whatever the source's own placement.
    const Ref<SceneObject> copy =
        SceneObject::CreateInactive(source.GetObject().name + "(Wireframe)", source.GetTransform());
    copy->SetLayer(source.GetObject().Layer());
    Renderer* renderer = nullptr;
    if (auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(&source)) {
        const Ref<SkinnedMeshRenderer> twin = copy->AddComponent<SkinnedMeshRenderer>();
        twin->mesh = mesh;
        twin->bones = skinned->bones;
        twin->rootBone = skinned->rootBone;
        // The present weights are set at once, so the twin starts in its source's shape;
        // `LateUpdate` passes over it while it is hidden.
        for (int shape = 0; shape < static_cast<int>(mesh->blendShapes.size()); ++shape) {
            twin->SetBlendShapeWeight(shape, skinned->BlendShapeWeight(shape));
        }
        if (!mesh->blendShapes.empty()) shapeTwins_.push_back({Ref<SkinnedMeshRenderer>(*skinned), twin});
        renderer = &*twin;
    } else {
        const Ref<MeshRenderer> twin = copy->AddComponent<MeshRenderer>();
        twin->mesh = mesh;
        renderer = &*twin;
    }
    // One slot for each material of the source, and at least one: 3 materials give 3 entries, none
    // gives 1. All entries are the same `wf`, so a change to it shows on every companion.
    renderer->materials.assign(std::max<size_t>(source.materials.size(), 1), wf);
    renderer->castShadows = false;
    copy->SetActive(eff);
    if (matActive) source.SetEnabled(true);
    objs.push_back(copy);
}

void WireFrameEff::LateUpdate() {
    for (const auto& [source, twin] : shapeTwins_) {
        // Hidden twins cost nothing here; they catch up in the first pass after they are shown.
        if (!source || !twin || !twin->GetObject().IsActive() || !source->mesh || !twin->mesh) continue;
        // A source given another mesh since keeps to the shapes that both have.
        const int shapes = static_cast<int>(std::min(source->mesh->blendShapes.size(), twin->mesh->blendShapes.size()));
        for (int shape = 0; shape < shapes; ++shape) {
            const float weight = source->BlendShapeWeight(shape);
            if (twin->BlendShapeWeight(shape) != weight) twin->SetBlendShapeWeight(shape, weight);
        }
    }
}

void WireFrameEff::Describe(Fields& fields) {
    fields("wf", wf);
    fields("objs", objs);
    fields("target", target);
    fields("origins", origins);
    fields("shapeTwins", shapeTwins_);
    fields("linesShown", linesShown_);
    fields("ownShown", ownShown_);
}

void WireFrameEff::ShapeTwin::Describe(Fields& fields) {
    fields("source", source);
    fields("twin", twin);
}

void WireFrameEff::SetEffActive(bool b) {
    // Kept for companions made later by `TakeInNewRenderers`.
    linesShown_ = b;
    for (const Ref<SceneObject>& copy : objs) {
        if (copy) copy->SetActive(b);
    }
}

void WireFrameEff::SetOriginMatActive(bool b) {
    ownShown_ = b;
    for (const Ref<Renderer>& renderer : origins) {
        if (renderer) renderer->SetEnabled(b);
    }
}

std::vector<std::array<uint32_t, 3>> WireFrameEff::_GetSortedTriangles(std::span<const uint32_t> triangles) {
    std::vector<std::array<uint32_t, 3>> triples;
    triples.reserve(triangles.size() / 3);
    for (size_t first = 0; first + 3 <= triangles.size(); first += 3) {
        std::array<uint32_t, 3> triple{triangles[first], triangles[first + 1], triangles[first + 2]};
        // Makes the triple independent of winding and starting corner: 7, 2, 5 becomes 2, 5, 7.
        std::ranges::sort(triple);
        triples.push_back(triple);
    }
    return triples;
}

std::vector<Color> WireFrameEff::_SortedColoring(const Mesh& mesh) {
    std::vector<uint32_t> triangles;
    for (const SubMesh& part : mesh.subMeshes) {
        // Vertices used only by lines or points get no triangle, and so end up with the default
        // colour.
        if (part.topology == Topology::Triangles)
            triangles.insert(triangles.end(), part.indices.begin(), part.indices.end());
    }
    std::vector<std::array<uint32_t, 3>> triples = _GetSortedTriangles(triangles);
    // Ordered by lowest vertex first, so the colouring does not depend on the order of triangles
    // or submeshes.
    std::ranges::sort(triples);

    // 0 is not coloured yet; 1 to 3 are the colours.
    std::vector<uint8_t> colourOf(mesh.positions.size(), 0);
    // Greedy, with no going back: a colour once given stays. Triangles {0,1,2}, {0,1,3}, {2,3,4}
    // make 0 red, 1 green, 2 and 3 both blue, then 4 red, so the last triangle has no green
    // corner.
    for (const auto& triple : triples) {
        bool isFree[4] = {false, true, true, true};
        // An uncoloured corner clears entry 0, which is harmless because the search starts at 1.
        for (const uint32_t vertex : triple) isFree[At(colourOf, vertex)] = false;
        for (const uint32_t vertex : triple) {
            uint8_t& colour = colourOf[vertex];
            if (colour != 0) continue;
            const auto next = std::ranges::find(isFree + 1, isFree + 4, true);
            if (next == isFree + 4) break;
            colour = static_cast<uint8_t>(next - isFree);
            *next = false;
        }
    }
    std::vector<Color> colours(colourOf.size());
    // Colours 1 to 3 become entries 0 to 2 of `_COLORS`.
    std::ranges::transform(colourOf, colours.begin(),
                           [](uint8_t colour) { return _COLORS[colour == 0 ? 0 : colour - 1]; });
    return colours;
}

// Has to run before the first `Init`, which loads the material by this name and dereferences the
// result.
void RegisterWireframeResources() {
    Resources::Register<Material>(WireFrameEff::kMaterial,
                                  [] { return MakeShared<Material>("Kuvo/CrossPlatformWireframe"); });
}

}  // namespace Kuvo3
