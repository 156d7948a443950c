#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/base/event.h"
#include "platform/rendering/render_feature.h"

namespace platform {

class ImmediateBatch;

/// What a picture may cost.
struct RenderQuality {
    int samples = 4;  ///< Per pixel, against jagged edges.
    int shadowResolution = 1024;
    bool wideShadowFilter = false;  ///< Nine taps instead of four: softer, and twice the work.

    /// Levels 0 to 2. A level beyond them is the nearest one.
    static RenderQuality Preset(int level);
};

/// Draws the running cameras once a frame, after the late updates. A camera whose picture would be the same is not
/// drawn again, and nothing is drawn while the device is switched off; the events are raised all the same.
class Pipeline {
public:
    static Pipeline& Get();

    Pipeline();
    ~Pipeline();

    RenderQuality quality;
    /// How far from the camera shadows reach, in metres. It belongs to the scene, so no quality level changes it.
    float shadowDistance = 50;

    /// Before anything about the camera or the scene is read.
    Event<Camera&> beginCamera;
    /// Collects what is drawn over the camera's scene objects, ahead of post-processing. Listeners add all of it in
    /// every frame, without drawing it, and the pipeline notices by itself whether it has changed.
    Event<Camera&, ImmediateBatch&> afterScene;
    /// The camera's target holds its picture.
    Event<Camera&> endCamera;

    /// Appends a feature, which lives as long as the pipeline. Within a stage, features run in this order.
    template <std::derived_from<RenderFeature> T, class... Args>
    T& AddFeature(Args&&... args) {
        return static_cast<T&>(*features_.emplace_back(std::make_unique<T>(std::forward<Args>(args)...)));
    }

    /// The first feature whose class name, without its namespace, contains the text; null when there is none.
    RenderFeature* FindFeature(std::string_view partOfTypeName) const;

    /// The first feature that is a `T`; null when there is none.
    template <class T>
    T* FindFeature() const {
        for (const auto& feature : features_) {
            if (T* match = dynamic_cast<T*>(feature.get())) return match;
        }
        return nullptr;
    }

    /// Has every camera drawn in the next frame, for a change that no fingerprint covers.
    void Invalidate() { ++epoch_; }

    /// How many pictures have really been drawn so far.
    int64_t PicturesDrawn() const { return picturesDrawn_; }

    /// The frame's drawing. The runtime calls it.
    void DrawCameras();

    /// Draws now, in the order of the frame, every camera whose target holds an older picture while nobody watches the
    /// screen (`DraftSettings::unwatched`), so that the screen and their targets show this frame. The host calls it
    /// before it reads the screen.
    void DrawHeldPictures();

    /// See `Camera::Render`.
    void Render(Camera& camera);

private:
    struct View;

    View& ViewOf(Camera& camera);
    void Run(Camera& camera, std::span<const Ref<Camera>> earlier, bool always);
    void Refresh(View& view, std::span<const Ref<Camera>> earlier, bool always);
    uint64_t Fingerprint(const View& view) const;
    void Paint(View& view, const Shared<RenderTarget>& target, uint64_t fingerprint);
    /// Counts the picture as drawn while leaving the target's older one there, to be finished as a draft is.
    void Hold(View& view, const Shared<RenderTarget>& target, uint64_t fingerprint);

    std::vector<std::unique_ptr<RenderFeature>> features_;
    std::vector<std::unique_ptr<View>> views_;
    std::vector<Ref<Camera>> cameras_;  // This frame's, in drawing order.
    uint64_t epoch_ = 0;
    int64_t picturesDrawn_ = 0;
    int64_t frame_ = 0;  // Counts the frames drawn, so that a view knows whether it changed in the one before.
};

/// Gives a new pipeline the features that every engine has. They must not call `Pipeline::Get` while they are made.
void AddStandardFeatures(Pipeline& pipeline);

}  // namespace platform
