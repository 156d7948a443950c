#pragma once

#include <optional>
#include <span>
#include <vector>

#include "core/prelude.h"

namespace KuvoLab {

/// The editor's timer, in seconds of engine time. Tasks outlast scene loads, and end with their target.
///
///     playback = Timer::SetInterval(1 / 24.0f, {this, &Player::Step}, true, Timer::kUntilCancelled);
///
/// A task runs at most once per frame and counts its next interval from that frame, so late runs are not made up. A
/// callback may schedule and cancel freely, and its failure is logged.
class Timer final : public Component {
public:
    static constexpr int kUntilCancelled = -1;

    /// What a task calls: nothing, a function, or a target with a member function or a lambda. Two are equal as two
    /// `Listener`s are.
    struct Callback {
        Callback(std::nullptr_t = nullptr) {}
        template <std::invocable Function>
        Callback(Function function) : listener(std::in_place, std::move(function)) {}
        template <class Target, class Function>
        Callback(Target* target, Function function)
            : listener(std::in_place, target, std::move(function)), targetType(&typeid(*target)) {}

        bool operator==(const Callback& other) const { return listener == other.listener; }

        std::optional<Listener<>> listener;
        const std::type_info* targetType = &typeid(void);
    };

    struct TimerTask {
        uint64_t ID = 0;
        float lifeCycle = 0;  ///< The interval.
        double expirationTime = 0;
        int64_t times = 0;  ///< Runs left. From 0 down, it repeats until it is cancelled.
        Callback func;

        /// How much of the interval has passed, from 0 to 1.
        float progress() const;
    };

    /// The task's id, which is never used again. With `immediate`, the first of the runs happens before this returns.
    static uint64_t SetInterval(float interval, Callback func, bool immediate = false, int times = kUntilCancelled);
    static uint64_t SetTimeout(float delay, Callback func) { return SetInterval(delay, std::move(func), false, 1); }
    /// Runs `func` once on the next pass, however often it is asked for until then.
    static void CallerLate(const Callback& func);

    /// Copies of the waiting tasks that match.
    static std::optional<TimerTask> GetTimer(uint64_t ID);
    static std::vector<TimerTask> GetTimer(const Callback& func);
    template <class Target>
    requires std::is_class_v<Target>
    static std::vector<TimerTask> GetTimer(const Target* target) {
        return Find(
            [target](const TimerTask& task) { return task.func.listener && task.func.listener->IsOwnedBy(target); });
    }

    /// Cancel the tasks that match: by id, by callback, by target, or by the target's class.
    static void ClearTimer(uint64_t ID);
    static void ClearTimer(const Callback& func) { ClearTimers(GetTimer(func)); }
    template <class Target>
    requires std::is_class_v<Target>
    static void ClearTimer(const Target* target) { ClearTimers(GetTimer(target)); }
    template <class T>
    static void ClearTimer() {
        ClearTimers(Find([](const TimerTask& task) { return *task.func.targetType == typeid(T); }));
    }
    static void ClearTimers(std::span<const TimerTask> tasks);
    static void ClearTimers();

    /// Makes the object that runs the tasks. Scheduling does so by itself.
    static void Init();

private:
    static std::vector<TimerTask> Find(const std::function<bool(const TimerTask&)>& matches);

    void Update() override;
};

}  // namespace KuvoLab
