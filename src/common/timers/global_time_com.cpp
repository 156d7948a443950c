/*
 * Runs keyed callbacks from `Update`, which measures the frame and advances the ordinary list,
 * then the deferred one. Each waiting timer is shared by a table, which finds it by key, and a
 * list, which fixes its place in the running order. Removal erases the table entry and empties the
 * callback, and an empty callback marks a timer as removed until `Advance` sweeps it out of the
 * list.
 */
#include "common/timers/global_time_com.h"

#include "platform/runtime/clock.h"

namespace Kuvo3 {
namespace {

constexpr int64_t kTicksPerMillisecond = 10'000;

}  // namespace

bool GlobalTimeCom::AddTimer(Key key, int64_t interval_ms, int maxCount, std::function<void(int)> onTimeFun,
                             bool isDefer, TimePauseType ignoreType) {
    if (interval_ms != kEveryFrame && interval_ms < TimerMinInterval_ms) {
        Log("AddTimer,时间间隔必须大于50毫秒，否则等同0");
        return false;
    }
    if (key == Key(Ref<const Object>())) return false;

    std::shared_ptr<Timer>& timer = (isDefer ? timerDeferDic : timerDic)[key];
    // A key that still waits reuses its timer object and its place in the list; the assignment
    // below sets its count and elapsed time back to zero.
    if (!timer) timer = (isDefer ? timerDeferList : timerList).emplace_back(std::make_shared<Timer>());
    const auto interval = ToInt<int64_t>(static_cast<double>(interval_ms) * kTicksPerMillisecond);
    *timer = {std::move(key), interval, maxCount, std::move(onTimeFun), isDefer, ignoreType};
    // An empty callback thus cancels the key's timer, and the call still returns true.
    if (!timer->onTimeFun) RemoveTimer(*timer);
    return true;
}

void GlobalTimeCom::RunOnce(Key key, int64_t delay_ms, std::function<void()> action) {
    World::Com<GlobalTimeCom>()->AddTimer(std::move(key), delay_ms, 1, [action = std::move(action)](int) { action(); });
}

bool GlobalTimeCom::RemoveTimerByKey(const Key& key) {
    for (const auto* table : {&timerDic, &timerDeferDic}) {
        const auto entry = table->find(key);
        if (entry == table->end()) continue;
        RemoveTimer(*entry->second);
        return true;
    }
    return false;
}

// The timer stays in its list until the next walk has ended, so that a callback cannot shift the ones still to come.
void GlobalTimeCom::RemoveTimer(Timer& timer) {
    (timer.isDefer ? timerDeferDic : timerDic).erase(timer.key);
    timer.onTimeFun = nullptr;
}

void GlobalTimeCom::Init() {
    for (const TimerList* timers : {&timerList, &timerDeferList}) {
        for (const auto& timer : *timers) RemoveTimer(*timer);
    }
}

void GlobalTimeCom::Update() {
    const auto now = ToInt<int64_t>(std::round(Clock::UnscaledTime() * 1000 * kTicksPerMillisecond));
    const std::optional<int64_t> before = std::exchange(oldTicks, now);
    if (!before) return;

    int64_t delta = now - *before;
    if (delta >= TimerMinInterval_ms * kTicksPerMillisecond) delta = (TimerMinInterval_ms - 1) * kTicksPerMillisecond;
    lastDeltaTime = static_cast<int>(delta / kTicksPerMillisecond);
    Advance(timerList, delta);
    Advance(timerDeferList, delta);
    CountFrame();
}

void GlobalTimeCom::Advance(TimerList& timers, int64_t delta) {
    // Walking backwards by index lets a callback add timers: they land behind the walk and wait
    // for the next one, and growth of the vector does not move the timers themselves.
    for (size_t i = timers.size(); i-- > 0;) {
        Timer& timer = *timers[i];
        if (timer.onTimeFun && !Execute(timer, delta)) RemoveTimer(timer);
    }
    std::erase_if(timers, [](const auto& timer) { return !timer->onTimeFun; });
}

bool GlobalTimeCom::Execute(Timer& timer, int64_t delta) const {
    if (CheckPause(timer)) return true;
    timer.totalTime += delta;
    // Elapsed time is never reset, so lateness does not build up: at 100 ms, a run that happens at
    // 147 ms is followed by one due at 200 ms. A negative interval skips the test.
    if (timer.interval_ns >= 0 && timer.totalTime / timer.interval_ns <= timer.curCount) return true;
    ++timer.curCount;
    // Removal comes when the run after the last falls due: with `maxCount` 1 the key stays in use
    // for a second interval.
    if (timer.maxCount != kUnlimited && timer.curCount > timer.maxCount) return false;
    // A copy, because the callback may re-arm or remove its own timer.
    Guarded([call = timer.onTimeFun, run = timer.curCount] { call(run); });
    return true;
}

bool GlobalTimeCom::CheckPause(const Timer& timer) const {
    switch (timer.ignoreType) {
        case TimePauseType::None: return curPauseType != TimePauseType::None;
        case TimePauseType::SceneExceptPlot: return curPauseType == TimePauseType::All;
        default: return false;
    }
}

void GlobalTimeCom::CountFrame() {
    ++fps_count;
    fps_deltaTime += Clock::DeltaTime();
    if (fps_deltaTime >= 1) fps = static_cast<float>(std::exchange(fps_count, 0)) / std::exchange(fps_deltaTime, 0.0f);
}

}  // namespace Kuvo3
