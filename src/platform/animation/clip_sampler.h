#pragma once

#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/scene/transform.h"

namespace platform {

class SkinnedMeshRenderer;

/// Poses a hierarchy with a clip. It looks the clip's paths up once, and again only when the clip is another or was
/// edited, the root is another, or an animated object was destroyed. Keep one, and sampling neither searches nor
/// allocates; a bone that is re-parented in between stays animated.
class ClipSampler {
public:
    /// Writes what the clip has curves for and leaves everything else, on inactive objects too. Paths that lead
    /// nowhere are skipped.
    void Sample(const AnimationClip& clip, Transform& root, float time);

    /// Has the paths looked up again, after objects were added or renamed.
    void Unbind() { clipVersion_ = 0; }

private:
    /// A curve of the bound clip, and the place that its value goes to.
    struct Input {
        const Curve* curve;
        int slot;
        size_t segment = 0;
    };

    struct Target {
        Ref<Transform> transform;
        std::vector<Input> placement;
        unsigned slots = 0;  // A bit for each that `placement` fills.
        Ref<SkinnedMeshRenderer> skin;
        std::vector<Input> shapes;
    };

    bool IsBoundTo(const AnimationClip& clip, Transform& root) const;
    void Bind(const AnimationClip& clip, Transform& root);
    static Target BindTrack(const AnimationClip::Track& track, Transform& transform);
    static void Place(Target& target, float time);

    uint64_t clipVersion_ = 0;  // No two clips share one, so a match also proves that the curves are still there.
    Ref<Transform> root_;
    std::vector<Target> targets_;
};

}  // namespace platform
