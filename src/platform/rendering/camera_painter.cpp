#include "platform/rendering/camera_painter.h"

#include "platform/base/hasher.h"
#include "platform/base/scoped.h"
#include "platform/graphics/gpu.h"
#include "platform/rendering/environment.h"

namespace platform {
namespace {

bool IsOnLayers(const Component& component, LayerMask mask) { return HasLayer(mask, component.GetObject().Layer()); }

/// False when no renderer is on the layers.
bool AddRenderers(Hasher& hasher, LayerMask mask) {
    bool any = false;
    for (const Ref<Renderer>& renderer : Renderer::Running()) {
        if (!IsOnLayers(*renderer, mask)) continue;
        any = true;
        hasher.Add(renderer->ShapeFingerprint(), renderer->overrides.Fingerprint(), renderer->GetObject().Layer());
        hasher.Add(renderer->castShadows, renderer->receiveShadows);
        for (const Shared<Material>& material : renderer->materials) hasher.Add(material ? material->Fingerprint() : 0);
    }
    return any;
}

void RunStage(CameraPainter::Features features, RenderStage stage, CameraFrame& frame) {
    for (const auto& feature : features) {
        if (!feature->active) continue;
        const Gpu::TargetScope scope(frame.color, frame.view, frame.projection);
        Guarded([&] { feature->Render(stage, frame); });
    }
}

}  // namespace

bool CameraPainter::ShowsSky() const {
    return camera_->background == Camera::Background::Sky && Environment::Get().sky;
}

uint64_t CameraPainter::Fingerprint(const Pipeline& pipeline, Features features) const {
    const Camera& camera = *camera_;
    Hasher hasher;
    hasher.Add(camera.GetTransform().WorldPose(), camera.ProjectionMatrix(), camera.cullingMask, camera.background);
    hasher.Add(camera.backgroundColor, camera.postProcessing, camera.antiAliasing);
    hasher.Add(pipeline.quality.samples, pipeline.quality.shadowResolution, pipeline.quality.wideShadowFilter);
    hasher.Add(ShowsSky() ? Environment::Get().sky->Fingerprint() : 0, overlay.Fingerprint());
    // A camera that only shows the canvas need not follow the lights.
    if (AddRenderers(hasher, camera.cullingMask) || camera.background != Camera::Background::Keep) {
        hasher.Add(pipeline.shadowDistance, Environment::Get().LightingFingerprint());
        for (const Ref<Light>& light : Light::Running()) hasher.Add(light->Fingerprint());
    }
    for (const auto& feature : features) {
        hasher.Add(feature->active);
        if (feature->active) Guarded([&] { hasher.Add(feature->Fingerprint(camera)); });
    }
    return hasher.Value();
}

void CameraPainter::Paint(const Pipeline& pipeline, Features features, const Shared<RenderTarget>& target,
                          int divisor) {
    Camera& camera = *camera_;
    if (painting_) throw Error("The camera \"{}\" cannot draw from inside its own picture", camera.GetName());
    const ScopedValue painting(painting_, true);
    const ScopeExit releaseResources([this] {
        items_.clear();
        visible_.clear();
    });

    const Mat4 view = camera.ViewMatrix(), projection = camera.ProjectionMatrix();
    const Frustum frustum(projection * view);
    CollectItems();
    SortVisibleItems(view, frustum);
    lighting_.Prepare(pipeline, camera, frustum, items_);

    CameraFrame frame{camera, view,     projection,         ChooseCanvas(pipeline, features, target, divisor),
                      {},     visible_, lighting_.Lights(), divisor > 1};
    const Shared<RenderTarget> canvas = frame.color;  // It must keep its depth until the last stage.
    if (!emptyDepth_) emptyDepth_ = MakeShared<Texture2D>(Image(1, 1, {255, 255, 255, 255}), PixelFormat::Linear8);
    frame.depth = canvas != target ? canvas->DepthTexture() : emptyDepth_;

    if (camera.background == Camera::Background::Keep && canvas != target) Gpu::Blit(target, canvas);
    PaintScene(features, frame);
    RunStage(features, RenderStage::PostProcess, frame);
    if (frame.color != target) Gpu::Blit(std::exchange(frame.color, target), target);
    RunStage(features, RenderStage::AfterPostProcess, frame);
}

void CameraPainter::CollectItems() {
    for (const Ref<Renderer>& renderer : Renderer::Running()) {
        if (IsOnLayers(*renderer, camera_->cullingMask)) Guarded([&] { CollectItemsOf(*renderer); });
    }
}

void CameraPainter::CollectItemsOf(Renderer& renderer) {
    DrawItem item{.renderer = renderer, .mesh = renderer.MeshFor(*camera_), .meshToWorld = renderer.MeshToWorld()};
    if (!item.mesh) return;
    item.bounds = renderer.WorldBounds();
    const int partCount = static_cast<int>(item.mesh->subMeshes.size());
    for (int slot = 0; slot < std::ssize(renderer.materials); ++slot) {
        item.material = renderer.materials[slot];
        if (!item.material) continue;
        item.queue = item.material->Queue();
        const bool extra = slot >= partCount;
        for (item.subMesh = extra ? 0 : slot; item.subMesh < (extra ? partCount : slot + 1); ++item.subMesh) {
            if (!item.mesh->subMeshes[item.subMesh].indices.empty()) items_.push_back(item);
        }
    }
}

// Opaque items go from near to far, so that hidden ones are not shaded; the items of one renderer have one depth,
// which keeps them in the order of their slots. Transparent ones go from far to near by the middle of their own part,
// since one figure often holds both the hair behind its head and the face before it.
void CameraPainter::SortVisibleItems(const Mat4& view, const Frustum& frustum) {
    ranks_.clear();
    for (uint32_t i = 0; i < items_.size(); ++i) {
        const DrawItem& item = items_[i];
        if (!frustum.Intersects(item.bounds)) continue;
        const bool transparent = item.queue > kLastOpaqueQueue;
        const Vec3 middle = transparent
                                ? item.meshToWorld.TransformPoint(item.mesh->SubMeshBounds(item.subMesh).Center())
                                : item.bounds.Center();
        const float depth = view.TransformPoint(middle).z;
        if (!IsFinite(depth)) continue;
        ranks_.push_back({item.queue, transparent ? -depth : depth, i});
    }
    std::sort(ranks_.begin(), ranks_.end());
    for (const Rank& rank : ranks_) visible_.push_back(items_[rank.item]);
}

// The scene is drawn on a target of the pipeline's own, which has depth whether or not the camera's has. Only a
// camera with nothing but features to draw, such as the canvas's, is spared the copy.
Shared<RenderTarget> CameraPainter::ChooseCanvas(const Pipeline& pipeline, Features features,
                                                 const Shared<RenderTarget>& target, int divisor) const {
    const Camera& camera = *camera_;
    const bool featuresOnly = visible_.empty() && overlay.IsEmpty() && !ShowsSky();
    if (featuresOnly && !camera.antiAliasing && !camera.postProcessing && divisor == 1) return target;

    const auto needsHighRange = [&](const auto& feature) { return feature->active && feature->NeedsHighRange(camera); };
    const bool highRange = target->Format() != PixelFormat::Srgb8 || std::ranges::any_of(features, needsHighRange);
    const Vec2Int size{std::max(target->Size().x / divisor, 1), std::max(target->Size().y / divisor, 1)};
    return RenderTarget::Take({.size = size,
                               .format = highRange ? PixelFormat::Half : PixelFormat::Srgb8,
                               .depth = true,
                               .samples = camera.antiAliasing ? pipeline.quality.samples : 1},
                              "Scene");
}

void CameraPainter::PaintScene(Features features, CameraFrame& frame) {
    const Gpu::TargetScope scope(frame.color, frame.view, frame.projection);
    const bool keep = frame.camera.background == Camera::Background::Keep;
    Gpu::Clear(keep ? std::nullopt : std::optional(frame.camera.backgroundColor));
    // Features that draw before the sky see the background colour where the sky will be, so the colour is cleared
    // even where the sky is drawn over; the sky itself is spared when a feature hides all of it.
    const auto coversSky = [&](const auto& feature) {
        bool covers = false;
        if (feature->active) Guarded([&] { covers = feature->CoversSky(frame.camera); });
        return covers;
    };
    const bool drawsSky = ShowsSky() && !std::ranges::any_of(features, coversSky);

    const auto transparent = std::ranges::upper_bound(visible_, kLastOpaqueQueue, {}, &DrawItem::queue);
    RunStage(features, RenderStage::BeforeOpaque, frame);
    DrawItems({visible_.begin(), transparent});
    RunStage(features, RenderStage::AfterOpaque, frame);
    if (drawsSky) Guarded([this] { DrawSky(); });
    RunStage(features, RenderStage::AfterSky, frame);
    DrawItems({transparent, visible_.end()});
    RunStage(features, RenderStage::AfterTransparent, frame);
    if (!overlay.IsEmpty()) Guarded([this] { overlay.Draw(); });
}

void CameraPainter::DrawItems(std::span<const DrawItem> items) {
    for (const DrawItem& item : items) {
        if (item.renderer) Guarded([&] { lighting_.Draw(item); });
    }
}

// An orthographic camera looks in one direction only, so it is given the sky of its field of view.
void CameraPainter::DrawSky() {
    const Transform& eye = camera_->GetTransform();
    const float height = std::tan(ToRadians(Clamp(camera_->fieldOfView, 0.01f, 179)) / 2);
    const Vec3 right = eye.Right() * (height * camera_->Aspect()), up = eye.Up() * height;
    Environment& environment = Environment::Get();
    environment.DrawSky(*environment.sky, {{ToVec4(right), ToVec4(up), Vec4{}, ToVec4(eye.Forward(), 1)}});
}

}  // namespace platform
