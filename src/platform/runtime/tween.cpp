/*
 * Runs tweens from one list per engine that owns them, while handles hold only weak pointers. The
 * Tween functions wrap their setter in a closure over progress and pass it to Start, which adds it
 * to the list. Once a frame StepTweens moves each running tween on, then completes those that
 * arrived, and last erases those that are over or have lost their target. Stopping merely sets a
 * flag, so it can be done from inside any callback.
 */
#include "platform/runtime/tween.h"

#include "platform/base/engine_local.h"
#include "platform/runtime/clock.h"

namespace platform {

struct detail::Tween {
    TweenTarget target;
    /// Takes the eased progress, which is exactly 1 in the last step.
    std::function<void(float)> apply;
    TweenOptions options;
    double elapsed = 0;
    // Set by the last step, but the tween still counts as running until the completion pass, so
    // another tween's callback can stop it in between and onComplete is then skipped.
    bool arrived = false;
    bool over = false;

    bool IsRunning() const { return !over && target.IsAlive(); }
};

namespace {

using detail::Tween;

/// So that the rounding of frame times does not add a frame to a tween.
constexpr double kTimeTolerance = 1e-5;

struct Tweens {
    std::vector<std::shared_ptr<Tween>> all;
};

// Expects t from 0 to 1. Halfway, at 0.5, In gives 0.25, Out 0.75 and Linear 0.5.
float Eased(Ease ease, float t) {
    switch (ease) {
        case Ease::In: return t * t;
        case Ease::Out: return t * (2 - t);
        case Ease::InOut: return SmoothStep(t);
        case Ease::Linear: break;
    }
    return t;
}

void Step(Tween& tween) {
    tween.elapsed += Clock::DeltaTime();
    const TweenOptions& options = tween.options;
    const double time = tween.elapsed - options.delay;
    // Nothing is applied during the delay, so the start value is not read yet either.
    if (time < 0) return;
    // A duration of 0 arrives in the first step after the delay, so the division below is never by
    // zero. With a delay of 0.5 and 1 second, an elapsed 0.75 gives progress 0.25, which Out eases
    // to 0.4375.
    tween.arrived = !(time + kTimeTolerance < options.seconds);
    tween.apply(tween.arrived ? 1 : Eased(options.ease, static_cast<float>(time / options.seconds)));
    // Checked again because apply may have stopped the tween or destroyed its target.
    if (options.onStep && tween.IsRunning()) options.onStep();
}

TweenHandle Start(TweenTarget target, std::function<void(float)> apply, TweenOptions options) {
    if (!target.IsAlive()) throw Error("A tween needs a target that exists");
    return TweenHandle(EngineLocal<Tweens>().all.emplace_back(
        std::make_shared<Tween>(Tween{std::move(target), std::move(apply), std::move(options)})));
}

template <class T>
T Blend(T from, T to, float t) {
    // Returns the goal itself, so that no rounding of the interpolation is left in the final
    // value.
    if (t == 1) return to;
    if constexpr (std::same_as<T, Quat>) {
        return Slerp(from, to, t);
    } else {
        return Lerp(from, to, t);
    }
}

/// Reads the start and asks for the goal in the first step.
template <class T, class Goal>
TweenHandle StartOn(Ref<Transform> transform, T (Transform::*get)() const, void (Transform::*set)(T), Goal goal,
                    TweenOptions options) {
    // The closure carries its own state between steps, hence mutable: begun turns true in the
    // first call, and from and to stay fixed after it.
    const auto apply = [=, begun = false, from = T(), to = T()](float t) mutable {
        if (!std::exchange(begun, true)) from = (*transform.*get)(), to = goal();
        (*transform.*set)(Blend(from, to, t));
    };
    return Start(transform, apply, std::move(options));
}

}  // namespace

bool TweenTarget::operator==(const TweenTarget& other) const {
    // Both halves must match; a target made from an object has no resource, and the reverse.
    return object_ == other.object_ && resource_.lock() == other.resource_.lock();
}

bool TweenHandle::IsRunning() const {
    const auto tween = tween_.lock();
    return tween && tween->IsRunning();
}

void TweenHandle::Stop() {
    if (const auto tween = tween_.lock()) tween->over = true;
}

TweenHandle TweenPosition(Ref<Transform> transform, Vec3 to, TweenOptions options) {
    const auto goal = [to] { return to; };
    return StartOn(transform, &Transform::Position, &Transform::SetPosition, goal, std::move(options));
}

TweenHandle TweenRotation(Ref<Transform> transform, Quat to, TweenOptions options) {
    const auto goal = [to] { return to; };
    return StartOn(transform, &Transform::Rotation, &Transform::SetRotation, goal, std::move(options));
}

TweenHandle TweenLocalScale(Ref<Transform> transform, Vec3 to, TweenOptions options) {
    const auto goal = [to] { return to; };
    return StartOn(transform, &Transform::LocalScale, &Transform::SetLocalScale, goal, std::move(options));
}

TweenHandle TweenLookAt(Ref<Transform> transform, Vec3 point, Vec3 up, TweenOptions options) {
    const auto goal = [=] {
        // Runs in the first step, so it uses the position that the transform has after the delay.
        const Vec3 direction = Normalize(point - transform->Position());
        // A point at the transform's own position gives no direction to face, so the present
        // rotation becomes the goal.
        return direction == kZero ? transform->Rotation() : Quat::Look(direction, up);
    };
    return StartOn(transform, &Transform::Rotation, &Transform::SetRotation, goal, std::move(options));
}

TweenHandle TweenFloat(TweenTarget target, float from, float to, std::function<void(float)> set, TweenOptions options) {
    const auto apply = [=](float t) { set(Blend(from, to, t)); };
    return Start(std::move(target), apply, std::move(options));
}

TweenHandle TweenColor(TweenTarget target, Color from, Color to, std::function<void(Color)> set, TweenOptions options) {
    const auto apply = [=](float t) { set(Blend(from, to, t)); };
    return Start(std::move(target), apply, std::move(options));
}

void StopTweens(const TweenTarget& target) {
    // Only marks them and erases nothing, which keeps the indices in StepTweens valid when a
    // callback calls this.
    for (const auto& tween : EngineLocal<Tweens>().all) tween->over |= tween->target == target;
}

void detail::StepTweens() {
    auto& all = EngineLocal<Tweens>().all;
    // By index, because callbacks start further tweens. Those take their first step in the next frame.
    const size_t count = all.size();
    for (size_t i = 0; i < count; ++i) {
        // The reference survives growth of the list, since the vector holds pointers and the tween
        // itself does not move.
        Tween& tween = *all[i];
        if (tween.IsRunning() && !Guarded([&] { Step(tween); })) tween.over = true;
    }
    for (size_t i = 0; i < count; ++i) {
        Tween& tween = *all[i];
        if (!tween.arrived || !tween.IsRunning()) continue;
        // Set before the callback, so that its handle already reads as not running there and a
        // callback that throws is not called again.
        tween.over = true;
        if (tween.options.onComplete) Guarded(tween.options.onComplete);
    }
    std::erase_if(all, [](const auto& tween) { return !tween->IsRunning(); });
}

}  // namespace platform
