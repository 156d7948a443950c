#include "platform/canvas/canvas_feature.h"

#include "platform/base/scoped.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/canvas_batches.h"
#include "platform/graphics/gpu.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/drafts.h"

namespace platform {
namespace {

/// Flat canvases ignore depth; this only has to hold their turned and lifted parts.
constexpr float kFlatDepthRange = 10000;

struct BareScreen {
    uint64_t fingerprint = Hasher().Value();
    uint64_t targetVersion = 0;
};

Ref<Camera> LastScreenCamera() {
    Ref<Camera> last;
    for (const Ref<Camera>& camera : Camera::Running()) {
        if (camera->target) continue;
        if (!last || std::pair(last->order, last) < std::pair(camera->order, camera)) last = camera;
    }
    return last;
}

/// A null camera stands for the screen without one.
bool IsDrawnBy(const Canvas& canvas, const Camera* camera) {
    if (canvas.mode == Canvas::Mode::World) return camera && HasLayer(camera->cullingMask, canvas.GetObject().Layer());
    return (canvas.mode == Canvas::Mode::Camera && canvas.camera ? canvas.camera : LastScreenCamera()).Get() == camera;
}

uint64_t FingerprintFor(const Camera* camera) {
    Hasher sum;
    for (const Ref<Canvas>& canvas : Canvas::All()) {
        if (IsDrawnBy(*canvas, camera)) sum.Add(canvas->Fingerprint());
    }
    return sum.Value();
}

/// Whether the screen shows a draft now, the picture of a moving view that is drawn again in full once it stands, and
/// nothing takes its pictures away.
bool ShowsDraft(const Shared<RenderTarget>& target) {
    const DraftSettings& drafts = Drafts();
    if (drafts.held > 0 || target != Gpu::ScreenTarget()) return false;
    return std::ranges::any_of(drafts.drafted, [&](const Ref<Camera>& camera) {
        return camera && std::ranges::find(drafts.unseen, camera) == drafts.unseen.end();
    });
}

void DrawFlat(const Camera* camera, const Shared<RenderTarget>& target) {
    const Vec2 size = ToVec2(target->Size());
    const Mat4 projection = Mat4::Orthographic(0, size.x, 0, size.y, -kFlatDepthRange, kFlatDepthRange);
    // What the still screen shows is drawn graphic by graphic; while a view moves, the canvases that stand still over
    // it are laid from pictures of their own.
    const ScopedValue quick(QuickFlat(),
                            ShowsDraft(target) ? std::optional(QuickFlatDrawing{target, projection}) : std::nullopt);
    for (const Ref<Canvas>& canvas : Canvas::All()) {
        if (canvas->mode == Canvas::Mode::World || !IsDrawnBy(*canvas, camera)) continue;
        const Gpu::TargetScope pixels(target, {}, projection);
        canvas->Draw();
    }
}

void DrawInWorld(const Camera& camera) {
    std::vector<Ref<Canvas>> seen;
    for (const Ref<Canvas>& canvas : Canvas::All()) {
        if (canvas->mode == Canvas::Mode::World && IsDrawnBy(*canvas, &camera)) seen.push_back(canvas);
    }
    std::ranges::stable_sort(seen, {}, [eye = camera.GetTransform().Position()](const Ref<Canvas>& canvas) {
        return std::pair(canvas->order, -Distance(eye, canvas->GetTransform().Position()));
    });
    for (const Ref<Canvas>& canvas : seen) canvas->Draw();
}

}  // namespace

uint64_t CanvasFeature::Fingerprint(const Camera& camera) { return FingerprintFor(&camera); }

void CanvasFeature::Render(RenderStage stage, CameraFrame& frame) {
    if (stage == RenderStage::AfterTransparent) DrawInWorld(frame.camera);
    if (stage == RenderStage::AfterPostProcess) DrawFlat(&frame.camera, frame.color);
}

void DrawCanvasesWithoutCamera() {
    if (!Gpu::IsEnabled() || LastScreenCamera()) return;
    BareScreen& shown = EngineLocal<BareScreen>();
    const uint64_t fingerprint = FingerprintFor(nullptr);
    // An engine that has never had a canvas must not make a device for this.
    const bool same = std::exchange(shown.fingerprint, fingerprint) == fingerprint;
    if (same && (fingerprint == Hasher().Value() || shown.targetVersion == Gpu::ScreenTarget()->Version())) return;

    const Shared<RenderTarget>& screen = Gpu::ScreenTarget();
    {
        const Gpu::TargetScope scope(screen);
        Gpu::Clear(kBlack);
    }
    DrawFlat(nullptr, screen);
    shown.targetVersion = screen->Version();
}

}  // namespace platform
