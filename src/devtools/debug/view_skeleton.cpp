/*
 * Draws a skeleton over the scene through the pipeline's afterScene hook, which is held only while
 * the component is enabled. For each camera DrawFor decides whether it shows a view, and Draw then
 * adds cubes and lines to that camera's batch. Draw and Lines both work from childNodes, which
 * either one fills when it finds it empty.
 */
#include "devtools/debug/view_skeleton.h"

#include "platform/graphics/immediate_batch.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/pipeline.h"
#include "render/layers/layer_com.h"

namespace Kuvo3::Test {

void ViewSkeleton::PopulateChildren() {
    // Cleared first, so that with no root the bones of an earlier one do not linger.
    childNodes.clear();
    if (rootNode) childNodes = rootNode->GetComponentsInChildren<Transform>(Inactive::Include);
}

std::vector<std::pair<Vec3, Vec3>> ViewSkeleton::Lines() {
    std::vector<std::pair<Vec3, Vec3>> lines;
    if (!rootNode) return lines;
    // Gathered only while empty: bones added later, or those of another root, appear once
    // PopulateChildren runs again.
    if (childNodes.empty()) PopulateChildren();
    for (const Ref<Transform>& node : childNodes) {
        // The root's own parent lies outside the skeleton, so no line leads to it.
        if (!node || node == rootNode || !node->Parent()) continue;
        lines.emplace_back(node->Position(), node->Parent()->Position());
    }
    return lines;
}

namespace {

/// A cube of that edge, lined up with the world's axes.
void AddCube(ImmediateBatch& batch, Vec3 centre, float edge) {
    // Corners lie half an edge from the centre: an edge of 0.1 gives h = 0.05 along each axis.
    const float h = edge / 2;
    const auto at = [&](float x, float y, float z) { return centre + Vec3{x * h, y * h, z * h}; };
    batch.Quad(at(-1, -1, -1), at(1, -1, -1), at(1, 1, -1), at(-1, 1, -1));
    batch.Quad(at(-1, -1, 1), at(-1, 1, 1), at(1, 1, 1), at(1, -1, 1));
    batch.Quad(at(-1, -1, -1), at(-1, 1, -1), at(-1, 1, 1), at(-1, -1, 1));
    batch.Quad(at(1, -1, -1), at(1, -1, 1), at(1, 1, 1), at(1, 1, -1));
    batch.Quad(at(-1, -1, -1), at(-1, -1, 1), at(1, -1, 1), at(1, -1, -1));
    batch.Quad(at(-1, 1, -1), at(1, 1, -1), at(1, 1, 1), at(-1, 1, 1));
}

constexpr Color kRootColour{0, 1, 0, 1}, kBoneColour{0, 0, 1, 1};

}  // namespace

void ViewSkeleton::Draw(ImmediateBatch& batch) {
    if (!rootNode) return;
    if (childNodes.empty()) PopulateChildren();
    for (const Ref<Transform>& node : childNodes) {
        if (!node) continue;
        if (node == rootNode) {
            batch.SetColor(kRootColour);
            AddCube(batch, node->Position(), 0.1f);
            continue;
        }
        batch.SetColor(kBoneColour);
        if (node->Parent()) batch.Line(node->Position(), node->Parent()->Position());
        AddCube(batch, node->Position(), 0.05f);
    }
}

void ViewSkeleton::OnEnable() { Pipeline::Get().afterScene.Add(this, &ViewSkeleton::DrawFor); }

void ViewSkeleton::OnDisable() { Pipeline::Get().afterScene.Remove(this, &ViewSkeleton::DrawFor); }

// Over the views of the scene, as the other overlays of the viewport are drawn.
void ViewSkeleton::DrawFor(Camera& camera, ImmediateBatch& batch) {
    const Ref<LayerCom> layers = World::Com<LayerCom>();
    // Without layers, only the main camera counts as a view.
    const bool isView =
        layers && layers->layers ? layers->CheckRenderCameraWithOutMini(camera) : &camera == Camera::Main().Get();
    if (isView) Draw(batch);
}

}  // namespace Kuvo3::Test
