/*
 * Swaps an actor's renderers for a line around their joint world box. SetRenderRoot picks what is
 * measured and makes the line on its first call, while SetIsShow hides or restores the renderers.
 * The two may come in either order, since both leave their state in isShowing and lineRenderer.
 * While showing, Update measures the box again each time it runs, so the outline follows the pose.
 */
#include "viewport/bounds/bone_box_renderer.h"

#include "actor/rig/fk/fk_bone.h"
#include "common/utils/hierarchy.h"
#include "core/layers.h"
#include "platform/assets/resources.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/line_renderer.h"
#include "render/layers/layer_com.h"
#include "scene/archive/archive_base.h"

namespace Kuvo3 {
namespace {

constexpr std::string_view kLineMaterial = "line";
constexpr float kWidthPerMetre = 0.001f;  // Of the distance to the view, so that it keeps its width on screen.

}  // namespace

void BoneBoxRenderer::OnCreate() {
    archiveBase = GetComponent<ArchiveBase>();
    ishuman = archiveBase && archiveBase->nodeType == pb::Actor;
}

void BoneBoxRenderer::SetRenderRoot(Transform& renderRoot) {
    m_renderRoot = renderRoot;
    if (!isInit) Init();
}

void BoneBoxRenderer::Init() {
    isInit = true;
    const Shared<Material> material = Resources::Load<Material>(kLineMaterial);
    boxRoot = SceneObject::Create("BoneBoxRoot", GetTransform());
    KuvoUtils::ChangeSelfAndChildLayer(boxRoot->GetTransform(), Layer::kActor);
    lineRenderer = boxRoot->AddComponent<LineRenderer>();
    lineRenderer->startColor = lineRenderer->endColor = {0, 1, 0, 1};
    lineRenderer->castShadows = false;
    lineRenderer->positions.assign(17, {});
    lineRenderer->materials = {material};
    // SetIsShow may have run before the line existed, so its choice is taken up here.
    lineRenderer->SetEnabled(isShowing);
}

void BoneBoxRenderer::Update() {
    if (isShowing) ShowMesh();
}

void BoneBoxRenderer::ShowMesh() {
    if (!m_renderRoot || !lineRenderer) return;
    const std::vector<Ref<Renderer>> renderers = m_renderRoot->GetComponentsInChildren<Renderer>();
    if (renderers.empty()) return;
    // Starting from a real box rather than an empty one keeps the world origin out of the result.
    Bounds box = renderers.front()->WorldBounds();
    for (const Ref<Renderer>& renderer : renderers) box.Encapsulate(renderer->WorldBounds());

    const auto [x, y, z] = box.min;
    const auto [X, Y, Z] = box.max;
    // One unbroken stroke cannot trace a box without going back over edges: the 17 points make 16
    // segments, 12 edges plus 4 repeats.
    lineRenderer->positions = {{X, Y, Z}, {X, Y, z}, {x, Y, z}, {x, Y, Z}, {x, y, Z}, {X, y, Z},
                               {X, y, z}, {x, y, z}, {x, y, Z}, {x, Y, Z}, {X, Y, Z}, {X, y, Z},
                               {X, y, z}, {x, y, z}, {x, Y, z}, {X, Y, z}, {X, y, z}};
    if (const Ref<Camera> view = World::Com<LayerCom>()->mainCamera()) {
        // At 5 units from the camera the line is 0.005 wide, at 10 units 0.01.
        const float width = kWidthPerMetre * Distance(view->GetTransform().Position(), GetTransform().Position());
        lineRenderer->startWidth = lineRenderer->endWidth = width;
    }
}

void BoneBoxRenderer::SetIsShow(bool isShow) {
    isShowing = isShow;
    if (isShowing) {
        for (const Ref<Renderer>& renderer : GetComponentsInChildren<Renderer>(Inactive::Include)) {
            // The search also reaches the line on the child object, which must not be hidden with
            // the model.
            if (renderer.Get() == lineRenderer.Get() || renderer->GetComponent<FKBone>()) continue;
            // Switching the outline on twice keeps the states from before the first time.
            hiddenRenderers_.try_emplace(renderer, renderer->IsEnabled());
            renderer->SetEnabled(false);
        }
    } else {
        for (const auto& [renderer, wasEnabled] : hiddenRenderers_) {
            // A renderer may have been destroyed while it was hidden.
            if (renderer) renderer->SetEnabled(wasEnabled);
        }
        hiddenRenderers_.clear();
    }
    if (lineRenderer) lineRenderer->SetEnabled(isShowing);
}

void BoneBoxRenderer::OnDestroy() {
    // Renderers that outlive this component would otherwise stay disabled.
    SetIsShow(false);
    if (boxRoot) boxRoot->Destroy();
}

void RegisterBoneBoxResources() {
    Resources::Register<Material>(kLineMaterial, [] { return MakeShared<Material>("Kuvo/VertexColor"); });
}

}  // namespace Kuvo3
