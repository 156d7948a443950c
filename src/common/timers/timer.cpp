/*
 * Runs callbacks after a delay or repeatedly, measured by `Clock::Time`. `SetInterval` first makes
 * sure that the node exists whose `Update` drives the tasks, then puts the task in a slot at the
 * end of the active list. `Update` walks that list, calls what is due and finally moves ended
 * slots to the free list, where `Append` finds them again. Clearing a timer only marks its slot,
 * and searches skip marked ones.
 */
#include "common/timers/timer.h"

#include <list>

#include "platform/base/engine_local.h"
#include "platform/base/scoped.h"
#include "platform/math/scalar.h"
#include "platform/runtime/clock.h"

namespace KuvoLab {
namespace {

/// A task that ends is only marked, and goes back to the pool after the pass, so that callbacks cannot disturb the
/// walk.
struct Slot {
    Timer::TimerTask task;
    bool isActive = true;
    bool isLate = false;  // Scheduled by `CallerLate`.
    bool sitsOutPass = false;
};

struct Tasks {
    std::list<Slot> activeTaskCls, freeTaskCls;
    uint64_t idOffset = 1000;
    Ref<Timer> node;
    const Slot* running = nullptr;

    Slot& Append(Timer::TimerTask task) {
        if (freeTaskCls.empty()) freeTaskCls.emplace_back();
        // Splicing moves the list node itself, so `running` and the walk in `Update` stay valid
        // while a callback appends.
        activeTaskCls.splice(activeTaskCls.end(), freeTaskCls, freeTaskCls.begin());
        // A callback that schedules itself without a delay would otherwise keep one pass going for ever.
        const bool repeatsItself = running && running->task.func == task.func;
        return activeTaskCls.back() = {.task = std::move(task), .sitsOutPass = repeatsItself};
    }

    void RecycleEnded() {
        for (auto next = activeTaskCls.begin(); next != activeTaskCls.end();) {
            const auto slot = next++;
            if (slot->isActive) continue;
            slot->task.func = nullptr;
            freeTaskCls.splice(freeTaskCls.end(), activeTaskCls, slot);
        }
    }
};

Tasks& TheTasks() { return EngineLocal<Tasks>(); }

void Call(const Timer::Callback& func) {
    if (func.listener) Guarded(*func.listener);
}

}  // namespace

float Timer::TimerTask::progress() const {
    // With a life cycle of 2 s and 0.5 s left this gives 0.75; a task without a delay counts as
    // complete.
    return lifeCycle > 0 ? 1 - Clamp01(static_cast<float>(expirationTime - Clock::Time()) / lifeCycle) : 1;
}

uint64_t Timer::SetInterval(float interval, Callback func, bool immediate, int times) {
    Init();
    const uint64_t id = ++TheTasks().idOffset;
    if (immediate) Call(func);
    // An immediate call uses up one run: 3 leaves 2, and 1 leaves nothing to store. Starting from
    // 0 the count never passes 1 in `Update`, so the task repeats until it is cleared.
    if (!immediate || times != 1) {
        TheTasks().Append({id, interval, Clock::Time() + interval, int64_t{times} - immediate, std::move(func)});
    }
    return id;
}

void Timer::CallerLate(const Callback& func) {
    const auto isWaiting = [&](const Slot& slot) { return slot.isActive && slot.isLate && slot.task.func == func; };
    if (std::ranges::any_of(TheTasks().activeTaskCls, isWaiting)) return;
    SetTimeout(0, func);
    TheTasks().activeTaskCls.back().isLate = true;
}

std::optional<Timer::TimerTask> Timer::GetTimer(uint64_t ID) {
    const std::vector<TimerTask> found = Find([ID](const TimerTask& task) { return task.ID == ID; });
    return found.empty() ? std::nullopt : std::optional(found.front());
}

std::vector<Timer::TimerTask> Timer::GetTimer(const Callback& func) {
    return Find([&func](const TimerTask& task) { return task.func == func; });
}

void Timer::ClearTimer(uint64_t ID) {
    for (Slot& slot : TheTasks().activeTaskCls) {
        if (slot.task.ID == ID) slot.isActive = false;
    }
}

void Timer::ClearTimers(std::span<const TimerTask> tasks) {
    for (const TimerTask& task : tasks) ClearTimer(task.ID);
}

void Timer::ClearTimers() {
    for (Slot& slot : TheTasks().activeTaskCls) slot.isActive = false;
}

void Timer::Init() {
    if (TheTasks().node) return;
    const Ref<SceneObject> object = SceneObject::Create("TimerNode");
    object->KeepAcrossSceneLoads();
    TheTasks().node = object->AddComponent<Timer>();
}

std::vector<Timer::TimerTask> Timer::Find(const std::function<bool(const TimerTask&)>& matches) {
    std::vector<TimerTask> found;
    for (const Slot& slot : TheTasks().activeTaskCls) {
        if (slot.isActive && matches(slot.task)) found.push_back(slot.task);
    }
    return found;
}

void Timer::Update() {
    Tasks& tasks = TheTasks();
    const double now = Clock::Time();
    for (Slot& slot : tasks.activeTaskCls) {
        TimerTask& task = slot.task;
        if (task.func.listener && task.func.listener->IsExpired()) slot.isActive = false;
        // Tasks appended by a callback are reached in this same pass, and one that sits out loses
        // its mark here, ready for the next pass.
        if (!slot.isActive || std::exchange(slot.sitsOutPass, false) || task.expirationTime > now) continue;
        // Settled before the call, so that a callback can clear its own timer, or schedule itself
        // again through `CallerLate` without its last run counting as waiting.
        slot.isActive = task.times-- != 1;
        // Counted from this pass, not from the missed moment: a 1 s task due at 5.0 but run at 5.3
        // is next due at 6.3.
        task.expirationTime = now + task.lifeCycle;
        const ScopedValue running(tasks.running, &slot);
        Call(task.func);
    }
    tasks.RecycleEnded();
}

}  // namespace KuvoLab
