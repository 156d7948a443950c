#pragma once

#include <functional>
#include <memory>

#include "platform/base/resource.h"
#include "platform/math/color.h"
#include "platform/scene/transform.h"

// A tween takes a value from what it is when the delay has passed to a goal, a step in every frame after the updates.
// It runs on its own, whatever becomes of routines or of its handle, until it completes, is stopped, fails, or its
// target is gone. Where several write one value, the latest wins.
//
//     TweenPosition(camera, home, {.seconds = 0.3f, .onComplete = [self] { self->OnArrived(); }});

namespace platform {

enum class Ease { Linear, In, Out, InOut };

struct TweenOptions {
    float seconds = 0;
    float delay = 0;
    Ease ease = Ease::Out;
    /// After each step, the last one included.
    std::function<void()> onStep = {};
    /// Once all tweens have taken their step of that frame. Never for a tween that was stopped.
    std::function<void()> onComplete = {};
};

/// The object or resource that a tween belongs to. It is not kept alive.
class TweenTarget {
public:
    TweenTarget(const Object& object) : object_(object) {}
    TweenTarget(const Object* object) : object_(object) {}
    template <class T>
    TweenTarget(const Ref<T>& object) : object_(object) {}
    template <class T>
    TweenTarget(const Shared<T>& resource) : resource_(resource) {}

    bool IsAlive() const { return object_ || !resource_.expired(); }
    bool operator==(const TweenTarget& other) const;

private:
    Ref<const Object> object_;
    std::weak_ptr<const Resource> resource_;
};

namespace detail {
struct Tween;
/// The frame loop's call.
void StepTweens();
}  // namespace detail

/// Names a tween without owning it. An empty handle, or one whose tween is over, does nothing.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<detail::Tween> tween) : tween_(std::move(tween)) {}

    bool IsRunning() const;
    /// Leaves the value where it is.
    void Stop();

private:
    std::weak_ptr<detail::Tween> tween_;
};

// These belong to the transform. Position and rotation are the world's, and rotations take the shortest way.
TweenHandle TweenPosition(Ref<Transform> transform, Vec3 to, TweenOptions options);
TweenHandle TweenRotation(Ref<Transform> transform, Quat to, TweenOptions options);
TweenHandle TweenLocalScale(Ref<Transform> transform, Vec3 to, TweenOptions options);
/// Turns to face `point` as it is seen from where the transform stands when the tween begins.
TweenHandle TweenLookAt(Ref<Transform> transform, Vec3 point, Vec3 up, TweenOptions options);

// These go from a given value. `set` is only called while the target lives.
TweenHandle TweenFloat(TweenTarget target, float from, float to, std::function<void(float)> set, TweenOptions options);
TweenHandle TweenColor(TweenTarget target, Color from, Color to, std::function<void(Color)> set, TweenOptions options);

/// Stops every tween of the target without completing it.
void StopTweens(const TweenTarget& target);

}  // namespace platform
