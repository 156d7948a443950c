#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "core/world/com_singleton.h"

namespace Kuvo3 {

/// What is paused, or which pause a timer ignores.
enum class TimePauseType { None, All, SceneExceptPlot };

/// Runs calls later. Every timer has a key, and adding a key that is still waiting starts that timer over, so a burst
/// of requests ends in one call. Timers outlast scene loads: a callback holds `Ref`s and tests them.
///
/// No frame counts as more than 49 ms, so a timer falls due at most once per frame. Timers that fall due together run
/// newest first.
class GlobalTimeCom final : public ComSingleton<GlobalTimeCom> {
public:
    /// A text, a number, or the identity of an object. The text "1" and the number 1 are different keys.
    using Key = std::variant<std::string, int, Ref<const Object>>;

    static constexpr int TimerMinInterval_ms = 50;
    /// As an interval: due at every update.
    static constexpr int kEveryFrame = -1;
    /// As a number of runs.
    static constexpr int kUnlimited = -1;

    float fps = 0;
    int lastDeltaTime = 0;  ///< What the last frame counted, in milliseconds.
    TimePauseType curPauseType = TimePauseType::None;

    /// `onTimeFun` gets the number of the run, from 1. False, and nothing changes, for an interval below the minimum.
    /// Deferred timers have keys of their own and run after all the others.
    bool AddTimer(Key key, int64_t interval_ms, int maxCount, std::function<void(int)> onTimeFun, bool isDefer = false,
                  TimePauseType ignoreType = TimePauseType::None);

    /// The usual timer: one run.
    static void RunOnce(Key key, int64_t delay_ms, std::function<void()> action);

    /// True when there was such a timer.
    bool RemoveTimerByKey(const Key& key);

    /// Drops all timers.
    void Init();

private:
    struct Timer {
        Key key;
        int64_t interval_ns = 0;  // In ticks of 100 ns, as is `totalTime`.
        int maxCount = 0;
        std::function<void(int)> onTimeFun;  // Empty once the timer has been removed.
        bool isDefer = false;
        TimePauseType ignoreType = TimePauseType::None;
        int curCount = 0;
        int64_t totalTime = 0;
    };
    using TimerList = std::vector<std::shared_ptr<Timer>>;

    void Update() override;

    void Advance(TimerList& timers, int64_t delta);
    /// False when the timer has had all its runs.
    bool Execute(Timer& timer, int64_t delta) const;
    bool CheckPause(const Timer& timer) const;
    void RemoveTimer(Timer& timer);
    void CountFrame();

    std::unordered_map<Key, std::shared_ptr<Timer>> timerDic, timerDeferDic;
    TimerList timerList, timerDeferList;
    std::optional<int64_t> oldTicks;
    int fps_count = 0;
    float fps_deltaTime = 0;
};

}  // namespace Kuvo3
