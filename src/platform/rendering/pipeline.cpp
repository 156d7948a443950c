#include "platform/rendering/pipeline.h"

#include "platform/base/hasher.h"
#include "platform/base/scoped.h"
#include "platform/base/type_name.h"
#include "platform/graphics/gpu.h"
#include "platform/rendering/camera_painter.h"
#include "platform/rendering/drafts.h"
#include "platform/runtime/clock.h"

namespace platform {

/// A camera, and what is known about the picture that its target holds.
struct Pipeline::View {
    explicit View(Camera& camera) : camera(camera), painter(camera) {}

    Ref<Camera> camera;
    CameraPainter painter;
    uint64_t fingerprint = 0;
    uint64_t targetVersion = 0;   // Differs from the target's own once somebody else has drawn there.
    bool skipped = false;         // In this frame.
    bool draft = false;           // The next picture is a draft, and then the target holds one.
    bool stale = false;           // The target holds an older picture, kept while the camera was unseen.
    double changedAt = 0;         // When the picture last changed, on the unscaled clock.
    int64_t changedInFrame = -2;  // The pipeline's frame in which it last changed.
};

RenderQuality RenderQuality::Preset(int level) {
    constexpr RenderQuality kPresets[] = {{1, 512}, {4, 1024}, {4, 2048, true}};
    return kPresets[Clamp(level, 0, 2)];
}

Pipeline& Pipeline::Get() { return EngineLocal<Pipeline>(); }

DraftSettings& Drafts() { return EngineLocal<DraftSettings>(); }

void DraftWhileMoving(Camera& camera) {
    std::erase_if(Drafts().cameras, [](const Ref<Camera>& known) { return !known; });
    if (std::ranges::find(Drafts().cameras, Ref<Camera>(camera)) == Drafts().cameras.end()) {
        Drafts().cameras.emplace_back(camera);
    }
}

void ShowsOnScreen(Camera& camera, bool shown) {
    std::vector<Ref<Camera>>& unseen = Drafts().unseen;
    std::erase_if(unseen, [&](const Ref<Camera>& known) { return !known || known == Ref<Camera>(camera); });
    if (!shown) unseen.emplace_back(camera);
}

TakenPicture::TakenPicture(Camera& camera) : camera_(camera) { Drafts().taking.push_back(camera_); }

TakenPicture::~TakenPicture() {
    std::vector<Ref<Camera>>& taking = Drafts().taking;
    if (const auto mine = std::ranges::find(taking, camera_); mine != taking.end()) taking.erase(mine);
}

void FinishDraft(Camera& camera) {
    if (std::ranges::find(Drafts().drafted, Ref<Camera>(camera)) != Drafts().drafted.end()) camera.Render();
}

Pipeline::Pipeline() { AddStandardFeatures(*this); }
Pipeline::~Pipeline() = default;

RenderFeature* Pipeline::FindFeature(std::string_view partOfTypeName) const {
    for (const auto& feature : features_) {
        const RenderFeature& candidate = *feature;
        if (TypeName(typeid(candidate)).find(partOfTypeName) != std::string::npos) return feature.get();
    }
    return nullptr;
}

void Pipeline::DrawCameras() {
    ++frame_;
    std::erase_if(views_, [](const auto& view) { return !view->camera; });
    cameras_ = Camera::Running();
    std::ranges::sort(cameras_, {}, [](const Ref<Camera>& camera) { return std::pair(camera->order, camera); });
    for (size_t i = 0; i < cameras_.size(); ++i) {
        const Ref<Camera> camera = cameras_[i];
        if (camera && camera->IsRunning()) Guarded([&] { Run(*camera, std::span(cameras_).first(i), false); });
    }
}

void Pipeline::DrawHeldPictures() {
    if (!Drafts().unwatched || std::ranges::none_of(views_, [](const auto& view) { return view->stale; })) return;
    const ScopedValue watched(Drafts().unwatched, false);
    for (size_t i = 0; i < cameras_.size(); ++i) {
        const Ref<Camera> camera = cameras_[i];
        if (camera && camera->IsRunning()) Guarded([&] { Run(*camera, std::span(cameras_).first(i), false); });
    }
}

void Pipeline::Render(Camera& camera) { Run(camera, {}, true); }

Pipeline::View& Pipeline::ViewOf(Camera& camera) {
    const auto known = std::ranges::find(views_, Ref<Camera>(camera), &View::camera);
    return known != views_.end() ? **known : *views_.emplace_back(std::make_unique<View>(camera));
}

void Pipeline::Run(Camera& camera, std::span<const Ref<Camera>> earlier, bool always) {
    View& view = ViewOf(camera);
    view.painter.overlay.Reset();
    beginCamera.Raise(camera);
    if (view.camera) afterScene.Raise(camera, view.painter.overlay);
    if (view.camera && Gpu::IsEnabled()) Guarded([&] { Refresh(view, earlier, always); });
    endCamera.Raise(camera);
}

void Pipeline::Refresh(View& view, std::span<const Ref<Camera>> earlier, bool always) {
    const Shared<RenderTarget> target = view.camera->target ? view.camera->target : Gpu::ScreenTarget();
    uint64_t fingerprint = Fingerprint(view);
    const bool same = fingerprint == view.fingerprint && target->Version() == view.targetVersion;
    // A draft stands until the picture has been still for a moment, and is then drawn again in full; while a gesture
    // holds the view it stands until the gesture ends, since a full picture takes many frames' time on a slow device
    // and the next move of a finger that rested would wait for it.
    const double now = Clock::UnscaledTime();
    const DraftSettings& drafts = Drafts();
    const bool unseen = std::ranges::find(drafts.unseen, view.camera) != drafts.unseen.end();
    // A camera that comes into sight with an older picture shows the one of now at once, in full.
    const bool uncovered = view.stale && !unseen;
    const bool held = drafts.held > 0 || std::ranges::find(drafts.taking, view.camera) != drafts.taking.end();
    // While nobody watches, a changed picture waits to be read, and nothing settles.
    if (!always && drafts.unwatched && !held) {
        view.skipped = true;
        if (!same) Hold(view, target, fingerprint);
        return;
    }
    const bool settling = view.draft && !held && (drafts.gesture || now - view.changedAt < drafts.settleSeconds);
    view.skipped = !always && same && !uncovered && (!view.draft || settling);
    if (view.skipped) return;
    const bool changedBefore = view.changedInFrame + 1 >= frame_;
    if (!same) {
        view.changedAt = now;
        view.changedInFrame = frame_;
    }
    const bool cheaper = !always && !same && !uncovered && drafts.enabled && !held &&
                         std::ranges::find(drafts.cameras, view.camera) != drafts.cameras.end();
    // Nobody looks at an unseen camera's picture while it changes, so its target keeps the last one until it settles.
    if (cheaper && unseen) {
        Hold(view, target, fingerprint);
        return;
    }
    // A change on its own, an edit or an outline, is drawn in full at once: a draft would flash blurred for a moment.
    // Only a picture that goes on changing, or that a gesture moves, is worth drafting.
    const bool draft = cheaper && (changedBefore || drafts.gesture);

    // What a camera draws over still has its last picture on it, so the cameras beneath must draw again first.
    const auto sharesTarget = [&](const Ref<Camera>& other) { return other && other->target == view.camera->target; };
    if (view.camera->background == Camera::Background::Keep) {
        for (const Ref<Camera>& other : earlier) {
            if (!sharesTarget(other) || !std::exchange(ViewOf(*other).skipped, false)) continue;
            Paint(ViewOf(*other), target, Fingerprint(ViewOf(*other)));
            fingerprint = Fingerprint(view);
        }
    }
    view.draft = draft;
    Paint(view, target, fingerprint);
    for (const Ref<Camera>& other : earlier) {
        if (sharesTarget(other)) ViewOf(*other).targetVersion = target->Version();
    }
}

uint64_t Pipeline::Fingerprint(const View& view) const {
    Hasher hasher;
    hasher.Add(epoch_, view.painter.Fingerprint(*this, features_));
    // When a camera stops, the others on its target must draw to be rid of its picture.
    for (const Ref<Camera>& other : cameras_) {
        if (other && other->target == view.camera->target) hasher.Add(other.InstanceId());
    }
    return hasher.Value();
}

void Pipeline::Hold(View& view, const Shared<RenderTarget>& target, uint64_t fingerprint) {
    std::vector<Ref<Camera>>& drafted = Drafts().drafted;
    if (std::ranges::find(drafted, view.camera) == drafted.end()) drafted.push_back(view.camera);
    view.draft = view.stale = true;
    view.skipped = true;
    view.fingerprint = fingerprint;
    view.targetVersion = target->Version();
}

// A picture that fails counts as drawn, so that its error is not logged in every frame.
void Pipeline::Paint(View& view, const Shared<RenderTarget>& target, uint64_t fingerprint) {
    std::vector<Ref<Camera>>& drafted = Drafts().drafted;
    std::erase_if(drafted, [&](const Ref<Camera>& camera) { return !camera || camera == view.camera; });
    if (view.draft) drafted.push_back(view.camera);
    if (view.draft) {
        RenderQuality full = quality;
        quality.samples = 1;
        const ScopeExit restore([&] { quality = full; });
        Guarded([&] { view.painter.Paint(*this, features_, target, std::max(Drafts().divisor, 1)); });
    } else {
        Guarded([&] { view.painter.Paint(*this, features_, target); });
    }
    view.stale = false;
    view.fingerprint = fingerprint;
    view.targetVersion = target->Version();
    ++picturesDrawn_;
}

}  // namespace platform
