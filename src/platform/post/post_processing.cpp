/*
 * Runs the post-processing steps on a camera's frame, each working on what the steps before it
 * left in `frame.color`. The settings come from the blended volume profile, which each entry point
 * asks for anew. Both fingerprinting and drawing may update a camera's entry in `trails_`, so the
 * update has to tolerate several calls in one frame.
 */
#include "platform/post/post_processing.h"

#include "platform/base/hasher.h"
#include "platform/post/blurs.h"
#include "platform/post/finish.h"
#include "platform/post/light_effects.h"
#include "platform/post/volume.h"
#include "platform/runtime/clock.h"

namespace platform {

using namespace post;

uint64_t PostProcessing::Fingerprint(const Camera& camera) {
    if (!camera.postProcessing) return 0;
    const VolumeProfile& effects = VolumeStack::Blend();
    Hasher hasher;
    hasher.Add(effects.Fingerprint(), LightEffectsFingerprint());
    // A camera that has just stopped is drawn once more, sharp.
    if (effects.GetOrInitial<MotionBlur>().intensity.Get() > 0) hasher.Add(PreviousView(camera));
    return hasher.Value();
}

bool PostProcessing::NeedsHighRange(const Camera& camera) {
    if (!camera.postProcessing) return false;
    const VolumeProfile& effects = VolumeStack::Blend();
    return effects.GetOrInitial<Bloom>().intensity.Get() > 0 ||
           effects.GetOrInitial<Tonemapping>().mode.Get() != Tonemapping::Mode::None ||
           effects.GetOrInitial<DepthOfField>().mode.Get() != DepthOfField::Mode::Off ||
           effects.GetOrInitial<ColorAdjustments>().postExposure.Get() != 0;
}

void PostProcessing::Render(RenderStage stage, CameraFrame& frame) {
    if (stage != RenderStage::PostProcess || !frame.camera.postProcessing) return;
    const VolumeProfile& effects = VolumeStack::Blend();

    DrawHaze(frame);
    frame.color = Defocus(PictureOf(frame), effects.GetOrInitial<DepthOfField>());
    if (const auto* shutter = effects.Find<MotionBlur>()) {
        frame.color = BlurMotion(PictureOf(frame), PreviousView(frame.camera), *shutter);
    }
    // Comes after both blurs, so that they do not smear the flares.
    DrawFlares(PictureOf(frame));
    Finish(frame, effects);
}

Mat4 PostProcessing::PreviousView(const Camera& camera) {
    const int64_t now = Clock::Frame();
    const Mat4 view = camera.ViewMatrix();
    // In frame 10, a trail last touched in frame 9 stays and one from frame 8 goes.
    std::erase_if(trails_, [&](const Trail& trail) { return trail.frame < now - 1; });

    const auto trail = std::ranges::find(trails_, camera.InstanceId(), &Trail::camera);
    // A camera without a trail gets its current view as the previous one, which means no motion.
    if (trail == trails_.end()) return trails_.emplace_back(camera.InstanceId(), now, view, view).previousView;
    // Only the first call in a frame shifts the views; shifting again would lose the previous
    // frame's view.
    if (std::exchange(trail->frame, now) != now) trail->previousView = trail->view;
    trail->view = view;
    return trail->previousView;
}

}  // namespace platform
