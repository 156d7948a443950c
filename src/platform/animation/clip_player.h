#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/clip_sampler.h"
#include "platform/scene/scene_object.h"

namespace platform {

/// A clip as one player knows it, and how far it has played.
struct ClipState {
    std::string name;
    Shared<AnimationClip> clip;
    float speed = 1;
    float time = 0;  ///< Seconds. It goes on growing while the clip loops.

    /// 0 at the start and 1 at the end of the first run; always 0 for a clip without length.
    float NormalizedTime() const;
    void SetNormalizedTime(float fraction);

    void Describe(Fields& fields);
};

/// Holds a model's built-in clips and plays one at a time on the hierarchy below its object, in `Phase::Animation`.
/// Disabling it pauses; everything but playing by itself also works while it does not run.
class ClipPlayer final : public Component {
public:
    /// Whether the current clip starts with the component.
    bool playOnStart = true;

    /// Appends a state, or starts the one of that name afresh. The first becomes current. An empty name means the
    /// clip's own.
    void AddClip(Shared<AnimationClip> clip, std::string name = {});

    /// In the order in which they were added.
    const std::vector<ClipState>& States() const { return states_; }

    /// Null when there is none. Good until a clip is added or removed.
    ClipState* FindState(std::string_view name);
    ClipState* CurrentState() { return FindState(current_); }

    /// Makes that state the current one; throws when there is none. `Play` also starts it: from the beginning,
    /// unless it is playing already.
    void SetCurrent(std::string_view name);
    void Play(std::string_view name);
    /// Rewinds, and leaves the objects as they are.
    void Stop();
    /// False again once a clip that does not loop has reached its end.
    bool IsPlaying() const { return playing_; }

    /// Shows the current state at its time, if there is one.
    void Sample();
    /// Shows any clip, the player's own or not, at a time in seconds.
    void Sample(const AnimationClip& clip, float time) { sampler_.Sample(clip, GetTransform(), time); }

    void Describe(Fields& fields) override;

private:
    void OnCreate() override;
    void OnStart() override;
    void Advance();

    std::vector<ClipState> states_;
    std::string current_;
    bool playing_ = false;
    ClipSampler sampler_;
};

}  // namespace platform
